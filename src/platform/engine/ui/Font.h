// A TrueType font and, per pixel size, an atlas texture of the glyphs drawn so far. Glyph
// bitmaps come from stb_truetype; the atlas is white with the glyph's coverage in alpha, so a
// text's vertex colour tints it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"

namespace engine {

struct GlyphInfo {
  float advance = 0;            // pen advance in pixels
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box from the pen on the baseline, y down
  Vec2 uvMin{}, uvMax{};        // in the size's atlas; uvMin is the bitmap's bottom left
  bool drawn = false;           // has a bitmap in the atlas
};

class Font {
 public:
  // Reads a .ttf file; nullptr when it cannot be read or parsed.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans from the system's fonts, loaded once; nullptr when it is not installed.
  static std::shared_ptr<Font> Default();
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  ~Font();
  // Metrics in pixels at a pixel size (the em maps to `size` pixels).
  float Ascent(int size) const;
  float Descent(int size) const;  // negative
  float LineHeight(int size) const;
  float Kern(int size, int a, int b) const;
  // The glyph of a code point at a size, rendered into that size's atlas on first use.
  const GlyphInfo& Glyph(int size, int codepoint);
  Ptr<Texture2D> Atlas(int size);

  static constexpr int kAtlasSize = 512;

 private:
  struct SizeCache {
    std::shared_ptr<Texture2D> atlas;
    std::map<int, GlyphInfo> glyphs;
    int penX = 1, penY = 1, rowHeight = 0;
  };
  Font() = default;
  SizeCache& Cache(int size);
  float Scale(int size) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<int, SizeCache> sizes_;
};

}  // namespace engine
