// Screens place the UI components: one prefab carrying every registered type with screen data, and
// fields of the wrong type, which are logged by name and leave the component's default.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Widgets.h"
#include "support/EngineFixture.h"
#include "ui/CircleImage.h"
#include "ui/ClickHelper.h"
#include "ui/DebugComponents.h"
#include "ui/EventPenetrate.h"
#include "ui/HyperlinkText.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/MovieText.h"
#include "ui/MultipleLinkButton.h"
#include "ui/PartAreaClickFliter.h"
#include "ui/ScrollRectHelper.h"
#include "ui/ScrollViewLayers.h"
#include "ui/SmallComponents.h"
#include "ui/TextEffects.h"
#include "ui/UILongPressButton.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIPolygon.h"
#include "ui/UiComponents.h"

namespace {

using namespace AppFramework;
using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Vec2;
using nlohmann::json;

// One component entry, the components its object needs first, and what must hold afterwards.
struct Row {
  // Also the name of the object that carries the component. The lookup in the built screen and the
  // exact type check in On both rely on the two being equal.
  const char* type;
  // Empty braces give a JSON null, which Entry turns into an object without fields.
  json fields;
  // These are placed ahead of the component because some components look for a neighbour on their
  // own object as they are created.
  std::vector<json> before;
  // Gets the object, not the component, so rows for different classes fit in one list.
  std::function<void(GameObject&)> check;
};

// A check on the one component of class T (and of exactly the row's type) on the object.
template <class T>
std::function<void(GameObject&)> On(std::function<void(T&)> check) {
  // The check is copied into the returned function, since the argument is gone by the time the row
  // is used.
  return [check](GameObject& go) {
    auto all = go.GetComponents<T>();
    // Exactly one is required: none means the type was not created, two that it was added twice.
    // The assertion leaves this function only, before the first element is touched.
    ASSERT_EQ(all.size(), 1u) << go.name();
    // A lookup by class could also return a derived component, so the type name must match too.
    EXPECT_EQ(all[0]->TypeName(), go.name());
    check(*all[0]);
  };
}
template <class T>
std::function<void(GameObject&)> Exists() {
  // The check itself is empty, but On still verifies the count and the exact type.
  return On<T>([](T&) {});
}

json Entry(const char* type, const json& fields) {
  // Works on a copy, so the row's own fields never gain a type entry and the rows can be read
  // again.
  json e = fields.is_null() ? json::object() : fields;
  e["type"] = type;
  return e;
}

const json kText = {{"type", "Text"}, {"text", "a b"}};
const json kImage = {{"type", "Image"}};

// One row for each component type. Where the defaults appear in the test for wrong types, the
// values here differ from them, such as 12 segements against 100 or a sortingorder of 7 against 0,
// so a field that was not read would fail its check.
std::vector<Row> Rows() {
  return {
      {"PartAreaClickFliter", {}, {kImage}, On<PartAreaClickFliter>([](PartAreaClickFliter& c) {
         // Taken from the Image placed on the same object ahead of it.
         EXPECT_TRUE(c.selfImage);
         EXPECT_TRUE(c.RectThollowOutList.empty());
       })},
      {"ScrollRectHelper", {}, {}, Exists<ScrollRectHelper>()},
      {"ScrollViewLayers", {{"isHorizontal", false}, {"shouldSendEvent", false}}, {},
       On<ScrollViewLayers>([](ScrollViewLayers& c) {
         // A new component starts with shouldSendEvent true, so false can only come from the
         // screen data.
         EXPECT_FALSE(c.isHorizontal);
         EXPECT_FALSE(c.shouldSendEvent);
       })},
      {"NestedScrollRect", {{"thisIsUpAndDown", false}}, {{{"type", "ScrollRect"}}},
       On<NestedScrollRect>([](NestedScrollRect& c) {
         EXPECT_FALSE(c.thisIsUpAndDown);
         EXPECT_TRUE(c.thisScrollRect);  // found on its own object when created
       })},
      {"UIPolygon",
       {{"color", {1, 0, 0, 0.5}}, {"fill", false}, {"sides", 5}, {"rotation", 30}, {"thickness", 2.5},
        {"VerticesDistances", {1, 0.5, 1, 0.5, 1, 1}}},
       {}, On<UIPolygon>([](UIPolygon& c) {
         // Color fields are given as four numbers where 1 is full strength, so 0.5 is half opaque.
         // Color32 fields use whole numbers up to 255 instead.
         EXPECT_EQ(c.color, (Color{1, 0, 0, 0.5f}));
         EXPECT_FALSE(c.fill);
         EXPECT_EQ(c.sides, 5);
         EXPECT_EQ(c.rotation, 30.f);
         EXPECT_EQ(c.thickness, 2.5f);
         // Six distances beside five sides: the list is kept just as the data gives it.
         EXPECT_EQ(c.VerticesDistances, (std::vector<float>{1, 0.5f, 1, 0.5f, 1, 1}));
       })},
      {"UIPolygonUV", {{"sides", 4}, {"fill", false}, {"ImgUvs", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}, {},
       On<UIPolygonUV>([](UIPolygonUV& c) {
         EXPECT_EQ(c.sides, 4);
         EXPECT_FALSE(c.fill);
         // A fixed array of four corners, each given as a pair. A list of another length is
         // refused, as the other test shows.
         EXPECT_EQ(c.ImgUvs, (std::array<Vec2, 4>{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
       })},
      {"CircleImage",
       {{"GRAY_COLOR", {10, 20, 30, 40}}, {"segements", 12}, {"showPercent", 0.25}, {"accurateRaycast", true},
        {"color", {0, 1, 0, 1}}, {"raycastTarget", false}},
       {}, On<CircleImage>([](CircleImage& c) {
         EXPECT_EQ(c.GRAY_COLOR, (Color32{10, 20, 30, 40}));
         EXPECT_EQ(c.segements, 12);
         EXPECT_EQ(c.showPercent, 0.25f);
         EXPECT_TRUE(c.accurateRaycast);
         EXPECT_EQ(c.color, (Color{0, 1, 0, 1}));
         EXPECT_FALSE(c.raycastTarget);
       })},
      {"UIParticleSystem", {{"fixedTime", false}, {"maxParticleCount", 40}}, {},
       On<UIParticleSystem>([](UIParticleSystem& c) {
         // There is no particle system on this object, so the graphic disables itself. Its fields
         // must be filled all the same.
         EXPECT_FALSE(c.fixedTime);
         EXPECT_EQ(c.maxParticleCount, 40);
       })},
      {"Gradient", {{"GradientType", 1}, {"Offset", 0.25}, {"StartColor", {255, 0, 0, 255}}, {"EndColor", {0, 0, 255, 128}}},
       {kText}, On<Gradient>([](Gradient& c) {
         // Enum fields are given by number, here 1 for Horizontal.
         EXPECT_EQ(c.GradientType, Gradient::Type::Horizontal);
         EXPECT_EQ(c.Offset, 0.25f);
         EXPECT_EQ(c.StartColor, (Color32{255, 0, 0, 255}));
         EXPECT_EQ(c.EndColor, (Color32{0, 0, 255, 128}));
       })},
      {"GradientMultiLine", {{"topColor", {1, 2, 3, 4}}, {"bottomColor", {5, 6, 7, 8}}}, {kText},
       On<GradientMultiLine>([](GradientMultiLine& c) {
         EXPECT_EQ(c.topColor, (Color32{1, 2, 3, 4}));
         EXPECT_EQ(c.bottomColor, (Color32{5, 6, 7, 8}));
       })},
      {"NoBreakSpace", {}, {kText}, On<NoBreakSpace>([](NoBreakSpace& c) {
         // The component finds the Text on its own object, which is why the row places one first.
         EXPECT_EQ(c.text, c.gameObject()->GetComponent<engine::Text>());
       })},
      {"TextContentSizeFitter", {}, {}, Exists<TextContentSizeFitter>()},
      {"StaticLocalization", {{"m_key", "BtnSure"}}, {},
       On<StaticLocalization>([](StaticLocalization& c) { EXPECT_EQ(c.m_key, "BtnSure"); })},
      {"HyperlinkText",
       {{"text", "see <a href=u>here</a>"}, {"fontSize", 30}, {"alignment", 4}, {"color", {0, 0, 1, 1}}}, {},
       On<HyperlinkText>([](HyperlinkText& c) {
         EXPECT_EQ(c.text, "see <a href=u>here</a>");
         EXPECT_EQ(c.fontSize, 30);
         // Anchors count from 0 along each row, left to right, starting with the upper one, so 4
         // is the middle of the middle row.
         EXPECT_EQ(c.alignment, engine::TextAnchor::MiddleCenter);
         EXPECT_EQ(c.color, (Color{0, 0, 1, 1}));
       })},
      {"MultipleLinkButton", {}, {kText}, Exists<MultipleLinkButton>()},
      {"MovieText",
       {{"m_list", {"one", "two"}}, {"m_secondsList", {"2.5", nullptr}}, {"m_secondsArrray", "2.5#"}, {"m_local", 1},
        {"leggth", 2}},
       {}, On<MovieText>([](MovieText& c) {
         EXPECT_EQ(c.m_list, (std::vector<std::string>{"one", "two"}));
         // A null in the data becomes an empty optional and keeps its place, so the list stays two
         // long and its entries still line up with m_list.
         EXPECT_EQ(c.m_secondsList, (std::vector<std::optional<std::string>>{"2.5", std::nullopt}));
         EXPECT_EQ(c.m_secondsArrray, "2.5#");
         // Given by number like the enums, although the field is a plain int. The other test shows
         // that 3 is out of range.
         EXPECT_EQ(c.m_local, static_cast<int>(MovieText::Localizations::eN_));
         EXPECT_EQ(c.leggth, 2);
       })},
      {"MovieTextData", {}, {}, Exists<MovieTextData>()},
      {"Rotate", {}, {}, Exists<Rotate>()},
      {"SortingOrderHelper", {{"sortingorder", 7}, {"layerName", "UI"}}, {},
       On<SortingOrderHelper>([](SortingOrderHelper& c) {
         EXPECT_EQ(c.sortingorder, 7);
         EXPECT_EQ(c.layerName, "UI");
       })},
      {"AnimatorEvent", {}, {}, Exists<AnimatorEvent>()},
      {"BGScaler", {{"isAutoSize", true}, {"OriginSize", {1024, 512}}}, {}, On<BGScaler>([](BGScaler& c) {
         EXPECT_TRUE(c.isAutoSize);
         EXPECT_EQ(c.OriginSize, (Vec2{1024, 512}));  // no texture to take it from
       })},
      {"EffectTime", {{"effectTime", 2.5}}, {}, On<EffectTime>([](EffectTime& c) { EXPECT_EQ(c.effectTime, 2.5f); })},
      {"LogMonitor", {{"message", "watch"}}, {}, On<LogMonitor>([](LogMonitor& c) { EXPECT_EQ(c.message, "watch"); })},
      {"Parallax", {{"moveRate", 0.5}, {"unlockY", true}}, {}, On<Parallax>([](Parallax& c) {
         EXPECT_EQ(c.moveRate, 0.5f);
         EXPECT_TRUE(c.unlockY);
       })},
      {"UIDepth", {{"order", 12}, {"isUI", true}}, {}, On<UIDepth>([](UIDepth& c) {
         EXPECT_EQ(c.order, 12);
         EXPECT_TRUE(c.isUI);
       })},
      {"ClickHelper", {}, {}, Exists<ClickHelper>()},
      {"EventPenetrate", {}, {}, Exists<EventPenetrate>()},
      {"LuaEventTriggerListener", {}, {}, Exists<LuaEventTriggerListener>()},
      {"UILongPressButton", {{"longPressDelay", 0.8}}, {},
       On<UILongPressButton>([](UILongPressButton& c) { EXPECT_EQ(c.longPressDelay, 0.8f); })},
      {"LongPressEventTrigger", {{"durationThreshold", 0.5}, {"durationMouchThreshold", 0.2}, {"isManyTime", true}}, {},
       On<LongPressEventTrigger>([](LongPressEventTrigger& c) {
         // The default is 1, so 0.5 proves that the field was read.
         EXPECT_EQ(c.durationThreshold, 0.5f);
         EXPECT_EQ(c.durationMouchThreshold, 0.2f);
         EXPECT_TRUE(c.isManyTime);
       })},
  };
}

// Builds objects from JSON the way screens are built. A component type can be created by its name
// only after its factory is registered, so SetUp does that before any test instantiates a tree.
class PrefabTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterUiComponentFactories();
  }
};

TEST_F(PrefabTest, EveryTypePlacedWithItsScreenData) {
  RegisterUiComponentFactories();  // a second registration changes nothing
  const auto rows = Rows();
  // The braces decide the JSON shape: a name and a value make a pair, a list of such pairs an
  // object, and one more pair of braces around it an array. So components is an array holding one
  // object.
  json screen = {{"name", "Screen"}, {"components", {{{"type", "RectTransform"}}}}, {"children", json::array()}};
  for (const auto& row : rows) {
    json components = {{{"type", "RectTransform"}}};
    // The order in the array matters: the transform first, then what the component looks for, then
    // the component itself.
    for (const auto& b : row.before) components.push_back(b);
    components.push_back(Entry(row.type, row.fields));
    // Each type gets a child object of its own, so components cannot find or disturb one another,
    // and a type is later found by its name.
    screen["children"].push_back({{"name", row.type}, {"components", components}});
  }
  auto root = engine::Resources::Instantiate(screen, {});
  ASSERT_TRUE(root);
  // Checked line by line, so that a failure prints the text of each error. Messages of other
  // levels are allowed.
  for (const auto& l : log_.Lines())
    EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
  for (const auto& row : rows) {
    // The checks run inside shared functions, so this names the row in any failure they report.
    SCOPED_TRACE(row.type);
    auto go = root->FindChild(row.type);
    // Stops the test here, because the next lines use the object.
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeInHierarchy());
    row.check(*go);
  }
}

TEST_F(PrefabTest, WrongTypedFieldIsLoggedByNameAndKeepsTheDefault) {
  // One component with a single bad field. The message must name that field, and the check looks
  // at what the component holds afterwards.
  struct Case {
    const char* type;
    json fields;  // the bad field, and a good one where the type has one
    const char* bad;
    // There are two kinds: a value that does not fit the field's type, and a number of the right
    // type that names no valid choice.
    const char* message;
    std::function<void(GameObject&)> check;
  };
  // Nothing is converted or clipped. A colour part of 300 is above 255, 1 does not stand for true,
  // and 1.5 does not become a string. Numbers too large for their field also count as the wrong
  // type: 1e12 does not fit a 32-bit int, and 1e39 is beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {"CircleImage", {{"segements", "many"}, {"showPercent", 0.5}}, "segements", "has the wrong type",
       On<CircleImage>([](CircleImage& c) {
         EXPECT_EQ(c.segements, 100);
         // The good field next to the bad one is still read.
         EXPECT_EQ(c.showPercent, 0.5f);
       })},
      {"CircleImage", {{"GRAY_COLOR", {300, 0, 0, 255}}}, "GRAY_COLOR", "has the wrong type",
       On<CircleImage>([](CircleImage& c) { EXPECT_EQ(c.GRAY_COLOR, (Color32{60, 60, 60, 255})); })},
      {"CircleImage", {{"accurateRaycast", 1}}, "accurateRaycast", "has the wrong type",
       On<CircleImage>([](CircleImage& c) { EXPECT_FALSE(c.accurateRaycast); })},
      {"HyperlinkText", {{"color", {1, 0, "x", 1}}, {"text", "kept"}}, "color", "has the wrong type",
       On<HyperlinkText>([](HyperlinkText& c) {
         // Only the third part is bad, but the colour is refused as a whole: the 1 and 0 before it
         // are not kept.
         EXPECT_EQ(c.color, Color{});
         EXPECT_EQ(c.text, "kept");
       })},
      {"UIPolygon", {{"VerticesDistances", {1, "x", 1}}, {"sides", 4}}, "VerticesDistances", "has the wrong type",
       On<UIPolygon>([](UIPolygon& c) {
         // The same holds for lists: the valid numbers around "x" are dropped too, and the three
         // zeros of the default remain.
         EXPECT_EQ(c.VerticesDistances, std::vector<float>(3, 0.f));
         EXPECT_EQ(c.sides, 4);
       })},
      {"UIPolygonUV", {{"ImgUvs", {{0, 1}, {1, 1}, {1, 0}}}}, "ImgUvs", "has the wrong type",
       On<UIPolygonUV>([](UIPolygonUV& c) {
         // Three corners where four are needed. The default stays, including its fourth corner (0,
         // 0).
         EXPECT_EQ(c.ImgUvs, (std::array<Vec2, 4>{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}));
       })},
      {"Gradient", {{"GradientType", 2}, {"Offset", 0.5}}, "GradientType", "is out of range",
       On<Gradient>([](Gradient& c) {
         // 2 is a proper whole number, so the type is right, but no gradient type has it. The
         // field stays at Vertical.
         EXPECT_EQ(c.GradientType, Gradient::Type::Vertical);
         EXPECT_EQ(c.Offset, 0.5f);
       })},
      {"MovieText", {{"m_local", 3}}, "m_local", "is out of range",
       On<MovieText>([](MovieText& c) { EXPECT_EQ(c.m_local, 0); })},
      {"MovieText", {{"m_list", "one#two"}}, "m_list", "has the wrong type",
       On<MovieText>([](MovieText& c) { EXPECT_TRUE(c.m_list.empty()); })},
      {"MovieText", {{"m_secondsList", {1.5}}}, "m_secondsList", "has the wrong type",
       On<MovieText>([](MovieText& c) { EXPECT_TRUE(c.m_secondsList.empty()); })},
      {"SortingOrderHelper", {{"sortingorder", 2.5}, {"layerName", "UI"}}, "sortingorder", "has the wrong type",
       On<SortingOrderHelper>([](SortingOrderHelper& c) {
         // 2.5 is not rounded to 2 or 3: a whole number field takes no fraction.
         EXPECT_EQ(c.sortingorder, 0);
         EXPECT_EQ(c.layerName, "UI");
       })},
      {"UIDepth", {{"order", 1e12}}, "order", "has the wrong type", On<UIDepth>([](UIDepth& c) { EXPECT_EQ(c.order, 0); })},
      {"BGScaler", {{"OriginSize", {100}}}, "OriginSize", "has the wrong type",
       On<BGScaler>([](BGScaler& c) { EXPECT_EQ(c.OriginSize, (Vec2{2048, 1024})); })},
      {"LongPressEventTrigger", {{"durationThreshold", "1"}, {"isManyTime", true}}, "durationThreshold",
       "has the wrong type", On<LongPressEventTrigger>([](LongPressEventTrigger& c) {
         // A number in quotes is not parsed. The default is also 1, so the logged error is what
         // shows that the text was refused.
         EXPECT_EQ(c.durationThreshold, 1.0f);
         EXPECT_TRUE(c.isManyTime);
       })},
      {"UILongPressButton", {{"longPressDelay", 1e39}}, "longPressDelay", "has the wrong type",
       On<UILongPressButton>([](UILongPressButton& c) { EXPECT_EQ(c.longPressDelay, 0.f); })},
  };
  for (const auto& c : cases) {
    // Several cases share a type, so the trace gives the field as well, for example
    // CircleImage.segements.
    SCOPED_TRACE(std::string(c.type) + "." + c.bad);
    // Each case counts its own errors, so those of the case before must be gone.
    log_.Clear();
    // The object is named after the type because On compares the name with the component's type
    // name.
    json tree = {{"name", c.type},
                 {"components", {{{"type", "RectTransform"}}, Entry(c.type, c.fields)}},
                 {"children", {{{"name", "after"}, {"components", {{{"type", "Text"}}}}}}}};
    auto go = engine::Resources::Instantiate(tree, {});
    ASSERT_TRUE(go);
    // Exactly one: the bad field is reported once, and neither the good field nor the child object
    // adds another.
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
    // For the first case the text is: Prefab field "segements" has the wrong type.
    EXPECT_TRUE(log_.Contains(std::string("Prefab field \"") + c.bad + "\" " + c.message));
    c.check(*go);
    // The rest of the screen is built.
    ASSERT_TRUE(go->FindChild("after"));
    EXPECT_TRUE(go->FindChild("after")->GetComponent<engine::Text>());
    // The tree is removed and a step run before the next case, so the objects of earlier cases do
    // not pile up.
    go->Destroy();
    E().Step();
  }
}

}  // namespace
