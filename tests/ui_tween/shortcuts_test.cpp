// DoTWeenHelper from scripts: when each shortcut's function runs, and that stopping or finishing a
// tween lets go of it.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/engine/ui/Widgets.h"
#include "ScriptFixture.h"

namespace ui_tween_test {
namespace {

class Shortcuts : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    target_ = engine::GameObject::Create("target");
    target_->AddComponent<engine::Image>();
    luab::Push(L(), target_);
    lua_setglobal(L(), "target");
    Run("img = nil; V = Engine.Vector3.New");
    Run("note = function(word) return function() table.insert(calls, word) end end");
  }
  void TearDown() override {
    Run("target = nil; collectgarbage()");
    ScriptTest::TearDown();
  }
  engine::Ptr<engine::GameObject> target_;
};

// Every shortcut with a script function: called once at the end, then released; a stop before the
// end calls nothing and releases too.
TEST_F(Shortcuts, EachShortcutCallsItsFunctionOnceOrNeverWhenStopped) {
  const struct {
    const char* name;
    const char* start;  // starts a 1-second tween (or moves) that calls note('done')
  } table[] = {
      {"DoMove", "DoTWeenHelper.DoMove(target, V(1, 2, 3), 1, note('done'))"},
      {"DoMoves", "DoTWeenHelper.DoMoves(target, {V(1, 0, 0), V(2, 0, 0)}, 0.5, note('done'))"},
      {"DoLocalMove", "DoTWeenHelper.DoLocalMove(target, V(1, 2, 3), 1, note('done'), 1)"},
      {"DOScale", "DoTWeenHelper.DOScale(target, V(2, 2, 2), 1, note('done'))"},
      {"DoRotate", "DoTWeenHelper.DoRotate(target, V(0, 0, 90), 1, 1, note('done'))"},
  };
  for (const auto& c : table) {
    for (bool stop : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stop ? " stopped" : " finished"));
      Run("calls = {}; " + std::string(c.start));
      EXPECT_EQ(HeldRefs(), 1);
      E().RunFor(0.5);
      if (stop) Run("DoTWeenHelper.Stop(target)");
      E().RunFor(0.375);
      EXPECT_EQ(Calls(), "");
      E().RunFor(0.25);
      EXPECT_EQ(Calls(), stop ? "" : "done");
      E().RunFor(1);
      EXPECT_EQ(Calls(), stop ? "" : "done") << "called once";
      Run("collectgarbage()");
      EXPECT_EQ(HeldRefs(), 0);
    }
  }
}

TEST_F(Shortcuts, DoMovesTakesEachLegInTurnAndEndsOnce) {
  Run("DoTWeenHelper.DoMoves(target, {V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}, 0.5, note('end'))");
  E().RunFor(0.25);
  EXPECT_FLOAT_EQ(target_->position().x, 0.5f) << "linear";
  E().RunFor(0.5);
  EXPECT_EQ(target_->position(), (engine::Vec3{1, 0.5f, 0}));
  E().RunFor(0.625);
  EXPECT_EQ(Calls(), "");
  E().RunFor(0.125);
  EXPECT_EQ(target_->position(), (engine::Vec3{0, 1, 0}));
  EXPECT_EQ(Calls(), "end");

  // No points: an empty sequence, which completes at once.
  Run("calls = {}; DoTWeenHelper.DoMoves(target, {}, 0.5, note('empty'))");
  E().Step();
  EXPECT_EQ(Calls(), "empty");
}

TEST_F(Shortcuts, LocalMoveEaseByTypesAndRotateLoops) {
  auto child = engine::GameObject::Create("child", target_);
  target_->localPosition = {10, 0, 0};
  luab::Push(L(), child);
  lua_setglobal(L(), "child");
  Run("t0 = DoTWeenHelper.DoLocalMove(child, V(4, 0, 0), 1, nil, 0)");
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(child->localPosition.x, 3) << "default ease: three quarters at half time";
  EXPECT_EQ(Eval("t0.ease"), std::to_string(static_cast<int>(engine::Tween::kDefaultEase)));
  Run("DoTWeenHelper.Stop(child)");
  child->localPosition = {};
  Run("t1 = DoTWeenHelper.DoLocalMove(child, V(4, 0, 0), 1, nil, 1)");
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(child->localPosition.x, 2) << "types 1: linear";
  EXPECT_FLOAT_EQ(child->position().x, 12);
  E().RunFor(0.5);

  Run("calls = {}; r = DoTWeenHelper.DoRotate(child, V(0, 0, 720), 1, 2, note('turned'))");
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(child->localEulerAngles.z, 360) << "full turns";
  E().RunFor(1);
  EXPECT_FLOAT_EQ(child->localEulerAngles.z, 360) << "second loop from the start angles";
  EXPECT_EQ(Calls(), "");
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(child->localEulerAngles.z, 720);
  EXPECT_EQ(Calls(), "turned");
  EXPECT_EQ(Eval("r.completedLoops"), "2");
  Run("child = nil; t0 = nil; t1 = nil; r = nil");
}

TEST_F(Shortcuts, StopThenMoveAgainAndStopAll) {
  Run("DoTWeenHelper.DoMove(target, V(10, 0, 0), 1, note('first'))");
  E().RunFor(0.5);
  Run("DoTWeenHelper.Stop(target)");
  const float at = target_->position().x;
  E().RunFor(1);
  EXPECT_EQ(target_->position().x, at);
  EXPECT_EQ(HeldRefs(), 0);
  Run("DoTWeenHelper.DoMove(target, V(0, 0, 0), 0.5, note('second'))");
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "second");
  EXPECT_EQ(target_->position().x, 0);

  Run("calls = {}; img = target.gameObject");
  Run("DoTWeenHelper.DOScale(target, V(3, 3, 3), 1, note('scale'))");
  auto other = engine::GameObject::Create("other");
  other->AddComponent<engine::Image>();
  luab::Push(L(), other->GetComponent<engine::Image>());
  lua_setglobal(L(), "otherImage");
  Run("DoTWeenHelper.DoColor(otherImage, Engine.Color.New(0, 0, 0, 0), 1, note('colour'))");
  EXPECT_EQ(HeldRefs(), 2);
  Run("DoTWeenHelper.StopAll()");
  EXPECT_EQ(HeldRefs(), 0);
  E().RunFor(2);
  EXPECT_EQ(Calls(), "");
  Run("otherImage = nil; img = nil");
}

TEST_F(Shortcuts, ColourWithoutFunctionAndBadArguments) {
  auto img = target_->GetComponent<engine::Image>();
  luab::Push(L(), img);
  lua_setglobal(L(), "image");
  Run("t = DoTWeenHelper.DoColor(image, Engine.Color.New(0, 0, 1, 0.5), 0.5, nil)");
  EXPECT_EQ(HeldRefs(), 0);
  E().RunFor(0.5);
  EXPECT_EQ(img->color, (engine::Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(Eval("t:IsComplete()"), "true");
  EXPECT_FALSE(lua_->DoString("DoTWeenHelper.DoMove(nil, V(1, 1, 1), 1, nil)"));
  EXPECT_TRUE(log_.Contains("tween target is nil"));
  EXPECT_EQ(Eval("DoTWeenHelper.New() ~= nil"), "true");
  Run("t = nil; image = nil");
}

}  // namespace
}  // namespace ui_tween_test
