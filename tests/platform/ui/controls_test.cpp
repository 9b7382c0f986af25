// Controls through the pointer driver, engine events, and copies of scene objects.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ui/Controls.h"
#include "support/EngineFixture.h"

namespace {

using namespace ui_test;

// Feeds pointer actions and setter calls to UI controls and checks what their listeners wrote
// down, then does the same for bare events and copied objects. Each test gets its own event system
// and canvas from SetUp. No frame is stepped between an action and its check, so listeners have to
// be called within the call that causes the change.
class ControlsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so what it prepares exists before objects are created.
    EngineTest::SetUp();
    es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas_ = MakeCanvas();
  }
  // Press and release at the same point with no move between them, so it cannot turn into a drag.
  void Tap(float x, float y) {
    es_->Process(Down(x, y));
    es_->Process(Up(x, y));
  }
  Ptr<engine::EventSystem> es_;
  Ptr<engine::GameObject> canvas_;
};

TEST_F(ControlsTest, ButtonAndToggleAnswerTapsAndSubmit) {
  int clicks = 0;
  std::vector<bool> changes;
  auto button = Box(canvas_, "button", 0, 0, 100, 100)->AddComponent<engine::Button>();
  button->AddListener([&] { ++clicks; });
  auto toggle = Box(canvas_, "toggle", 200, 0, 100, 100)->AddComponent<engine::Toggle>();
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  // x = 50 hits the button and x = 250 the toggle. Two taps and the submit flip the toggle on, off
  // and on again.
  Tap(50, 50);
  Tap(250, 50);
  Tap(250, 50);
  es_->SendSubmit();  // the toggle is selected
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  toggle->set_isOn(true);  // no change, no event
  EXPECT_EQ(changes.size(), 3u);
  button->interactable = false;
  Tap(50, 50);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, SliderFollowsThePointerAlongItsRect) {
  auto slider = Box(canvas_, "slider", 100, 0, 200, 20)->AddComponent<engine::Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The slider spans x 100 to 300 for values 0 to 10: 150 gives 50 / 200 * 10 = 2.5 and 152 gives
  // 2.6. 400 lies past the end and is held at 10. The release adds no value.
  es_->Process(Down(150, 10));
  es_->Process(Move(152, 10));  // the slider drags at once, without a threshold
  es_->Process(Move(400, 10));
  es_->Process(Up(400, 10));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(values[0], 2.5f);
  EXPECT_FLOAT_EQ(values[1], 2.6f);
  EXPECT_FLOAT_EQ(values[2], 10.f);
}

TEST_F(ControlsTest, DropdownInputFieldAndScrollViewReportChanges) {
  auto dropdown = Box(canvas_, "dropdown", 0, 0, 10, 10)->AddComponent<engine::Dropdown>();
  dropdown->options = {"a", "b", "c"};
  std::vector<int> picked;
  dropdown->onValueChanged.AddListener([&](int i) { picked.push_back(i); });
  dropdown->set_value(2);
  dropdown->set_value(7);  // clamped to 2: no change
  // Clamped to 0, which differs from 2 and so is reported.
  dropdown->set_value(-1);
  EXPECT_EQ(picked, (std::vector<int>{2, 0}));

  auto input = Box(canvas_, "input", 0, 0, 10, 10)->AddComponent<engine::InputField>();
  input->characterLimit = 3;
  std::vector<std::string> texts;
  input->onValueChanged.AddListener([&](const std::string& t) { texts.push_back(t); });
  input->set_text("abcdef");
  // The first text was cut to "abc" by the limit, so this is no change and no event.
  input->set_text("abc");
  EXPECT_EQ(texts, (std::vector<std::string>{"abc"}));

  auto view = Box(canvas_, "view", 0, 100, 100, 100);
  auto scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  // The content is 400 high in a view of 100, so it can travel 300. At y = -300 its top edge meets
  // the view's top, which is position 1.
  scroll->content = Box(view, "content", 0, -300, 100, 400);
  std::vector<engine::Vec2> positions;
  scroll->onValueChanged.AddListener([&](engine::Vec2 p) { positions.push_back(p); });
  EXPECT_EQ(scroll->normalizedPosition().y, 1.f);
  es_->Process(Down(50, 150));
  // The content goes from y = -300 to -150, half of its travel, hence 0.5. The sideways 10 pixels
  // must have no effect because horizontal is off.
  es_->Process(Move(60, 300));  // dragging up by 150 moves the content up: towards its top edge
  es_->Process(Up(60, 300));
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_FLOAT_EQ(positions[0].y, 0.5f);
  EXPECT_FLOAT_EQ(scroll->content->GetComponent<engine::RectTransform>()->anchoredPosition.x, 0.f);
}

TEST_F(ControlsTest, EventsCallTheListenersTheyStartedWith) {
  engine::Event<> e;
  std::vector<int> calls;
  e.AddListener([&] {
    calls.push_back(1);
    e.AddListener([&] { calls.push_back(3); });
  });
  e.AddListener([&] {
    calls.push_back(2);
    e.RemoveAllListeners();
  });
  // Both listeners change the list while it is being called. The one added on the way does not run
  // in this round, the second still runs, and the removal also takes the newly added one.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(e.listenerCount(), 0u);
}

TEST_F(ControlsTest, CopiesKeepTheTreeAndTheSettingsButNotTheListeners) {
  auto original = Box(canvas_, "item", 10, 20, 30, 40);
  original->AddComponent<engine::Button>()->AddListener([] {});
  auto label = Box(original, "label", 0, 0, 5, 5, false);
  label->AddComponent<engine::Text>()->text = "hi";
  // Switched off so that the copy has a state other than the default to carry over.
  label->SetActive(false);
  // A component type local to this test: the copy is made without it, and the log must say so.
  struct Custom : engine::Component {};
  original->AddComponent<Custom>();

  auto copy = engine::Instantiate(original, canvas_);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "item");
  EXPECT_TRUE(copy->parent() == canvas_);
  EXPECT_EQ(copy->GetComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{30, 40}));
  EXPECT_EQ(copy->GetComponent<engine::Button>()->listenerCount(), 0u);
  auto copiedLabel = copy->FindChild("label");
  ASSERT_TRUE(copiedLabel);
  EXPECT_FALSE(copiedLabel->activeSelf());
  EXPECT_EQ(copiedLabel->GetComponent<engine::Text>()->text, "hi");
  EXPECT_FALSE(copy->GetComponent<Custom>());
  EXPECT_TRUE(log_.Contains("is not copied"));
  // An empty handle gives an empty result.
  EXPECT_FALSE(engine::Instantiate({}, canvas_));
}

}  // namespace
