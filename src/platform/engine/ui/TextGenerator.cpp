/*
 * Turns a string into positioned, coloured glyph quads, along with the line and character tables
 * that describe them. Populate decodes the text to code points, marks colour tags, measures
 * advances, breaks lines and then emits vertices; the per-character arrays of these steps all
 * share the code point index. The preferred size methods run Populate on an unwrapped copy of the
 * settings and read its tables, so they replace the results of an earlier Populate.
 */
#include "platform/engine/ui/TextGenerator.h"

#include <cctype>
#include <cstdlib>

#include "platform/engine/ui/Font.h"

namespace engine {

std::vector<int> DecodeUtf8(const std::string& s) {
  std::vector<int> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length, 0 meaning it cannot start one. For the
    // bytes C3 A9, C3 >> 5 is 6, so the length is 2 and the code point is (3 << 6) | 0x29 = 233.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    int cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 2) ok = false;
      cp = (cp << 6) | (n & 0x3f);
    }
    // A broken or cut-off sequence yields its first byte as a character and decoding resumes at
    // the next byte, so bad input still moves forward.
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

namespace {

// Accepts the listed names, matched exactly, or # with six or eight hex digits; "#ff8000" gives
// 255, 128, 0 with alpha 255. On failure out is left unchanged.
bool ParseColor(const std::string& value, Color32& out) {
  static const struct { const char* name; Color32 c; } kNames[] = {
      {"red", {255, 0, 0, 255}},     {"green", {0, 128, 0, 255}},  {"blue", {0, 0, 255, 255}},
      {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}}, {"yellow", {255, 255, 0, 255}},
      {"grey", {128, 128, 128, 255}},  {"orange", {255, 165, 0, 255}}};
  for (auto& n : kNames)
    if (value == n.name) {
      out = n.c;
      return true;
    }
  if (value.size() != 7 && value.size() != 9) return false;
  if (value[0] != '#') return false;
  for (size_t i = 1; i < value.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return false;
  auto hex = [&](size_t at) { return static_cast<uint8_t>(std::strtoul(value.substr(at, 2).c_str(), nullptr, 16)); };
  out = {hex(1), hex(3), hex(5), value.size() == 9 ? hex(7) : uint8_t{255}};
  return true;
}

// Marks which characters belong to colour tags and the colour of every other character.
void ScanMarkup(const std::vector<int>& cps, Color32 base, bool rich, std::vector<bool>& markup,
                std::vector<Color32>& colors) {
  markup.assign(cps.size(), false);
  colors.assign(cps.size(), base);
  if (!rich) return;
  // The base colour stays at the bottom: a closing tag pops only when something lies above it, so
  // a stray one is kept as visible text.
  std::vector<Color32> stack{base};
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] != '<') {
      colors[i] = stack.back();
      continue;
    }
    // The tag name ends at the first '>'. Another '<', a non-ASCII character or the end of the
    // text makes this '<' an ordinary character, and scanning goes on right after it.
    size_t end = i + 1;
    while (end < cps.size() && cps[end] != '>' && cps[end] != '<' && cps[end] < 128) ++end;
    if (end >= cps.size() || cps[end] != '>') {
      colors[i] = stack.back();
      continue;
    }
    std::string tag;
    for (size_t k = i + 1; k < end; ++k) tag.push_back(static_cast<char>(cps[k]));
    Color32 c;
    bool known = false;
    if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) {
      stack.push_back(c);
      known = true;
    } else if (tag == "/color" && stack.size() > 1) {
      stack.pop_back();
      known = true;
    }
    if (!known) {
      colors[i] = stack.back();
      continue;
    }
    for (size_t k = i; k <= end; ++k) {
      markup[k] = true;
      colors[k] = stack.back();
    }
    i = end;
  }
}

}  // namespace

TextGenerator::TextGenerator(std::shared_ptr<Font> font) : font_(font ? std::move(font) : Font::Default()) {}

// Returns false with all outputs empty when there is no font. Empty text still gives one line,
// because lineStarts then holds 0 twice.
bool TextGenerator::Populate(const std::string& text, const Rect& rect, const TextGenerationSettings& st) {
  verts_.clear();
  chars_.clear();
  lines_.clear();
  if (!font_) return false;
  const int size = st.fontSize > 0 ? st.fontSize : 1;
  const std::vector<int> cps = DecodeUtf8(text);
  std::vector<bool> markup;
  std::vector<Color32> colors;
  ScanMarkup(cps, ToColor32(st.color), st.richText, markup, colors);

  // Advances, then line breaks.
  std::vector<float> advance(cps.size(), 0.f);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (markup[i] || cps[i] == '\n') continue;
    advance[i] = font_->Glyph(size, cps[i]).advance;
    // Kerning goes into the previous character's advance, so line breaking, widths and pen
    // movement all include it. Pairs split by a tag are not kerned, which also keeps tag
    // characters at zero advance.
    if (i > 0 && !markup[i - 1]) advance[i - 1] += font_->Kern(size, cps[i - 1], cps[i]);
  }
  std::vector<size_t> lineStarts{0};
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      lineStarts.push_back(i + 1);
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    // Spaces never trigger a break and may hang past the edge. Requiring x > 0 keeps a character
    // wider than the rect on its line instead of adding empty lines before it.
    if (st.wrap && rect.width > 0 && x + advance[i] > rect.width && x > 0 && cps[i] != ' ') {
      // Breaks after the last space, or right here when the line has none. With width 50 and
      // advances of 10, "abc defg" overflows at 'e'; the new line starts at 'd', and x is
      // recounted to 10 for the 'd' carried down.
      size_t start = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      lineStarts.push_back(start);
      x = 0;
      for (size_t k = start; k < i; ++k) x += advance[k];
      lastSpace = SIZE_MAX;
    }
    if (cps[i] == ' ') lastSpace = i;
    x += advance[i];
  }
  // An end mark, so each line runs from its own start to the next entry; it is not counted as a
  // line.
  lineStarts.push_back(cps.size());

  const float lineHeight = font_->LineHeight(size) * st.lineSpacing;
  const float ascent = font_->Ascent(size);
  const int lineCount = static_cast<int>(lineStarts.size()) - 1;
  const float total = lineHeight * lineCount;
  const int a = static_cast<int>(st.alignment);
  // The alignment value is row * 3 + column: 5 gives vert 1 and horz 2, middle right.
  const int vert = a / 3, horz = a % 3;
  const float top = rect.y + rect.height;
  float firstTop = vert == 0 ? top : vert == 1 ? top - (rect.height - total) / 2 : rect.y + total;

  verts_.reserve(cps.size() * 4);
  chars_.resize(cps.size());
  for (int line = 0; line < lineCount; ++line) {
    const size_t from = lineStarts[static_cast<size_t>(line)], to = lineStarts[static_cast<size_t>(line) + 1];
    float width = 0;
    for (size_t i = from; i < to; ++i) width += advance[i];
    // Blanks at the end of a wrapped line do not count for its alignment.
    for (size_t i = to; i > from && (cps[i - 1] == ' ' || cps[i - 1] == '\n'); --i) width -= advance[i - 1];
    const float lineTop = firstTop - lineHeight * line;
    lines_.push_back({static_cast<int>(from), lineHeight, lineTop});
    float pen = horz == 0 ? rect.x : horz == 1 ? rect.x + (rect.width - width) / 2 : rect.x + rect.width - width;
    const float baseline = lineTop - ascent;
    for (size_t i = from; i < to; ++i) {
      chars_[i] = {{pen, lineTop}, advance[i]};
      // Skipping tags means a quad's position in verts_ matches its character index only when
      // markupVertices is set or the text has no tags. The pen needs no update here, as tags have
      // zero advance.
      if (markup[i] && !st.markupVertices) continue;
      UIVertex q[4];
      for (auto& v : q) v.color = colors[i];
      // Characters with nothing to draw still get four vertices, collapsed to one point at the
      // pen, to hold their place in the vertex list.
      if (markup[i] || cps[i] == '\n' || !font_->Glyph(size, cps[i]).drawn) {
        for (auto& v : q) v.position = {pen, baseline, 0};
      } else {
        const GlyphInfo& g = font_->Glyph(size, cps[i]);
        const float x0 = pen + g.x0, x1 = pen + g.x1;
        // Glyph offsets grow downwards but positions grow upwards, hence the swap: with baseline
        // 50, g.y0 -10 and g.y1 2, the quad spans 48 to 60. Corners run top left, top right,
        // bottom right, bottom left.
        const float y0 = baseline - g.y1, y1 = baseline - g.y0;
        q[0].position = {x0, y1, 0};
        q[0].uv0 = {g.uvMin.x, g.uvMax.y};
        q[1].position = {x1, y1, 0};
        q[1].uv0 = {g.uvMax.x, g.uvMax.y};
        q[2].position = {x1, y0, 0};
        q[2].uv0 = {g.uvMax.x, g.uvMin.y};
        q[3].position = {x0, y0, 0};
        q[3].uv0 = {g.uvMin.x, g.uvMin.y};
      }
      for (auto& v : q) verts_.push_back(v);
      pen += advance[i];
    }
  }
  return true;
}

// Sums the full advances of each line, so trailing spaces count here although alignment ignores
// them. Only newlines split lines, and failure gives 0.
float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings st = settings;
  st.wrap = false;
  if (!Populate(text, {0, 0, 0, 0}, st)) return 0;
  float widest = 0;
  for (size_t l = 0; l < lines_.size(); ++l) {
    const size_t from = static_cast<size_t>(lines_[l].startCharIdx);
    const size_t to = l + 1 < lines_.size() ? static_cast<size_t>(lines_[l + 1].startCharIdx) : chars_.size();
    float w = 0;
    for (size_t i = from; i < to; ++i) w += chars_[i].charWidth;
    widest = std::max(widest, w);
  }
  return widest;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings st = settings;
  st.wrap = false;
  if (!Populate(text, {0, 0, 0, 0}, st)) return 0;
  float h = 0;
  for (auto& l : lines_) h += l.height;
  return h;
}

}  // namespace engine
