// The pointer driver and the selection: which receivers get which events, in which order.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "support/EngineFixture.h"

namespace {

using namespace ui_test;

// Pointer actions go to the event system, receivers on the boxes append "name:Event" entries to
// log_, and the tests compare the joined log, so both the events and their order count. The
// recorders hold a pointer to log_, so a test clears it between steps and keeps the same vector
// throughout.
class PointerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas_ = MakeCanvas();
  }
  // Process handles an action at once, without running a frame. Feed, used in the queue test,
  // waits for the next frame instead.
  void Play(const std::vector<engine::PointerAction>& actions) {
    for (auto& a : actions) es_->Process(a);
  }
  Ptr<engine::EventSystem> es_;
  Ptr<engine::GameObject> canvas_;
  std::vector<std::string> log_;
};

// All cases share one event system. A move of 9 units (50 to 59) still counts as a tap, while one
// of 20 (10 to 30) begins a drag and sends BeginDrag and the first Drag from that same action. On
// release the order is Up, Click if the object is the same, Drop, then EndDrag.
TEST_F(PointerTest, Sequences) {
  struct Case {
    const char* name;
    std::vector<engine::PointerAction> actions;
    const char* expected;
  };
  // a: 0..100 with every receiver; b: 200..300 with every receiver.
  const Case cases[] = {
      {"tap", {Down(50, 50), Up(50, 50)}, "a:Enter a:Select a:Down a:Up a:Click"},
      {"released over another object: no click",
       {Down(50, 50), Up(250, 50)},
       "a:Enter a:Select a:Down a:Exit b:Enter a:Up"},
      {"moved less than the threshold: no drag", {Down(50, 50), Move(59, 50), Up(59, 50)},
       "a:Enter a:Select a:Down a:Up a:Click"},
      {"drag then release on the same object",
       {Down(10, 10), Move(30, 10), Move(40, 10), Up(40, 10)},
       "a:Enter a:Select a:Down a:BeginDrag a:Drag a:Drag a:Up a:Click a:Drop a:EndDrag"},
      {"drag onto another object",
       {Down(50, 50), Move(250, 50), Up(250, 50)},
       "a:Enter a:Select a:Down a:Exit b:Enter a:BeginDrag a:Drag a:Up b:Drop a:EndDrag"},
      {"hovering without a press", {Move(50, 50), Move(250, 50), Move(500, 500)}, "a:Enter a:Exit b:Enter b:Exit"},
      {"pressing empty space clears nothing it did not select", {Down(500, 500), Up(500, 500)}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& ch : canvas_->children()) E().DestroyImmediate(ch);
    // The point is outside both boxes, so no hover is carried over from the previous case and each
    // first touch sends Enter again.
    es_->Process(Move(1000, 1000));
    // Selecting an object that is already selected sends nothing, so the selection is emptied to
    // make the next press report Select.
    es_->SetSelectedGameObject({});
    Box(canvas_, "a", 0, 0, 100, 100)->AddComponent<Recorder>(&log_);
    Box(canvas_, "b", 200, 0, 100, 100)->AddComponent<Recorder>(&log_);
    // Clearing comes after the reset and the new boxes, so only the case's own actions are
    // compared.
    log_.clear();
    Play(c.actions);
    EXPECT_EQ(Join(log_), c.expected);
  }
}

TEST_F(PointerTest, DownGoesUpTheHierarchyAndEnterExitStopsAtTheCommonAncestor) {
  auto panel = Box(canvas_, "panel", 0, 0, 400, 400);
  panel->AddComponent<Recorder>(&log_);
  auto left = Box(panel, "left", 0, 0, 100, 100, false);  // no graphic: the panel's image is hit there
  auto icon = Box(left, "icon", 0, 0, 50, 50);
  auto right = Box(panel, "right", 200, 0, 100, 100);
  right->AddComponent<Recorder>(&log_);
  Play({Move(25, 25)});
  EXPECT_EQ(Join(log_), "panel:Enter");  // icon and left have no receivers of their own
  log_.clear();
  Play({Down(25, 25), Up(25, 25)});
  EXPECT_EQ(Join(log_), "panel:Select panel:Down panel:Up panel:Click");
  log_.clear();
  // The point is over right, which lies inside panel. Panel is the common ancestor of icon and
  // right, so it gets neither Exit nor a second Enter.
  Play({Move(250, 50)});
  EXPECT_EQ(Join(log_), "right:Enter") << "the panel stays entered";
  log_.clear();
  Play({Move(1000, 1000)});
  // Exits run from the innermost object outwards.
  EXPECT_EQ(Join(log_), "right:Exit panel:Exit");
  (void)icon;
}

// The press belongs to item but the drag belongs to list. When the 30-unit move starts the drag,
// item gets its Up right after BeginDrag, before the release, and no Click follows even though the
// pointer is still over item.
TEST_F(PointerTest, ADragReceiverAboveThePressCancelsTheClick) {
  auto list = Box(canvas_, "list", 0, 0, 400, 400);
  list->AddComponent<Recorder>(&log_);
  Box(list, "item", 0, 0, 100, 100)->AddComponent<PressRecorder>(&log_);
  Play({Down(50, 50), Move(50, 80), Up(50, 80)});
  EXPECT_EQ(Join(log_), "list:Enter list:Select item:Down list:BeginDrag item:Up list:Drag list:Drop list:EndDrag");
}

TEST_F(PointerTest, QueuedActionsRunInTheFrameAndTheSelectionIsUpdatedEachFrame) {
  auto a = Box(canvas_, "a", 0, 0, 100, 100);
  a->AddComponent<Recorder>(&log_, true);
  es_->Feed(Down(50, 50));
  es_->Feed(Up(50, 50));
  EXPECT_TRUE(log_.empty());
  E().RunFrames(1);
  // Both queued actions run in one frame, and the selection is updated after them, so an object
  // selected in this frame already gets UpdateSelected.
  EXPECT_EQ(Join(log_), "a:Enter a:Select a:Down a:Up a:Click a:UpdateSelected");
  log_.clear();
  E().RunFrames(2);
  EXPECT_EQ(Join(log_), "a:UpdateSelected a:UpdateSelected");
  log_.clear();
  // A move vector is reduced to one direction by its larger axis: {-1, 0.2} gives 0 (left) and {0,
  // -3} gives 3 (down). These calls reach the selected object at once, without a frame.
  es_->SendMove({-1, 0.2f});
  es_->SendMove({0, -3});
  es_->SendSubmit();
  es_->SendCancel();
  EXPECT_EQ(Join(log_), "a:Move0 a:Move3 a:Submit a:Cancel");
  log_.clear();
  auto b = Box(canvas_, "b", 200, 0, 100, 100);
  b->AddComponent<Recorder>(&log_);
  es_->SetSelectedGameObject(b);
  // Repeating the selection adds nothing to the log. In a real change the old object's Deselect
  // comes before the new one's Select.
  es_->SetSelectedGameObject(b);
  EXPECT_EQ(Join(log_), "a:Deselect b:Select");
  EXPECT_TRUE(es_->currentSelectedGameObject() == b);
}

TEST_F(PointerTest, ScrollGoesToTheNearestScrollReceiverUnderThePointer) {
  auto list = Box(canvas_, "list", 0, 0, 400, 400);
  list->AddComponent<Recorder>(&log_);
  Box(list, "item", 0, 0, 100, 100)->AddComponent<PressRecorder>(&log_);
  // The scroll action also updates the hover, so Enter precedes Scroll.
  es_->Process({engine::PointerAction::Kind::Scroll, {50, 50}, {0, 1}});
  EXPECT_EQ(Join(log_), "list:Enter list:Scroll");
}

TEST_F(PointerTest, TheEventSystemOfTheLastEnabledOneIsCurrent) {
  EXPECT_TRUE(engine::EventSystem::current() == es_);
  auto second = engine::GameObject::Create("second")->AddComponent<engine::EventSystem>();
  EXPECT_TRUE(engine::EventSystem::current() == second);
  second->set_enabled(false);
  EXPECT_TRUE(engine::EventSystem::current() == es_);
  es_->gameObject()->Destroy();
  // Once the destruction has gone through, no system is current: the second one still exists but
  // is disabled.
  E().RunFrames(1);
  EXPECT_FALSE(engine::EventSystem::current());
}

TEST_F(PointerTest, TheDriverTracksThePointerForScripts) {
  Play({Move(12, 34)});
  EXPECT_EQ(engine::Input::mousePosition(), (engine::Vec3{12, 34, 0}));
  // This is the first pointer action, so the delta is measured from the origin and equals the
  // position.
  EXPECT_EQ(es_->pointer().delta, (engine::Vec2{12, 34}));
}

}  // namespace
