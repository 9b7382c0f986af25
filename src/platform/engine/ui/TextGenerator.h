// Lays out a text in a rect: one quad of four vertices per character of the text (markup and
// blanks give empty quads, so vertex 4 i belongs to character i), the characters' cursor positions
// and the lines. With `markupVertices` off (the engine's iOS and macOS builds), markup characters
// give no quad, so the vertices count only the shown characters. Rich text: <color=#RRGGBB[AA]> or <color=name> ... </color> tints the
// characters between the tags. Lines break at line feeds and, when wrapping, before the word that
// would cross the rect's right edge.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/Mesh.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

struct TextGenerationSettings {
  int fontSize = 24;
  Color color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1;
  bool markupVertices = true;
};

struct UICharInfo {
  Vec2 cursorPos{};  // x where the character starts, y at the top of its line
  float charWidth = 0;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0;
  float topY = 0;
};

// Code points of a UTF-8 text; a byte that starts no valid sequence counts as one character.
std::vector<int> DecodeUtf8(const std::string& s);

class TextGenerator {
 public:
  explicit TextGenerator(std::shared_ptr<Font> font = {});
  // Lays out `text` in `rect` (local space, y up). False when there is no font.
  bool Populate(const std::string& text, const Rect& rect, const TextGenerationSettings& settings);

  const std::vector<UIVertex>& verts() const { return verts_; }
  const std::vector<UICharInfo>& characters() const { return chars_; }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  int lineCount() const { return static_cast<int>(lines_.size()); }

  // Width of the widest line without wrapping, and height of all lines at that width.
  float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

  Font* font() const { return font_.get(); }

 private:
  std::shared_ptr<Font> font_;
  std::vector<UIVertex> verts_;
  std::vector<UICharInfo> chars_;
  std::vector<UILineInfo> lines_;
};

}  // namespace engine
