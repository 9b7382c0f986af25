// The UI raycast: which graphics are hit, in which order, and delivery to one object.
#include <gtest/gtest.h>

#include <functional>

#include "UiScene.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Raycast.h"
#include "support/EngineFixture.h"

namespace {

using namespace ui_test;

// HitNames reduces a raycast to object names in result order, so a test can check the number of
// hits or the whole sequence. Points are in screen units on a 1920 x 1080 screen.
class RaycastTest : public testing_support::EngineTest {
 protected:
  std::vector<std::string> HitNames(float x, float y) {
    std::vector<engine::RaycastResult> results;
    engine::Raycaster::RaycastAll({x, y}, results);
    std::vector<std::string> names;
    for (auto& r : results) names.push_back(r.gameObject->name());
    return names;
  }
};

// It sits on the same object as the image and refuses every point, so a hit means that it was not
// asked.
class RefuseFilter : public engine::Component, public engine::ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(engine::Vec2, engine::Camera*) override { return false; }
};

// Only the left half of its rect counts.
class LeftHalfImage : public engine::Image {
 public:
  // The limit is taken from the rect's own left edge because x need not start at 0: with x -50 and
  // width 100, points left of 0 count.
  bool IsRaycastLocationValid(engine::Vec2 p, const engine::Rect& r) const override { return p.x < r.x + r.width / 2; }
};

TEST_F(RaycastTest, HitRuleCases) {
  struct Case {
    const char* name;
    // Runs on the finished box, so a case can change the box, its components or its parent. The
    // cases take it as auto&, which is why their calls need the template keyword.
    std::function<void(const Ptr<engine::GameObject>& box)> change;
    float x, y;
    bool hit;
  };
  // The box covers 100 to 200 on both axes, and its edge counts as inside. In the scaled case 290
  // is outside the original box and is reached only if the box grows from its lower corner to
  // cover 100 to 300.
  const Case cases[] = {
      {"inside", [](auto&) {}, 150, 150, true},
      {"on the edge", [](auto&) {}, 100, 100, true},
      {"outside", [](auto&) {}, 250, 150, false},
      {"raycast target off", [](auto& b) { b->template GetComponent<engine::Image>()->raycastTarget = false; }, 150, 150, false},
      {"graphic disabled", [](auto& b) { b->template GetComponent<engine::Image>()->set_enabled(false); }, 150, 150, false},
      {"object inactive", [](auto& b) { b->SetActive(false); }, 150, 150, false},
      {"parent inactive", [](auto& b) { b->parent()->SetActive(false); }, 150, 150, false},
      {"a filter refuses", [](auto& b) { b->template AddComponent<RefuseFilter>(); }, 150, 150, false},
      {"a disabled filter is not asked", [](auto& b) { b->template AddComponent<RefuseFilter>()->set_enabled(false); }, 150, 150, true},
      {"scaled up twice about its pivot", [](auto& b) { b->localScale = {2, 2, 1}; }, 290, 290, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes left from the previous case would cover the same points and add hits, so the scene is
    // emptied immediately, without waiting for a frame.
    for (auto& r : E().Roots()) E().DestroyImmediate(r);
    auto canvas = MakeCanvas();
    auto box = Box(canvas, "box", 100, 100, 100, 100);
    c.change(box);
    EXPECT_EQ(HitNames(c.x, c.y).size(), c.hit ? 1u : 0u);
  }
}

TEST_F(RaycastTest, GraphicsOutsideACanvasAreNeverHit) {
  auto plain = engine::GameObject::Create("plain");
  // The box covers the tested point, so the lack of a canvas is what keeps it from being hit.
  Box(plain, "box", 0, 0, 500, 500);
  EXPECT_TRUE(HitNames(10, 10).empty());
}

TEST_F(RaycastTest, TheGraphicsOwnTestDecides) {
  auto canvas = MakeCanvas();
  // Box is told to add no graphic, so the custom image below is the only one that can answer.
  auto go = Box(canvas, "half", 0, 0, 100, 100, false);
  go->AddComponent<LeftHalfImage>();
  // The rect is 100 wide, so the limit is at 50: x 25 counts and x 75 does not.
  EXPECT_EQ(HitNames(25, 50).size(), 1u);
  EXPECT_TRUE(HitNames(75, 50).empty());
}

TEST_F(RaycastTest, TheEventCameraMapsItsViewportToTheCanvas) {
  auto camGo = engine::GameObject::Create("cam");
  auto cam = camGo->AddComponent<engine::Camera>();
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the 1920 x 1080 screen
  auto canvas = MakeCanvas();
  // The canvas's camera both maps the pointer and is reported in each result as the event camera.
  canvas->GetComponent<engine::Canvas>()->worldCamera = cam;
  Box(canvas, "box", 0, 0, 200, 200);  // the canvas's bottom-left corner
  EXPECT_TRUE(HitNames(50, 50).empty()) << "outside the viewport";
  // The viewport is 960 wide and maps to a canvas width of 1920. Screen x 1010 is 50 into the
  // viewport, which gives canvas x 100, inside the 200-wide box.
  EXPECT_EQ(HitNames(960 + 50, 50).size(), 1u) << "the viewport's corner is the canvas's corner";
  EXPECT_TRUE(HitNames(960 + 150, 50).empty()) << "stretched twice horizontally: canvas x 300";
  std::vector<engine::RaycastResult> results;
  engine::Raycaster::RaycastAll({1010, 50}, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].eventCamera == cam);
}

// Within one canvas the objects draw in tree order, a, a.child, b, nested, and the hits come back
// in reverse. A higher sorting order goes before all of that: 9 for nested, 5 for top, 0 for the
// rest.
TEST_F(RaycastTest, NearestFirstBySortingOrderThenDrawOrder) {
  auto low = MakeCanvas("low", 0);
  auto high = MakeCanvas("high", 5);
  auto a = Box(low, "a", 0, 0, 100, 100);
  Box(a, "a.child", 0, 0, 100, 100);
  Box(low, "b", 0, 0, 100, 100);
  Box(high, "top", 0, 0, 100, 100);
  auto nested = Box(low, "nested", 0, 0, 100, 100);
  auto nc = nested->AddComponent<engine::Canvas>();
  nc->overrideSorting = true;
  nc->sortingOrder = 9;
  EXPECT_EQ(Join(HitNames(50, 50)), "nested top b a.child a");
  // Without its own order, nested falls back to low's 0. It drops behind top but stays ahead of b,
  // because it is drawn after it.
  nc->overrideSorting = false;  // then it draws in its root canvas's order, last
  EXPECT_EQ(Join(HitNames(50, 50)), "top nested b a.child a");
}

TEST_F(RaycastTest, ExecuteReachesOnlyTheObjectItself) {
  std::vector<std::string> log;
  auto canvas = MakeCanvas();
  auto parent = Box(canvas, "parent", 0, 0, 100, 100);
  parent->AddComponent<Recorder>(&log);
  auto child = Box(parent, "child", 0, 0, 50, 50);
  engine::PointerEventData data;
  EXPECT_FALSE(engine::ExecuteEvents::Execute(child, data, engine::EventKind::PointerClick));
  EXPECT_TRUE(log.empty());
  // The hierarchy variant climbs until an object handles the event and returns that object, here
  // the parent, since child has no receiver yet.
  EXPECT_TRUE(engine::ExecuteEvents::ExecuteHierarchy(child, data, engine::EventKind::PointerClick) == parent);
  EXPECT_EQ(Join(log), "parent:Click");

  // Every enabled receiver on the object, in the order added; a disabled one is skipped.
  log.clear();
  child->AddComponent<Recorder>(&log);
  // The disabled receiver is placed between two enabled ones, so the test also shows that skipping
  // it does not end the delivery.
  child->AddComponent<Recorder>(&log)->set_enabled(false);
  child->AddComponent<Recorder>(&log);
  EXPECT_TRUE(engine::ExecuteEvents::Execute(child, data, engine::EventKind::PointerClick));
  EXPECT_EQ(Join(log), "child:Click child:Click");

  // A record of the wrong type reaches nobody.
  engine::BaseEventData base;
  log.clear();
  // The child still has enabled receivers, so the refusal comes from the record: a pointer event
  // needs PointerEventData, and this is only the base type.
  EXPECT_FALSE(engine::ExecuteEvents::Execute(child, base, engine::EventKind::PointerClick));
  EXPECT_TRUE(log.empty());
}

}  // namespace
