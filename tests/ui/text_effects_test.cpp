// Text effects and links: link vertex ranges on both platform families, link boxes and clicks,
// gradient colours, no-break spaces, width fitting and underlined link buttons.
#include <algorithm>

#include "ForwardingFixture.h"
#include "platform/engine/Browser.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/TextGenerator.h"
#include "ui/HyperlinkText.h"
#include "ui/MultipleLinkButton.h"
#include "ui/TextEffects.h"

namespace {

using namespace ui_forwarding_test;
using AppFramework::HyperlinkText;
using engine::Color32;

// Text components are built on a canvas, and what they derive from their text is checked: vertex
// ranges, colours, click boxes, replaced spaces, widths and underlines. Link makes a HyperlinkText
// and rebuilds it at once, so its mesh and m_HrefInfos can be read without running a frame. The
// size fitter and the underlines follow their text during frames, so their tests change the text
// first and then run the engine. Clicks are handed straight to the components, and script
// callbacks leave words in the fixture's call log. LinkButtonTest extends this fixture with a
// two-line text and its underlines.
class TextEffectsTest : public ForwardingTest {
 protected:
  // The rebuild has to come last, as it reads the text and fills the link list. A caller that
  // changes the text later must rebuild again before it reads ranges or boxes.
  Ptr<HyperlinkText> Link(const std::string& text, float w = 600, float h = 200) {
    auto go = ui_test::Box(canvas_, "link", 0, 0, w, h, false);
    auto t = go->AddComponent<HyperlinkText>();
    t->fontSize = 20;
    t->text = text;
    t->Rebuild();
    return t;
  }
  // Set the platform before calling Link, because the ranges are worked out in the rebuild that
  // Link runs.
  void SetPlatform(int code) { E().device().platform = code; }
};

TEST_F(TextEffectsTest, LinkVertexRangesOnBothPlatformFamilies) {
  // A character takes four vertices and both ends of a range are inclusive. On Android the tags
  // count too: 5 characters plus the 15 of the colour tag give 20, so the four-letter label has
  // vertices 80 to 95. On iOS the tags do not count, which leaves 5 * 4 = 20 to 35. For the second
  // Android link, 1 + 15 + 2 + 8 + 1 + 15 = 42 characters come before the label, and 42 * 4 = 168.
  const struct {
    const char* what;
    int platform;
    const char* text;
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> labelChars;  // index of each label's first character in the rendered text
  } cases[] = {
      {"five characters and a link, Android", engine::platform_code::Android, "abcde<a href=http://x.test/a>link</a>",
       {{80, 95}}, {20}},
      {"the same on the iOS player", engine::platform_code::IPhonePlayer, "abcde<a href=http://x.test/a>link</a>",
       {{20, 35}}, {20}},
      {"the same in the macOS editor", engine::platform_code::OSXEditor, "abcde<a href=http://x.test/a>link</a>",
       {{20, 35}}, {20}},
      {"two links, Android", engine::platform_code::Android, "a<a href=u1>xy</a>b<a href=u2>z</a>",
       {{64, 71}, {168, 171}}, {16, 42}},
      {"two links, iOS: the earlier link's tags make no vertices", engine::platform_code::IPhonePlayer,
       "a<a href=u1>xy</a>b<a href=u2>z</a>", {{4, 11}, {16, 19}}, {16, 42}},
      {"another Android-family platform", engine::platform_code::LinuxPlayer, "abcde<a href=h>link</a>", {{80, 95}}, {20}},
  };
  for (const auto& c : cases) {
    SetPlatform(c.platform);
    auto t = Link(c.text);
    ASSERT_EQ(t->m_HrefInfos.size(), c.ranges.size()) << c.what;
    const auto& gen = t->cachedTextGenerator();
    const auto& verts = t->mesh().vertices();
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      const auto& info = t->m_HrefInfos[i];
      EXPECT_EQ(info.startIndex, c.ranges[i].first) << c.what << " link " << i;
      EXPECT_EQ(info.endIndex, c.ranges[i].second) << c.what << " link " << i;
      // The range names the label's own glyph quads in the generated mesh.
      ASSERT_LT(info.endIndex, static_cast<int>(verts.size())) << c.what;
      // The generator's character list includes the tags on both platform families, so the same
      // label index serves for either vertex numbering.
      const auto& first = gen.characters()[static_cast<size_t>(c.labelChars[i])];
      const float x = verts[static_cast<size_t>(info.startIndex)].position.x;
      // A glyph's quad may begin a little to the left of its cursor, hence the slack of 3. A quad
      // of the next character would break the upper bound.
      EXPECT_GE(x, first.cursorPos.x - 3) << c.what;
      EXPECT_LE(x, first.cursorPos.x + first.charWidth) << c.what;
      // These are the bytes of the colour FFB750 that the output text wraps around a label.
      EXPECT_EQ(verts[static_cast<size_t>(info.startIndex)].color, (Color32{0xFF, 0xB7, 0x50, 255})) << c.what;
      EXPECT_EQ(info.boxes.size(), 1u) << c.what;
    }
    // The old text must be gone before the next case puts another one in the same place.
    t->gameObject()->Destroy();
    E().RunFrames(1);
  }
}

TEST_F(TextEffectsTest, OutputTextColoursTheLabelsAndKeepsTheMarkupInTheText) {
  auto t = Link("see <a href=\"http://a.test/q\">the\nsite</a> now");
  EXPECT_EQ(t->m_OutputText, "see <color=#FFB750>the\nsite</color> now") << "the label may span a line break";
  EXPECT_EQ(t->text, "see <a href=\"http://a.test/q\">the\nsite</a> now");
  EXPECT_EQ(t->GetHyperlinkInfo(), t->text);
  ASSERT_EQ(t->m_HrefInfos.size(), 1u);
  // The quotes stay part of the stored name. They are dropped only when the address is opened.
  EXPECT_EQ(t->m_HrefInfos[0].name, "\"http://a.test/q\"");
  // GetOutputText also refills m_HrefInfos as a side effect. This tag has no address and does not
  // match, so the link found before is gone from the list afterwards.
  EXPECT_EQ(t->GetOutputText("no links <a>here</a>"), "no links <a>here</a>");
  EXPECT_TRUE(t->m_HrefInfos.empty());
  // A text set directly is read at the next rebuild.
  t->text = "<a href=x>1</a><a href=y>2</a>";
  t->Rebuild();
  EXPECT_EQ(t->m_OutputText, "<color=#FFB750>1</color><color=#FFB750>2</color>");
  EXPECT_EQ(t->m_HrefInfos.size(), 2u);
}

TEST_F(TextEffectsTest, AWrappedLinkHasABoxPerLineAndAClickRunsItsActionOnce) {
  // The journal is static and outlives a test, so an address opened earlier would upset the exact
  // comparison below.
  engine::Browser::ClearJournal();
  auto t = Link("<a href=\"https://a.test/q\">one two three four five six</a>", 120, 300);
  ASSERT_EQ(t->m_HrefInfos.size(), 1u);
  // This refers into the link's own entry, so the text must not be rebuilt while boxes is in use.
  const auto& boxes = t->m_HrefInfos[0].boxes;
  ASSERT_GE(boxes.size(), 2u) << "the label wraps";
  EXPECT_GT(boxes[0].y, boxes[1].y) << "the second line lies lower";
  auto clickAt = [&](engine::Vec2 p) {
    engine::PointerEventData e;
    e.position = p;  // the text's pivot is its bottom left, at the screen's origin
    t->OnPointerClick(e);
  };
  auto centre = [](const engine::Rect& r) { return engine::Vec2{r.x + r.width / 2, r.y + r.height / 2}; };
  // No script function: the address opens without its quotes.
  clickAt(centre(boxes[1]));
  EXPECT_EQ(engine::Browser::Opened(), (std::vector<std::string>{"https://a.test/q"}));
  // With one, it runs instead, once per click on either line.
  t->AddEventFun(Note("link"));
  clickAt(centre(boxes[0]));
  clickAt(centre(boxes[1]));
  EXPECT_EQ(Calls(), "link link");
  // The count stays at one from the earlier click, which shows that the function replaces the
  // opening of the address.
  EXPECT_EQ(engine::Browser::Opened().size(), 1u);
  // Edges: left and bottom inclusive, right and top exclusive; outside: nothing.
  ClearCalls();
  // Of the four points below only the first, the left bottom corner, lies inside the box. The next
  // two sit exactly on the right and top edges, so a single call is expected.
  const auto b = boxes[0];
  clickAt({b.x, b.y});
  clickAt({b.x + b.width, b.y + b.height / 2});
  clickAt({b.x + 1, b.y + b.height});
  clickAt({-50, -50});
  EXPECT_EQ(Calls(), "link");
}

TEST_F(TextEffectsTest, TheFirstLinkWinsWhereBoxesOverlapAndAClippedLinkCannotBeClicked) {
  auto t = Link("<a href=u1>ab</a><a href=u2>cd</a>");
  // The boxes are set by hand to span x 0 to 50 and 40 to 90. The click at x = 45 is inside both
  // and must still call the function only once.
  t->m_HrefInfos[0].boxes = {{0, 0, 50, 20}};
  t->m_HrefInfos[1].boxes = {{40, 0, 50, 20}};
  luab::FunctionRef first = Fn("return function() table.insert(calls, 'first') end");
  t->AddEventFun(std::move(first));
  engine::PointerEventData e;
  e.position = {45, 10};
  t->OnPointerClick(e);
  EXPECT_EQ(Calls(), "first");
  EXPECT_TRUE(log_.Contains("2")) << "the click logs the number of links";

  // On iOS other markup before a link shifts its range past the vertices: logged, no boxes.
  SetPlatform(engine::platform_code::IPhonePlayer);
  auto clipped = Link("<color=red>abc</color><a href=http://far.test>d</a>");
  ASSERT_EQ(clipped->m_HrefInfos.size(), 1u);
  // The characters before the label's own colour tag are all counted, markup included: 11 + 3 + 8
  // = 22, and 22 * 4 = 88. The mesh has just 16 vertices, so the range lies wholly outside it.
  EXPECT_EQ(clipped->m_HrefInfos[0].startIndex, 88);
  EXPECT_EQ(clipped->mesh().currentVertCount(), 16) << "only the four shown characters have quads";
  EXPECT_TRUE(clipped->m_HrefInfos[0].boxes.empty());
  EXPECT_TRUE(log_.Contains("http://far.test"));
}

TEST_F(TextEffectsTest, ScriptsSetTheLinkFunctionAndReadTheMarkup) {
  auto t = Link("x<a href=h>y</a>");
  SetGlobal("link", t);
  // Scripts read GetHyperlinkInfo as a property, without a call. The click at (-9, -9) misses the
  // link, so the exact comparison below also shows that the function did not run.
  ASSERT_TRUE(lua_->DoString(
      "link:AddEventFun(function() table.insert(calls, 'clicked') end) "
      "table.insert(calls, link.GetHyperlinkInfo) table.insert(calls, HyperlinkText.s_HrefRegex) "
      "link:SetVerticesDirty() "
      "local e = Engine.EventSystems.PointerEventData.New() e.position = Engine.Vector2.New(-9, -9) link:OnPointerClick(e)"));
  EXPECT_EQ(Calls(), "x<a href=h>y</a> <a href=([^>\\n\\s]+)>(.*?)(</a>)");
  ASSERT_EQ(t->m_HrefInfos.size(), 1u);
  // The script has marked the vertices dirty, so the boxes are built afresh before one is read.
  t->Rebuild();
  const auto& box = t->m_HrefInfos[0].boxes.at(0);
  ASSERT_TRUE(lua_->DoString("local e = Engine.EventSystems.PointerEventData.New() e.position = Engine.Vector2.New(" +
                             std::to_string(box.x + box.width / 2) + ", " + std::to_string(box.y + box.height / 2) +
                             ") link:OnPointerClick(e)"));
  EXPECT_NE(Calls().find("clicked"), std::string::npos);
  EXPECT_FALSE(lua_->DoString("HyperlinkText._openBrower('https://a.test')")) << "no native browser in this build";
  // The script's reference to the component is dropped and collected here, so it does not last
  // into the teardown.
  ASSERT_TRUE(lua_->DoString("link = nil collectgarbage()"));
}

// The script state would otherwise keep every function a link text was ever given.
TEST_F(TextEffectsTest, AReplacedLinkFunctionIsLetGoAndTheLastGoesWithTheComponent) {
  auto t = Link("x<a href=h>y</a>");
  SetGlobal("link", t);
  // The keys of held are weak, so the table lists a function only while something else keeps it
  // alive. Held runs the collector first and then returns the surviving numbers in sorted order.
  ASSERT_TRUE(lua_->DoString(
      "held = setmetatable({}, {__mode = 'k'}) "
      "for i = 1, 3 do local f = function() table.insert(calls, 'f' .. i) end held[f] = i link:AddEventFun(f) end "
      "function Held() collectgarbage() collectgarbage() local n = {} for _, i in pairs(held) do n[#n + 1] = i end "
      "table.sort(n) return table.concat(n, ',') end"));
  auto held = [&] {
    lua_State* L = lua_->L();
    lua_getglobal(L, "Held");
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The string belongs to the Lua stack, so it is copied before the pop. A result that is no
    // string becomes a question mark, which matches none of the expected values.
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return out;
  };
  EXPECT_EQ(held(), "3") << "only the last function is kept";
  const auto& box = t->m_HrefInfos.at(0).boxes.at(0);
  engine::PointerEventData e;
  e.position = {box.x + box.width / 2, box.y + box.height / 2};
  t->OnPointerClick(e);
  EXPECT_EQ(Calls(), "f3");
  // The script global, the object and the local pointer are all let go before the count, since any
  // one of them could keep the component, and with it the function, alive.
  ASSERT_TRUE(lua_->DoString("link = nil"));
  t->gameObject()->Destroy();
  E().Step();
  t.reset();
  EXPECT_EQ(held(), "") << "the last one goes with the component";
}

// ---- gradients ----

engine::VertexHelper Column(std::initializer_list<engine::Vec2> points) {
  engine::VertexHelper vh;
  // Each vertex starts with the colour 9, 9, 9, 9, so one that an effect has left alone can be
  // recognised.
  for (auto p : points) vh.AddVert({p.x, p.y, 0}, {9, 9, 9, 9}, {});
  return vh;
}

TEST_F(TextEffectsTest, GradientColoursFollowTheAxisAndTheOffset) {
  auto go = ui_test::Box(canvas_, "g", 0, 0, 10, 10);
  auto g = go->AddComponent<AppFramework::Gradient>();
  g->StartColor = {255, 200, 100, 255};
  g->EndColor = {0, 0, 0, 55};
  using T = AppFramework::Gradient::Type;
  // The expected colours follow t = (position - lowest) / extent - Offset, held to 0..1, blending
  // from EndColor at 0 to StartColor at 1. With offset 0.5, a vertex at 75 of 100 has t = 0.25:
  // red is 255 * 0.25 = 63.75, cut to 63, and alpha is 55 + 200 * 0.25 = 105. A zero extent cannot
  // be divided by, so t is 0 there whatever the offset.
  const struct {
    const char* what;
    T type;
    float offset;
    std::initializer_list<engine::Vec2> points;
    std::vector<Color32> expected;
  } cases[] = {
      {"vertical: end colour at the bottom, start at the top", T::Vertical, 0, {{0, 0}, {5, 50}, {9, 100}},
       {{0, 0, 0, 55}, {127, 100, 50, 155}, {255, 200, 100, 255}}},
      {"vertical, offset 0.5: the lower half is the end colour, the top goes halfway", T::Vertical, 0.5f,
       {{0, 0}, {0, 50}, {0, 75}, {0, 100}}, {{0, 0, 0, 55}, {0, 0, 0, 55}, {63, 50, 25, 105}, {127, 100, 50, 155}}},
      {"horizontal: end at the left, start at the right", T::Horizontal, 0, {{-10, 5}, {10, 0}, {0, 7}},
       {{0, 0, 0, 55}, {255, 200, 100, 255}, {127, 100, 50, 155}}},
      {"negative offset clamps at the start colour", T::Vertical, -0.5f, {{0, 0}, {0, 100}},
       {{127, 100, 50, 155}, {255, 200, 100, 255}}},
      {"no height: every vertex takes t = 0", T::Vertical, 0, {{0, 4}, {30, 4}}, {{0, 0, 0, 55}, {0, 0, 0, 55}}},
      {"no width: the same", T::Horizontal, 0.25f, {{3, 0}, {3, 90}}, {{0, 0, 0, 55}, {0, 0, 0, 55}}},
      {"an unknown axis leaves the mesh", static_cast<T>(7), 0, {{0, 0}, {0, 100}}, {{9, 9, 9, 9}, {9, 9, 9, 9}}},
  };
  for (const auto& c : cases) {
    // One component serves all the cases, so both settings are written each time and nothing
    // carries over.
    g->GradientType = c.type;
    g->Offset = c.offset;
    auto vh = Column(c.points);
    g->ModifyMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), static_cast<int>(c.expected.size())) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(vh.vertices()[i].color, c.expected[i]) << c.what << " vertex " << i;
  }
  engine::VertexHelper empty;
  // A mesh without vertices has no lowest or highest point to measure, and must come back empty.
  g->ModifyMesh(empty);
  EXPECT_EQ(empty.currentVertCount(), 0);
  // Disabled: the mesh stays as built.
  g->set_enabled(false);
  auto vh = Column({{0, 0}, {0, 1}});
  g->ModifyMesh(vh);
  EXPECT_EQ(vh.vertices()[1].color, (Color32{9, 9, 9, 9}));
  g->setStartColor({1, 0.5f, 0, 1});
  // The setter takes colour parts from 0 to 1 and rounds: 0.5 * 255 = 127.5 becomes 128. The blend
  // above cuts the fraction off and gives 127.
  EXPECT_EQ(g->StartColor, (Color32{255, 128, 0, 255}));
}

TEST_F(TextEffectsTest, MultiLineGradientColoursEachGlyphFromItsOwnHeight) {
  auto go = ui_test::Box(canvas_, "g", 0, 0, 10, 10);
  auto g = go->AddComponent<AppFramework::GradientMultiLine>();
  g->topColor = {200, 100, 0, 255};
  g->bottomColor = {0, 50, 255, 255};
  // Glyph one spans y 0..10 with a vertex at 5; glyph two has no height (a blank).
  std::vector<engine::UIVertex> stream(12);
  const float ys[12] = {0, 10, 5, 5, 10, 0, 3, 3, 3, 3, 3, 3};
  for (size_t i = 0; i < 12; ++i) stream[i].position = {static_cast<float>(i), ys[i], 0};
  engine::VertexHelper vh;
  vh.AddUIVertexTriangleStream(stream);
  g->ModifyMesh(vh);
  std::vector<engine::UIVertex> out;
  vh.GetUIVertexStream(out);
  ASSERT_EQ(out.size(), 12u);
  // The middle colour is the blend at half height: (200 + 0) / 2 = 100, (100 + 50) / 2 = 75, and
  // 255 / 2 cut to 127.
  const Color32 top{200, 100, 0, 255}, bottom{0, 50, 255, 255}, mid{100, 75, 127, 255};
  // The blank glyph has equal heights throughout, so it takes the bottom colour instead of a
  // blend.
  const Color32 expected[12] = {bottom, top, mid, mid, top, bottom, bottom, bottom, bottom, bottom, bottom, bottom};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(out[i].color, expected[i]) << i;

  // On a text: every glyph's top vertices take the top colour.
  auto label = ui_test::Box(canvas_, "label", 0, 0, 300, 60, false);
  auto text = label->AddComponent<engine::Text>();
  text->text = "Ab";
  auto effect = label->AddComponent<AppFramework::GradientMultiLine>();
  // The effect is already on the object here, so this rebuild runs it on the generated mesh
  // without a direct call to ModifyMesh.
  text->Rebuild();
  std::vector<engine::UIVertex> glyphs;
  text->mesh().GetUIVertexStream(glyphs);
  ASSERT_EQ(glyphs.size(), 12u);
  for (size_t q = 0; q < 12; q += 6) {
    // The highest vertex is looked for within each group of six, so the check does not depend on
    // the order of a glyph's corners.
    auto hi = std::max_element(glyphs.begin() + q, glyphs.begin() + q + 6,
                               [](auto& a, auto& b) { return a.position.y < b.position.y; });
    EXPECT_EQ(hi->color, effect->topColor);
  }
}

// ---- spaces, widths, keys ----

TEST_F(TextEffectsTest, NoBreakSpacesReplaceSpacesAtEveryMarking) {
  auto go = ui_test::Box(canvas_, "t", 0, 0, 100, 30, false);
  auto text = go->AddComponent<engine::Text>();
  go->AddComponent<AppFramework::NoBreakSpace>();
  text->text = "a b c";
  text->SetVerticesDirty();
  // No rebuild has run yet, so the marking alone has changed the stored text.
  EXPECT_EQ(text->text, "a\u00A0b\u00A0c");
  // Set without a marking: the rebuild finds the change and it counts as one.
  text->text = "x y";
  text->Rebuild();
  EXPECT_EQ(text->text, "x\u00A0y");
  // The count is in characters: x, the no-break space and y are three, though they take four bytes
  // in UTF-8.
  EXPECT_EQ(text->cachedTextGenerator().characterCount(), 3);
  // From a script too.
  SetGlobal("label", text);
  ASSERT_TRUE(lua_->DoString("label.text = 'p q' label:SetVerticesDirty() label = nil"));
  EXPECT_EQ(text->text, "p\u00A0q");
}

TEST_F(TextEffectsTest, SizeFitterFollowsTheTargetsPreferredWidthOncePerChange) {
  auto target = ui_test::Box(canvas_, "target", 0, 0, 50, 30, false)->AddComponent<engine::Text>();
  auto fitted = ui_test::Box(canvas_, "fitted", 0, 0, 10, 30, false);
  auto rt = fitted->GetComponent<engine::RectTransform>();
  auto fitter = fitted->AddComponent<AppFramework::TextContentSizeFitter>();
  E().RunFrames(2);
  // Without a target the fitter must leave the width alone, even after several frames.
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 10) << "no target: nothing";
  fitter->m_targetText = target;
  target->text = "Hello there";
  // The fitter notices the new text during a frame, so the width is compared only after one has
  // run.
  E().RunFrames(1);
  const float width = target->preferredWidth();
  EXPECT_GT(width, 50);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, width);
  EXPECT_FLOAT_EQ(rt->sizeDelta.y, 30);
  // The width of 1 is a marker. If the fitter resized again for the unchanged text, it would
  // overwrite it.
  rt->sizeDelta.x = 1;
  target->text = "Hello there";  // the same text again: no resize
  E().RunFrames(2);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, 1);
  target->text = "Hi";
  E().RunFrames(1);
  EXPECT_FLOAT_EQ(rt->sizeDelta.x, target->preferredWidth());
}

TEST_F(TextEffectsTest, ScriptsReadAndWriteTheKeysAndGradientSettings) {
  auto go = ui_test::Box(canvas_, "t", 0, 0, 100, 30, false);
  auto key = go->AddComponent<AppFramework::StaticLocalization>();
  auto g = go->AddComponent<AppFramework::Gradient>();
  key->m_key = "ui.start";
  SetGlobal("key", key);
  SetGlobal("grad", g);
  // A failed assert inside the script raises an error, which makes DoString return false. The
  // values written are then checked from the C++ side.
  ASSERT_TRUE(lua_->DoString("assert(key.m_key == 'ui.start') key.m_key = 'ui.quit' "
                             "assert(grad.GradientType == Gradient.Type.Vertical) "
                             "grad.GradientType = Gradient.Type.Horizontal grad.Offset = 0.25 key = nil grad = nil"));
  EXPECT_EQ(key->m_key, "ui.quit");
  EXPECT_EQ(g->GradientType, AppFramework::Gradient::Type::Horizontal);
  EXPECT_FLOAT_EQ(g->Offset, 0.25f);
}

// ---- underlined link buttons ----

class LinkButtonTest : public TextEffectsTest {
 protected:
  // The order matters: the text is complete before the rebuild, the rebuild makes the line data,
  // and the frame after it lets the button draw its underlines. The icon is a child that is no
  // underline, there to show that a redraw leaves it alone.
  void SetUp() override {
    TextEffectsTest::SetUp();
    go_ = ui_test::Box(canvas_, "terms", 0, 0, 400, 100, false);
    text_ = go_->AddComponent<engine::Text>();
    text_->fontSize = 24;
    text_->text = "Read the terms\nand the rules";
    text_->color = {1, 1, 1, 0.5f};
    other_ = engine::GameObject::Create("icon", go_);
    button_ = go_->AddComponent<AppFramework::MultipleLinkButton>();
    text_->Rebuild();
    E().RunFrames(1);
  }
  // Pixels are four bytes each with alpha last, so the loop starts at byte 3 and moves on by 4.
  // The lookup with at throws if the line does not exist.
  std::vector<uint8_t> Alphas(size_t line) {
    std::vector<uint8_t> out;
    const auto& px = button_->_lines.at(line)->sprite->texture->pixels;
    for (size_t i = 3; i < px.size(); i += 4) out.push_back(px[i]);
    return out;
  }
  Ptr<engine::GameObject> go_, other_;
  Ptr<engine::Text> text_;
  Ptr<AppFramework::MultipleLinkButton> button_;
};

TEST_F(LinkButtonTest, EveryLineGetsAnUnderlineUnderItsCharacters) {
  ASSERT_EQ(button_->_lines.size(), 2u);
  EXPECT_TRUE(go_->FindChild("underline0"));
  EXPECT_TRUE(go_->FindChild("underline1"));
  const auto props = button_->GetUnderlinePropertys();
  ASSERT_EQ(props.size(), 2u);
  const auto& gen = text_->cachedTextGenerator();
  for (size_t i = 0; i < 2; ++i) {
    const auto& line = gen.lines()[i];
    const auto& c = gen.characters()[static_cast<size_t>(line.startCharIdx)];
    // 24 / 10 is 2.4, and the height is cut to a whole 2 pixels.
    EXPECT_FLOAT_EQ(props[i]._height, 2) << "font size 24 / 10";
    EXPECT_FLOAT_EQ(props[i]._position.x, c.cursorPos.x);
    // An underline hangs one line height below the cursor of the line's first character.
    EXPECT_FLOAT_EQ(props[i]._position.y, c.cursorPos.y - line.height);
    EXPECT_EQ(props[i]._privot, (engine::Vec2{0, 1})) << "upper left";
    auto texture = button_->_lines[i]->sprite->texture;
    EXPECT_EQ(texture->width, static_cast<int>(props[i]._width));
    EXPECT_EQ(texture->height, 2);
    // The object takes its size from the texture, in whole pixels, and not from the fractional
    // width, so the sprite is not stretched.
    EXPECT_EQ(button_->_lines[i]->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta,
              (engine::Vec2{static_cast<float>(texture->width), 2}));
  }
  // The first line's width runs from its first character's cursor to the line feed's, where the
  // next character's cursor steps back.
  const auto& chars = gen.characters();
  // The words "Read the terms" are 14 characters, 0 to 13, which makes index 14 the line feed.
  EXPECT_FLOAT_EQ(props[0]._width, chars[14].cursorPos.x - chars[0].cursorPos.x);
  // An index beyond the characters gives a width of 0.
  EXPECT_FLOAT_EQ(AppFramework::MultipleLinkButton::GetWidth(99, chars), 0);
  // In a pivot, x runs from 0 at the left to 1 at the right, and y from 0 at the bottom to 1 at
  // the top.
  const struct { engine::TextAnchor a; engine::Vec2 pivot; } pivots[] = {
      {engine::TextAnchor::UpperLeft, {0, 1}}, {engine::TextAnchor::MiddleCenter, {0.5f, 0.5f}},
      {engine::TextAnchor::LowerRight, {1, 0}}, {engine::TextAnchor::UpperCenter, {0.5f, 1}}};
  for (auto& p : pivots) EXPECT_EQ(AppFramework::MultipleLinkButton::GetTextAnchorPivot(p.a), p.pivot);
  // Placed with the line's left bottom corner at its position, below the text's pivot.
  const engine::Rect r = engine::RectLayout::RectOf(button_->_lines[0]->gameObject());
  EXPECT_NEAR(r.x, props[0]._position.x, 1e-3);
  EXPECT_NEAR(r.y, props[0]._position.y, 1e-3);
}

TEST_F(LinkButtonTest, PressingDimsAndReleasingRestoresTheExactPixels) {
  const auto before = Alphas(0);
  ASSERT_FALSE(before.empty());
  // The underline takes the text's alpha: 0.5 * 255 = 127.5, rounded to 128.
  EXPECT_EQ(before[0], 128);
  engine::PointerEventData e;
  button_->OnPointerDown(e);
  // 128 * 0.7 is 89.6, and the fraction is cut off.
  for (auto a : Alphas(0)) EXPECT_EQ(a, 89);  // 128 * 0.7
  for (auto a : Alphas(1)) EXPECT_EQ(a, 89);
  button_->OnPointerDown(e);  // a second press does not dim twice
  // Dimming again from 89 would give 62.
  EXPECT_EQ(Alphas(0)[0], 89);
  button_->OnPointerUp(e);
  // Since 89 / 0.7 comes to about 127.1, the old values cannot be worked back from the dimmed
  // ones.
  EXPECT_EQ(Alphas(0), before) << "not 127, as dividing by 0.7 would give";
  // A release without a press before it must change nothing.
  button_->OnPointerUp(e);
  EXPECT_EQ(Alphas(0), before);
}

TEST_F(LinkButtonTest, ARebuildRemovesOnlyItsOwnLinesAndFreesTheirTextures) {
  // These handles test false once the engine object behind them is destroyed, which the checks
  // below rely on.
  auto oldTexture = button_->_lines[0]->sprite->texture;
  auto oldLine = button_->_lines[0]->gameObject();
  // The new text has one line instead of two. That change in the count is what makes the button
  // redraw its underlines in the next frame.
  text_->text = "Read the terms";
  text_->Rebuild();
  E().RunFrames(1);
  ASSERT_EQ(button_->_lines.size(), 1u);
  EXPECT_FALSE(oldTexture) << "the old texture is destroyed";
  EXPECT_FALSE(oldLine);
  EXPECT_TRUE(other_) << "another child of the text stays";
  EXPECT_TRUE(go_->FindChild("underline0"));
  EXPECT_FALSE(go_->FindChild("underline1"));
  E().RunFrames(2);
  EXPECT_EQ(button_->_lines.size(), 1u) << "no rebuild while the count stays";

  int clicks = 0;
  button_->set_ClickEvent([&] { ++clicks; });
  // The click goes through the engine Button on the same object and must reach the handler exactly
  // once, also after the underlines have been replaced.
  go_->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
