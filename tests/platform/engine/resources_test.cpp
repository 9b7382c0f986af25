// Built-in resources and prefabs: instantiation through the factory registry, and bad input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Tween.h"
#include "platform/engine/ui/Widgets.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

// Writes small JSON files into a temporary folder that the engine uses for its built-in resources,
// then loads them by name and inspects the objects and the log. Two levels of failure are kept
// apart: a malformed prefab gives no object at all, while a single field of the wrong type costs
// that field alone. The last test leaves files aside and drives tweens by running frames.
class ResourcesTest : public EngineTest {
 protected:
  void Configure(EngineOptions& o) override { o.builtinDir = (tmp_ / "builtin").string(); }
  // Must write to the same folder that Configure gives the engine, or the lookups find nothing.
  void Put(const std::string& name, const std::string& text) { testing_support::WriteFile(tmp_ / "builtin" / name, text); }
};

TEST_F(ResourcesTest, PrefabBuildsTreeWithComponentsAndFields) {
  Put("Panel.prefab.json", R"({"name":"Panel","components":[{"type":"CanvasGroup","alpha":0.5}],
    "children":[{"name":"Bar","components":[{"type":"Image","imageType":"Filled","fillAmount":0.25}]},
                {"name":"Tip","active":false,"components":[{"type":"Text","text":"hi"}]}]})");
  // The name is given without its ending: "Panel" finds Panel.prefab.json, as "N" finds N.json for
  // LoadJson below.
  auto panel = E().resources().InstantiatePrefab("Panel");
  ASSERT_TRUE(panel);
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha(), 0.5f);
  auto bar = panel->FindChild("Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  EXPECT_FALSE(panel->FindChild("Tip")->activeSelf());
  // An inactive child is still built in full, with its components and their fields.
  EXPECT_EQ(panel->FindChild("Tip")->GetComponent<Text>()->text, "hi");
}

TEST_F(ResourcesTest, BadInputGivesOneClearErrorAndNoObject) {
  struct Case {
    const char* file;
    const char* content;
    const char* expect;
  } cases[] = {
      {"A.prefab.json", "{not json", "not valid JSON"},
      {"B.prefab.json", R"({"children":[]})", "field \"name\" missing"},
      {"C.prefab.json", R"({"name":"C","children":[{"name":"x","active":"yes"}]})", "field \"active\" is not a flag"},
      {"D.prefab.json", R"({"name":"D","components":[{"alpha":1}]})", "without a \"type\""},
  };
  for (auto& c : cases) {
    Put(c.file, c.content);
    // The count of one error below is per case, so entries of the previous case must go.
    log_.Clear();
    std::string name = std::string(c.file).substr(0, 1);
    EXPECT_FALSE(E().resources().InstantiatePrefab(name)) << c.file;
    EXPECT_EQ(log_.CountLevel(LogLevel::Error), 1) << c.file;
    EXPECT_TRUE(log_.Contains(c.expect)) << c.file;
    EXPECT_TRUE(log_.Contains(c.file)) << "the error names the file";
    // In case C the fault sits in a child, yet no half-built parent may stay behind in the scene.
    EXPECT_FALSE(E().Find(name));
  }
  // A number no type holds is refused like any other malformed JSON, not thrown at the caller.
  for (const char* text : {"{\"n\": 1e401}", "{not json"}) {
    Put("N.json", text);
    log_.Clear();
    // 1e401 is beyond the largest double, about 1.8e308. The JSON library reports that as a
    // different exception from a syntax error, so both texts are tried and must end in the same
    // log message.
    EXPECT_FALSE(E().resources().LoadJson("N")) << text;
    EXPECT_EQ(log_.CountLevel(LogLevel::Error), 1) << text;
    EXPECT_TRUE(log_.Contains("not valid JSON")) << text;
  }
  EXPECT_FALSE(E().resources().InstantiatePrefab("Missing"));
  // A path that climbs out of the resource folder gives an empty result, like a missing file.
  EXPECT_FALSE(E().resources().LoadText("../etc/passwd"));
}

TEST_F(ResourcesTest, WrongTypedFieldIsLoggedByNameAndKeepsTheDefault) {
  using nlohmann::json;
  const struct {
    json entry;
    const char* field;
  } cases[] = {
      {{{"type", "Image"}, {"color", {1, 0, "red", 1}}, {"fillAmount", 0.5}}, "color"},
      {{{"type", "RectTransform"}, {"sizeDelta", {1, 2, 3}}, {"pivot", {0, 1}}}, "sizeDelta"},
      {{{"type", "Text"}, {"fontSize", 24.5}, {"text", "kept"}}, "fontSize"},
      {{{"type", "CanvasGroup"}, {"alpha", "half"}}, "alpha"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.field);
    log_.Clear();
    auto go = Resources::Instantiate({{"name", "Box"}, {"components", {c.entry}}}, {});
    ASSERT_TRUE(go);
    EXPECT_EQ(log_.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains(std::string("Prefab field \"") + c.field + "\" has the wrong type"));
    // The lookup gives an empty handle when the component is absent, which picks the checks that
    // fit the case.
    if (auto img = go->GetComponent<Image>()) {
      // One bad element refuses the whole colour; the valid numbers around it are not applied,
      // while fillAmount after it still is.
      EXPECT_EQ(img->color, Color{});
      EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    }
    if (auto rt = go->GetComponent<RectTransform>()) {
      // Three numbers do not fit a Vec2, so the size stays as it was instead of taking the first
      // two.
      EXPECT_EQ(rt->sizeDelta, (Vec2{100, 100}));
      EXPECT_EQ(rt->pivot, (Vec2{0, 1}));
    }
    if (auto text = go->GetComponent<Text>()) {
      // Cutting 24.5 down would also give 24, so it is the error entry checked above that shows
      // the value was refused.
      EXPECT_EQ(text->fontSize, 24);
      EXPECT_EQ(text->text, "kept");
    }
    if (auto group = go->GetComponent<CanvasGroup>()) {
      EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    }
    go->Destroy();
  }
}

TEST_F(ResourcesTest, TweensRunOnTheEngineClock) {
  auto go = GameObject::Create("Logo");
  go->localScale = {0.2f, 0.2f, 0.2f};
  bool done = false;
  auto t = Tweens::Scale(go, Vec3::One(), 1.0);
  t->SetEase(Ease::OutBack).OnComplete([&] { done = true; });
  E().RunFor(0.5);
  // At half time the curve gives about 1.088, so the scale is 0.2 + 0.8 x 1.088, or about 1.07,
  // already past its target.
  EXPECT_GT(go->localScale.x, 0.9f) << "out-back is past 90% at half time";
  E().RunFor(0.6);
  EXPECT_TRUE(done);
  // After 1.1 of a 1.0 tween the overshoot is gone and the value rests on the target.
  EXPECT_FLOAT_EQ(go->localScale.x, 1.f);
  // 1 - (1 - 0.5)^2 = 0.75.
  EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.f));
  EXPECT_NEAR(peak, 1.1f, 0.01f) << "overshoot 1.70158 peaks at about 10%";
  // A tween on a destroyed object stops touching it.
  auto other = GameObject::Create("X");
  auto t2 = Tweens::Move(other, {10, 0, 0}, 1.0);
  other->Destroy();
  // Destruction waits for the end of a frame, so frames must run before the tween can drop its
  // target.
  E().RunFor(0.2);
  EXPECT_FALSE(t2->IsActive());
}
