/*
 * Loads TrueType data through stb_truetype and renders glyphs on demand into one square atlas per
 * pixel size. A glyph lookup goes to its size's cache; a miss measures the glyph, copies its
 * bitmap in at the pen and stores the result. The pen fills rows from the top and never goes back.
 * Metrics are read in font units and multiplied by the same scale as the bitmaps, so the two
 * agree.
 */
#include "platform/engine/ui/Font.h"

#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// stb keeps a pointer into the font bytes inside info, so data must not be reallocated or freed
// while info is in use.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because deleting impl_ needs the complete Impl, which the header only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (impl->data.empty()) return nullptr;
  // Index 0 takes the first font of a collection; a negative offset means the bytes are no font.
  const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) return nullptr;
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // The static also keeps a failed load, so the file is tried once and the error logged once.
  static std::shared_ptr<Font> font = [] {
    auto f = Load(kDefaultPath);
    if (!f) Log::Error(std::string("font: cannot load ") + kDefaultPath + " (texts are drawn without glyphs)");
    return f;
  }();
  return font;
}

float Font::Scale(int size) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(size)); }
float Font::Ascent(int size) const { return impl_->ascent * Scale(size); }
float Font::Descent(int size) const { return impl_->descent * Scale(size); }
float Font::LineHeight(int size) const {
  // Descent is negative, so subtracting it adds its depth: 1900, -500 and a gap of 0 at scale 0.01
  // give 24 pixels.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * Scale(size);
}
float Font::Kern(int size, int a, int b) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, a, b) * Scale(size);
}

Font::SizeCache& Font::Cache(int size) {
  auto& c = sizes_[size];
  if (!c.atlas) {
    c.atlas = std::make_shared<Texture2D>();
    c.atlas->width = c.atlas->height = kAtlasSize;
    c.atlas->pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    // Only the colour channels become 255; alpha stays 0 until a glyph is copied in.
    for (size_t i = 0; i < c.atlas->pixels.size(); i += 4) c.atlas->pixels[i] = c.atlas->pixels[i + 1] =
        c.atlas->pixels[i + 2] = 255;
  }
  return c;
}

Ptr<Texture2D> Font::Atlas(int size) { return Ptr<Texture2D>(Cache(size).atlas); }

const GlyphInfo& Font::Glyph(int size, int codepoint) {
  SizeCache& c = Cache(size);
  auto it = c.glyphs.find(codepoint);
  if (it != c.glyphs.end()) return it->second;
  GlyphInfo g;
  const float scale = Scale(size);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, codepoint, &advance, &lsb);
  g.advance = advance * scale;
  stbtt_GetCodepointBitmapBox(&impl_->info, codepoint, scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
  const int w = g.x1 - g.x0, h = g.y1 - g.y0;
  // A glyph with an empty box, such as a space, keeps its advance but has no bitmap.
  if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
    // One pixel is kept free after each glyph. With the pen at 480 a width of 31 just fits in 512,
    // while 32 starts a new row.
    if (c.penX + w + 1 > kAtlasSize) {
      c.penX = 1;
      c.penY += c.rowHeight + 1;
      c.rowHeight = 0;
    }
    // A glyph that finds no room below is still cached, with its advance and drawn left false.
    if (c.penY + h + 1 <= kAtlasSize) {
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale, codepoint);
      // Both store rows top first; UVs count v from the bottom.
      for (int row = 0; row < h; ++row) {
        const int ty = c.penY + row;
        for (int col = 0; col < w; ++col)
          c.atlas->pixels[(static_cast<size_t>(ty) * kAtlasSize + c.penX + col) * 4 + 3] =
              bitmap[static_cast<size_t>(row) * w + col];
      }
      const float inv = 1.f / kAtlasSize;
      // Flips rows into v: at penY 1 and height 10, v runs from 501/512 to 511/512.
      g.uvMin = {c.penX * inv, (kAtlasSize - (c.penY + h)) * inv};
      g.uvMax = {(c.penX + w) * inv, (kAtlasSize - c.penY) * inv};
      g.drawn = true;
      c.penX += w + 1;
      c.rowHeight = std::max(c.rowHeight, h);
    }
  }
  // Map nodes do not move, so the returned reference outlives later insertions.
  return c.glyphs.emplace(codepoint, g).first->second;
}

}  // namespace engine
