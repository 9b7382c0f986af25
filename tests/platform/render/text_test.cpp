// The text generator: four vertices per character, markup colours, lines, preferred width, and
// real glyphs from the system font.
#include <gtest/gtest.h>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/TextGenerator.h"

namespace {

using engine::Color32;
using engine::TextGenerationSettings;
using engine::TextGenerator;

TEST(TextGenerator, FourVerticesPerCharacterWithMarkupTinting) {
  ASSERT_TRUE(engine::Font::Default()) << engine::Font::kDefaultPath;
  TextGenerator g;
  TextGenerationSettings s;
  s.fontSize = 20;
  s.color = {1, 1, 1, 1};
  const std::string text = "ab<color=#FF000080>cd</color>e";
  ASSERT_TRUE(g.Populate(text, {0, 0, 500, 100}, s));
  ASSERT_EQ(g.characterCount(), static_cast<int>(text.size()));
  ASSERT_EQ(g.verts().size(), text.size() * 4);
  auto colorOf = [&](size_t ch) { return g.verts()[ch * 4].color; };
  EXPECT_EQ(colorOf(0), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(colorOf(19), (Color32{255, 0, 0, 128}));  // 'c'
  EXPECT_EQ(colorOf(text.size() - 1), (Color32{255, 255, 255, 255}));
  // Markup quads are empty; glyph quads are not, and run top-left, top-right, bottom-right, bottom-left.
  auto& v = g.verts();
  EXPECT_EQ(v[2 * 4].position, v[2 * 4 + 2].position);
  EXPECT_LT(v[0].position.x, v[1].position.x);
  EXPECT_GT(v[0].position.y, v[3].position.y);
  EXPECT_EQ(g.lineCount(), 1);
  // Without rich text the tags are characters of their own.
  s.richText = false;
  g.Populate(text, {0, 0, 500, 100}, s);
  EXPECT_NE(v[2 * 4].position, v[2 * 4 + 2].position);
}

TEST(TextGenerator, LinesBreakAtLineFeedsAndBeforeWordsThatDoNotFit) {
  TextGenerator g;
  TextGenerationSettings s;
  s.fontSize = 20;
  const float one = g.GetPreferredWidth("hello", s);
  EXPECT_GT(one, 30);
  EXPECT_NEAR(g.GetPreferredWidth("hello\nhello", s), one, 0.01);
  g.Populate("hello hello", {0, 0, one * 1.5f, 200}, s);
  ASSERT_EQ(g.lineCount(), 2);
  EXPECT_EQ(g.lines()[1].startCharIdx, 6);
  EXPECT_LT(g.characters()[6].cursorPos.y, g.characters()[0].cursorPos.y);
  EXPECT_FLOAT_EQ(g.characters()[6].cursorPos.x, 0);
  g.Populate("a\nb", {0, 0, 100, 200}, s);
  EXPECT_EQ(g.lineCount(), 2);
  // Centred: the line's middle sits at the rect's middle.
  s.alignment = engine::TextAnchor::MiddleCenter;
  g.Populate("hello", {-50, -50, 100, 100}, s);
  EXPECT_NEAR(g.characters()[0].cursorPos.x, -one / 2, 0.01);
  // Broken UTF-8 counts byte by byte and draws.
  g.Populate(std::string("a\xff\xc3"), {0, 0, 100, 100}, s);
  EXPECT_EQ(g.characterCount(), 3);
  EXPECT_EQ(engine::DecodeUtf8("\xc2\xa0x"), (std::vector<int>{0xa0, 'x'}));
}

}  // namespace
