// Pointer sequences on the simulated clock through the event system into the forwarding components.
#include <functional>

#include "ForwardingFixture.h"
#include "ui/ClickHelper.h"
#include "ui/EventPenetrate.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/UILongPressButton.h"

namespace {

using namespace ui_forwarding_test;
using engine::PointerAction;

// Timed pointer steps are fed through the event system to a UI object, and the words its callbacks
// log are compared with one space-separated string. The With helpers of SequenceTest attach a
// component and route its callbacks into the fixture's call log, which Calls reads back. Play
// moves the simulated clock and delivers the steps. Table runs its rows on one fixture, so each
// row has to clear what the one before left behind, while the last test watches the firing times
// of a repeating trigger.
struct Step {
  double at;  // engine seconds
  PointerAction::Kind kind;
  float x, y;
};
constexpr auto kDown = PointerAction::Kind::Down;
constexpr auto kMove = PointerAction::Kind::Move;
constexpr auto kUp = PointerAction::Kind::Up;

class SequenceTest : public ForwardingTest {
 public:
  // Steps must be in ascending time, since the clock is run up to each step before its event is
  // delivered. Frames between two steps therefore still see the earlier pointer state, which is
  // what lets a hold build up.
  void Play(const std::vector<Step>& steps, double until) {
    for (const auto& s : steps) {
      RunUntilTime(s.at);
      es_->Process({s.kind, {s.x, s.y}});
    }
    // Frames keep running after the last step, so a callback that comes late, or should not come
    // at all, is in the log before the check.
    RunUntilTime(until);
  }

  // The object under test, "btn" at 0..100, with the component each row asks for.
  void WithClickHelper(const Ptr<engine::GameObject>& go) {
    auto h = go->AddComponent<AppFramework::ClickHelper>();
    h->AddEvents(Note("click"), Note("down"), Note("up"));
  }
  void WithLongPressButton(const Ptr<engine::GameObject>& go, float delay) {
    auto b = go->AddComponent<AppFramework::UILongPressButton>();
    b->longPressDelay = delay;
    auto bind = [this](engine::Event<>& e, const char* word) {
      // Copies of the listener share this one function reference through the shared pointer.
      auto f = std::make_shared<luab::FunctionRef>(Note(word));
      e.AddListener([f] { f->Call(); });
    };
    bind(*b->onLongPress, "long");
    bind(*b->onRelease, "release");
    bind(*b->onClick, "click");
  }
  void WithTrigger(const Ptr<engine::GameObject>& go, bool many) {
    auto t = go->AddComponent<AppFramework::LongPressEventTrigger>();
    t->isManyTime = many;
    auto f = std::make_shared<luab::FunctionRef>(Note("pass", true));
    // The listener is stored in an event that the trigger holds, so a strong pointer here would
    // form a cycle and keep the trigger alive.
    std::weak_ptr<AppFramework::LongPressEventTrigger> weak = t.shared();
    std::string name = go->name();
    t->onLoingPass->AddListener([f, weak, name] {
      // The flag is read at the moment of firing, so the log tells a firing during the hold (true)
      // from the one at the release (false).
      if (auto s = weak.lock()) f->Call(name, s->isShowPanel);
    });
  }
  void WithListener(const Ptr<engine::GameObject>& go) {
    auto l = AppFramework::LuaEventTriggerListener::LuaGet(go);
    l->onLuaDown = Note("down");
    l->onLuaUp = Note("up");
    l->onLuaClick = Note("click");
    l->onLuaBeginDrag = Note("begin");
    l->onLuaDrag = Note("drag");
    l->onLuaEndDrag = Note("end");
  }
};

TEST_F(SequenceTest, Table) {
  struct Row {
    const char* name;
    std::function<void(SequenceTest&, const Ptr<engine::GameObject>&)> setup;
    std::vector<Step> steps;
    double until;
    const char* expected;
  };
  auto clickHelper = [](SequenceTest& t, const Ptr<engine::GameObject>& g) { t.WithClickHelper(g); };
  auto longButton = [](SequenceTest& t, const Ptr<engine::GameObject>& g) { t.WithLongPressButton(g, 0.5f); };
  auto trigger = [](SequenceTest& t, const Ptr<engine::GameObject>& g) { t.WithTrigger(g, false); };
  auto penetrate = [](SequenceTest& t, const Ptr<engine::GameObject>& g) {
    t.WithListener(g);
    // The cover fills the same square as btn and logs nothing itself, so the words expected in
    // these rows come from the listener on btn.
    t.Box("cover", 0, 0, 100, 100)->AddComponent<AppFramework::EventPenetrate>();
  };
  auto twoPenetrates = [](SequenceTest& t, const Ptr<engine::GameObject>& g) {
    t.WithListener(g);
    t.Box("cover1", 0, 0, 100, 100)->AddComponent<AppFramework::EventPenetrate>();
    t.Box("cover2", 0, 0, 100, 100)->AddComponent<AppFramework::EventPenetrate>();
  };
  // With a delay of 0.5, down at 0.1 and up at 0.4 is a hold of 0.3 and ends in a click. Up at 0.7
  // is a hold of 0.6, so the long press takes the place of the click.
  const Row rows[] = {
      {"tap on a click helper", clickHelper, {{0.1, kDown, 50, 50}, {0.2, kUp, 50, 50}}, 0.3, "down up click"},
      {"click helper released elsewhere", clickHelper, {{0.1, kDown, 50, 50}, {0.2, kUp, 500, 50}}, 0.3, "down up"},
      {"long-press button held 0.3 s of 0.5", longButton, {{0.1, kDown, 50, 50}, {0.4, kUp, 50, 50}}, 1.0,
       "release click"},
      {"long-press button held 0.6 s of 0.5", longButton, {{0.1, kDown, 50, 50}, {0.7, kUp, 50, 50}}, 1.0,
       "long release"},
      {"long-press button held 2 s fires once", longButton, {{0.1, kDown, 50, 50}, {2.1, kUp, 50, 50}}, 2.5,
       "long release"},
      {"leaving the long-press button cancels it",
       longButton,
       {{0.1, kDown, 50, 50}, {0.3, kMove, 500, 50}, {1.5, kUp, 500, 50}},
       2.0,
       "release"},
      {"trigger tap", trigger, {{0.1, kDown, 50, 50}, {0.3, kUp, 50, 50}}, 1.0, "pass:btn:false"},
      {"trigger held 1.5 s without repeat", trigger, {{0.1, kDown, 50, 50}, {1.6, kUp, 50, 50}}, 2.0,
       "pass:btn:true pass:btn:false"},
      {"trigger left while held", trigger, {{0.1, kDown, 50, 50}, {1.3, kMove, 500, 50}, {1.6, kUp, 500, 50}}, 2.0,
       "pass:btn:true pass:btn:false"},
      {"tap through a pass-on object", penetrate, {{0.1, kDown, 50, 50}, {0.2, kUp, 50, 50}}, 0.3, "down up click"},
      {"drag then click through a pass-on object",
       penetrate,
       {{0.1, kDown, 50, 50}, {0.2, kMove, 80, 50}, {0.3, kUp, 80, 50}},
       0.4,
       "down begin drag up end end"},
      {"two overlapping pass-on objects end", twoPenetrates, {{0.1, kDown, 50, 50}, {0.2, kUp, 50, 50}}, 0.3,
       "down up click"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (auto& ch : canvas_->children()) E().DestroyImmediate(ch);
    // This point lies outside the boxes, so no row starts with the pointer over its button. The
    // log is cleared afterwards, which discards anything the clean-up caused.
    es_->Process({kMove, {2000, 2000}});
    ClearCalls();
    auto btn = Box("btn", 0, 0, 100, 100);
    row.setup(*this, btn);
    const double start = E().time();
    std::vector<Step> steps = row.steps;
    // The clock runs on from row to row, so the times in a row are offsets. If a row starts at
    // 0.3, its step at 0.1 is played at 0.4.
    for (auto& s : steps) s.at += start;
    Play(steps, start + row.until);
    EXPECT_EQ(Calls(), row.expected);
  }
}

TEST_F(SequenceTest, ARepeatingTriggerFiresAtMostOnceAFrameAtIntervalsAboveItsMinimum) {
  auto btn = Box("btn", 0, 0, 100, 100);
  WithTrigger(btn, true);
  auto trigger = btn->GetComponent<AppFramework::LongPressEventTrigger>();
  std::vector<double> times;
  // A second listener on the same event records the engine time of each firing next to the words
  // in the log.
  trigger->onLoingPass->AddListener([&] { times.push_back(E().time()); });
  Play({{0.1, kDown, 50, 50}, {1.6, kUp, 50, 50}}, 2.0);
  // One firing after a second held, repeats until the release, one at the release.
  ASSERT_GE(times.size(), 4u);
  EXPECT_GT(times[0] - 0.1, 1.0);
  // The last interval is left out because the final firing is set by the release and may follow a
  // repeat at any distance.
  for (size_t i = 1; i + 1 < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.05) << i;
  const std::string calls = Calls();
  // The log must end with the false entry. With the next check, which finds the same entry from
  // the front, it is also the only one.
  EXPECT_EQ(calls.rfind("pass:btn:false"), calls.size() - std::string("pass:btn:false").size());
  EXPECT_EQ(calls.find("pass:btn:false"), calls.rfind("pass:btn:false")) << "false only at the release";
}

}  // namespace
