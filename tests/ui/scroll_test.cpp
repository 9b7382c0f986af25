// The scroll view components: a list that reports items dragged out of it sideways, and inner views
// that pass drags on to an outer one by direction.
#include <cmath>

#include "ForwardingFixture.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RectLayout.h"
#include "ui/ScrollRectHelper.h"
#include "ui/ScrollViewLayers.h"

namespace {

using namespace ui_forwarding_test;
using AppFramework::NestedScrollRect;
using AppFramework::ScrollRectHelper;
using AppFramework::ScrollViewLayers;
using ui_test::Down;
using ui_test::Move;
using ui_test::Up;

class ScrollTest : public ForwardingTest {
 protected:
  // A 400 x 400 list at the screen's corner, vertical only, with a card of 200 x 100 centred at
  // (200, 300): its edges lie at x 100 and 300, y 250 and 350.
  void MakeList() {
    view_ = Box("list", 0, 0, 400, 400);
    content_ = ui_test::Box(view_, "content", 0, 0, 400, 1000, false);
    card_ = ui_test::Box(content_, "card", 0, 0, 200, 100);
    auto rt = card_->GetComponent<engine::RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {200, 300};
    helper_ = view_->AddComponent<ScrollRectHelper>();
    helper_->content = content_;
    helper_->horizontal = false;
    helper_->onDragBegin = Note("begin");
    helper_->onFirstOut = Note("first", true);
    helper_->onDragOut = Note("out");
    helper_->onDragEnd = Note("end");
  }
  float ContentY() { return content_->GetComponent<engine::RectTransform>()->anchoredPosition.y; }
  void Drag(std::initializer_list<engine::Vec2> path) {
    auto p = path.begin();
    es_->Process(Down(p->x, p->y));
    engine::Vec2 last = *p;
    for (++p; p != path.end(); ++p) es_->Process(Move(p->x, p->y)), last = *p;
    es_->Process(Up(last.x, last.y));
  }

  Ptr<engine::GameObject> view_, content_, card_;
  Ptr<ScrollRectHelper> helper_;
};

TEST_F(ScrollTest, TheFirstExitDecidesBetweenReportingAndScrolling) {
  MakeList();
  const struct {
    const char* what;
    std::initializer_list<engine::Vec2> path;
    const char* calls;
    float scrolled;
  } cases[] = {
      // Each reaching move both begins the drag and makes its first step.
      {"out sideways: reported from that step, no scrolling", {{200, 300}, {215, 300}, {320, 300}, {330, 340}},
       "begin first:card:nil out out end", 0},
      {"out vertically first: scrolls and never reports", {{200, 300}, {200, 315}, {200, 360}, {320, 360}, {330, 370}},
       "begin", 70},
      {"exactly on the left edge counts as out", {{200, 300}, {100, 300}}, "begin first:card:nil out end", 0},
      {"exactly on the right edge counts as out", {{200, 300}, {300, 300}}, "begin first:card:nil out end", 0},
      {"exactly on the upper edge is out vertically", {{200, 300}, {200, 350}, {340, 350}}, "begin", 50},
      {"exactly on the lower edge is out vertically", {{200, 300}, {200, 250}, {50, 250}}, "begin", -50},
      {"begun over the list, not an item: scrolls", {{50, 50}, {50, 70}, {390, 80}}, "begin", 30},
  };
  for (const auto& c : cases) {
    ClearCalls();
    content_->GetComponent<engine::RectTransform>()->anchoredPosition = {};
    Drag(c.path);
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_FLOAT_EQ(ContentY(), c.scrolled) << c.what;
    EXPECT_FALSE(helper_->onDragObject) << "reset at the end: " << c.what;
    EXPECT_FALSE(helper_->isOutLeftRight || helper_->isOutUpDown) << c.what;
    EXPECT_FLOAT_EQ(helper_->offsetX, 100) << "the half sizes stay: " << c.what;
  }
}

TEST_F(ScrollTest, EdgesComeFromTheItemsPlaceAndANoPositionStepChangesNothing) {
  MakeList();
  content_->GetComponent<engine::RectTransform>()->anchoredPosition = {20, -40};  // scrolled a little
  engine::PointerEventData e;
  e.pointerEnter = card_;
  helper_->BeginDrag(e, AppFramework::CallMode::Dispatch);
  EXPECT_TRUE(helper_->onDragObject == card_);
  EXPECT_FLOAT_EQ(helper_->leftX, 120);
  EXPECT_FLOAT_EQ(helper_->rightX, 320);
  EXPECT_FLOAT_EQ(helper_->downY, 210);
  EXPECT_FLOAT_EQ(helper_->upY, 310);
  EXPECT_FLOAT_EQ(helper_->offsetY, 50);
  // No raycast position (the zero vector): no flag changes, even far outside.
  e.pointerCurrentRaycast.screenPosition = {0, 0};
  helper_->Drag(e, AppFramework::CallMode::Dispatch);
  EXPECT_FALSE(helper_->isOutLeftRight || helper_->isOutUpDown);
  e.pointerCurrentRaycast.screenPosition = {1e-6f, 0};  // squared length below 1e-10: still none
  helper_->Drag(e, AppFramework::CallMode::Dispatch);
  EXPECT_FALSE(helper_->isOutLeftRight || helper_->isOutUpDown);
  e.pointerCurrentRaycast.screenPosition = {330, 300};
  helper_->Drag(e, AppFramework::CallMode::Dispatch);
  EXPECT_TRUE(helper_->isOutLeftRight);
  EXPECT_TRUE(helper_->hasCurEventData);
  // GetScreenPos goes through the main camera's viewport when there is one.
  auto cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>()->rect = {0.5f, 0, 0.5f, 1};
  const auto screen = engine::RectLayout::ScreenRect();
  const engine::Vec3 p = helper_->GetScreenPos({-20, 40, 3});  // the content's pivot is at (20, -40)
  EXPECT_FLOAT_EQ(p.x, screen.width * 0.5f);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(ScrollTest, ScriptsBindTheCallbacksAndCallTheEntryPoints) {
  MakeList();
  SetGlobal("list", helper_);
  SetGlobal("card", card_);
  ASSERT_TRUE(lua_->DoString(
      "list.onFirstOut = function(name) table.insert(calls, 'script:' .. name) end "
      "list.onDragOut = nil list.onDragBegin = nil list.onDragEnd = function() table.insert(calls, 'done') end "
      "local e = Engine.EventSystems.PointerEventData.New() e.pointerEnter = card "
      "list:OnBeginDrag(e) "
      "local r = Engine.EventSystems.RaycastResult.New() r.screenPosition = Engine.Vector2.New(390, 300) "
      "e.pointerCurrentRaycast = r list:OnDrag(e) list:OnEndDrag(e) "
      "local p = list:GetScreenPos(Engine.Vector3.New(10, 20, 0)) table.insert(calls, p.x .. ',' .. p.y) "
      "list:ResetData()"));
  EXPECT_EQ(Calls(), "script:card done 10,20");
  // A script error in a callback reaches the script that called the entry point.
  ASSERT_TRUE(lua_->DoString("list.onDragBegin = function() error('boom') end"));
  EXPECT_FALSE(lua_->DoString("list:OnBeginDrag(Engine.EventSystems.PointerEventData.New())"));
  // Destroying the list releases every function it holds.
  ASSERT_TRUE(lua_->DoString("list = nil card = nil collectgarbage()"));
  const int before = luab::LiveReferenceCount();
  view_->Destroy();
  E().RunFrames(1);
  EXPECT_EQ(luab::LiveReferenceCount(), before - 3);  // onFirstOut, onDragEnd, onDragBegin
  EXPECT_FALSE(helper_->onFirstOut.IsSet() || helper_->onDragEnd.IsSet() || helper_->onDragBegin.IsSet());
}

// An outer horizontal pager with an inner vertical list on one of its pages.
class NestedTest : public ScrollTest {
 protected:
  void MakeNest() {
    outer_ = Box("pager", 0, 0, 800, 400);
    outerContent_ = ui_test::Box(outer_, "pages", 0, 0, 1600, 400, false);
    outerView_ = outer_->AddComponent<engine::ScrollRect>();
    outerView_->content = outerContent_;
    outerView_->vertical = false;
    inner_ = ui_test::Box(outerContent_, "list", 0, 0, 400, 400);
    innerContent_ = ui_test::Box(inner_, "rows", 0, 0, 400, 1000, false);
    innerView_ = inner_->AddComponent<engine::ScrollRect>();
    innerView_->content = innerContent_;
    innerView_->horizontal = false;
  }
  engine::Vec2 Pos(const Ptr<engine::GameObject>& content) {
    return content->GetComponent<engine::RectTransform>()->anchoredPosition;
  }
  Ptr<engine::GameObject> outer_, outerContent_, inner_, innerContent_;
  Ptr<engine::ScrollRect> outerView_, innerView_;
};

TEST_F(NestedTest, NestedScrollRectLetsOnlyTheViewOfTheStepsAxisMove) {
  MakeNest();
  auto nested = inner_->AddComponent<NestedScrollRect>();
  EXPECT_TRUE(nested->thisScrollRect == innerView_);
  EXPECT_TRUE(nested->anotherScrollRect == outerView_) << "the second view up the hierarchy";
  const float s30 = 20 * std::sin(0.5235988f), c30 = 20 * std::cos(0.5235988f);
  const struct {
    const char* what;
    engine::Vec2 delta;
    bool innerOn, outerOn;
  } cases[] = {
      {"30 degrees from vertical", {s30, c30}, true, false},
      {"60 degrees from vertical", {c30, s30}, false, true},
      {"straight down", {0, -20}, true, false},
      {"exactly 45 degrees counts as vertical", {20, 20}, true, false},
      {"exactly 135 degrees counts as vertical", {20, -20}, true, false},
      {"no movement counts as vertical", {0, 0}, true, false},
      {"sideways", {-20, 0}, false, true},
  };
  for (const auto& c : cases) {
    engine::PointerEventData e;
    e.delta = c.delta;
    nested->OnBeginDrag(e);
    nested->OnDrag(e);
    EXPECT_EQ(innerView_->enabled(), c.innerOn) << c.what;
    EXPECT_EQ(outerView_->enabled(), c.outerOn) << c.what;
    nested->OnEndDrag(e);
    EXPECT_TRUE(innerView_->enabled() && outerView_->enabled()) << "both again after release: " << c.what;
  }
  EXPECT_FLOAT_EQ(NestedScrollRect::AngleFromUp({1, 0}), 90);
  EXPECT_FLOAT_EQ(NestedScrollRect::AngleFromUp({0, -3}), 180);
}

TEST_F(NestedTest, NestedDragsThroughThePointerMoveOneViewPerStep) {
  MakeNest();
  inner_->AddComponent<NestedScrollRect>();
  // A mostly vertical drag over a row: after the first step only the inner list moves.
  Drag({{200, 200}, {200, 215}, {203, 245}, {206, 275}});
  EXPECT_FLOAT_EQ(Pos(innerContent_).y, 75);
  EXPECT_FLOAT_EQ(Pos(outerContent_).x, 0) << "the pager is horizontal: the first step moved it 0";
  // A mostly sideways one: the first step moves both (the last drag left both on), then only the pager.
  Drag({{200, 200}, {215, 200}, {245, 203}, {275, 206}});
  EXPECT_FLOAT_EQ(Pos(outerContent_).x, 75);
  EXPECT_FLOAT_EQ(Pos(innerContent_).y, 75) << "the vertical list ignored the sideways steps";
  EXPECT_TRUE(innerView_->enabled() && outerView_->enabled());

  // No outer view: the component changes nothing.
  auto lone = Box("lone", 500, 0, 100, 100);
  auto loneView = lone->AddComponent<engine::ScrollRect>();
  auto n = lone->AddComponent<NestedScrollRect>();
  EXPECT_FALSE(n->anotherScrollRect);
  engine::PointerEventData e;
  e.delta = {20, 0};
  n->OnBeginDrag(e);
  n->OnDrag(e);
  n->OnEndDrag(e);
  EXPECT_TRUE(loneView->enabled());
}

TEST_F(NestedTest, ScrollViewLayersDecidesFromOneFramesMovementAndKeepsTheDecision) {
  MakeNest();
  auto layers = inner_->AddComponent<ScrollViewLayers>();
  layers->parentScrollRect = outerView_;
  layers->isHorizontal = true;  // the outer view's axis
  EXPECT_TRUE(layers->shouldSendEvent);
  // Frame 1: press and start a sideways drag; the decision waits one frame.
  es_->Process(Down(200, 200));
  es_->Process(Move(215, 200));  // begins: passed on (the starting decision), oldPos taken
  EXPECT_TRUE(layers->isCheckEnd);
  EXPECT_FLOAT_EQ(layers->oldPos.x, 215);
  es_->Process(Move(245, 200));
  E().RunFrames(2);  // the wait of one frame's time
  EXPECT_TRUE(layers->shouldSendEvent) << "sideways, along the outer view";
  EXPECT_FALSE(innerView_->enabled()) << "the own view stays still while the outer one takes the drag";
  // Later turns within the same drag change nothing.
  es_->Process(Move(245, 320));
  E().RunFrames(3);
  EXPECT_TRUE(layers->shouldSendEvent);
  es_->Process(Up(245, 320));
  EXPECT_FLOAT_EQ(Pos(outerContent_).x, 45) << "the pager got every step";
  EXPECT_FLOAT_EQ(Pos(innerContent_).y, 0);

  // The next drag starts with that decision, then turns it over: vertical.
  es_->Process(Down(200, 200));
  es_->Process(Move(200, 215));
  es_->Process(Move(201, 260));
  E().RunFrames(2);
  EXPECT_FALSE(layers->shouldSendEvent);
  EXPECT_TRUE(innerView_->enabled());
  es_->Process(Move(201, 300));
  es_->Process(Up(201, 300));
  EXPECT_FLOAT_EQ(Pos(innerContent_).y, 40) << "only the steps after the decision";
  EXPECT_FLOAT_EQ(Pos(outerContent_).x, 46) << "the pager had the steps before it";

  // From a script: the settings and the entry points.
  SetGlobal("layers", layers);
  ASSERT_TRUE(lua_->DoString("assert(layers.isHorizontal == true) layers.isHorizontal = false "
                             "assert(layers.parentScrollRect ~= nil) "
                             "layers:OnBeginDrag(Engine.EventSystems.PointerEventData.New())"));
  EXPECT_FALSE(layers->isHorizontal);
  EXPECT_FALSE(layers->isCheckEnd);
}

}  // namespace
