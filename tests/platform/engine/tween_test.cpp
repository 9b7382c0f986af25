// Tweens: loops, rotation modes, sequences, kill by target, and what happens to their callbacks.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/engine/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Tests reach the engine through E() and move time only by running frames. Completion callbacks
// are built by Counting, which tracks both how often they ran and whether something still holds
// them.
class TweenTest : public testing_support::EngineTest {
 protected:
  void EngineStarted() override { E().set_manualFrameStep(0.125); }  // exact in binary: frames land on the ends
  // A callback holding a token, so a test can see whether the tween still holds it.
  std::function<void()> Counting(int& calls, std::weak_ptr<int>& held) {
    // Once this function returns, the lambda is the token's only owner, so held expires exactly
    // when the last copy of the callback is destroyed.
    auto token = std::make_shared<int>(0);
    held = token;
    // The counter is captured by reference, so it must outlive each tween that could still call
    // back.
    return [token, &calls] { ++calls; };
  }
};

TEST_F(TweenTest, LoopsRestartFromTheStartAndCompleteOnceAtTheEnd) {
  auto go = GameObject::Create("x");
  int calls = 0;
  std::weak_ptr<int> held;
  auto t = Tweens::LocalMove(go, {8, 0, 0}, 1.0);
  t->SetEase(Ease::Linear).SetLoops(2).OnComplete(Counting(calls, held));
  // Four frames of 0.125 s bring the first play to its middle: 8 * 0.5 = 4.
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(go->localPosition.x, 4);
  // The total is now 1.25 s. The first play ended at 1 s and the second began again from x = 0, so
  // 8 * 0.25 = 2.
  E().RunFor(0.75);
  EXPECT_FLOAT_EQ(go->localPosition.x, 2) << "second play, a quarter in";
  EXPECT_EQ(t->completedLoops(), 1);
  EXPECT_EQ(calls, 0);
  E().RunFor(0.75);
  EXPECT_FLOAT_EQ(go->localPosition.x, 8);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->IsComplete());
  // Frames after the end must not fire the completion again.
  E().RunFor(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, RotationModes) {
  // The columns half and end hold the z angle after 0.5 s and 1 s. For 350 to 10 in Fast mode the
  // difference of -340 wraps to +20, so the angle passes 360 and ends at 370; it isn't brought
  // back below 360. For 10 to -90 the difference of -100 is already the short way and is kept.
  const struct {
    float from, to;
    RotateMode mode;
    float half, end;
  } table[] = {
      {350, 10, RotateMode::Fast, 360, 370},           // the short way, through 360
      {350, 10, RotateMode::FastBeyond360, 180, 10},   // exactly as given: the long way back
      {0, 720, RotateMode::FastBeyond360, 360, 720},   // two full turns
      {0, 720, RotateMode::Fast, 0, 0},                // the nearest angle is where it stands
      {10, -90, RotateMode::Fast, -40, -90},
  };
  for (const auto& c : table) {
    auto go = GameObject::Create("r");
    go->localEulerAngles = {0, 0, c.from};
    Tweens::Rotate(go, {0, 0, c.to}, 1.0, c.mode)->SetEase(Ease::Linear);
    E().RunFor(0.5);
    EXPECT_FLOAT_EQ(go->localEulerAngles.z, c.half) << c.from << " -> " << c.to;
    E().RunFor(0.5);
    EXPECT_FLOAT_EQ(go->localEulerAngles.z, c.end) << c.from << " -> " << c.to;
  }
}

TEST_F(TweenTest, SequencePlaysItsTweensInTurnEachFromWhereTheLastEnded) {
  auto go = GameObject::Create("s");
  auto seq = Tweens::NewSequence();
  seq->SetTarget(go);
  // SetEase returns a reference for chaining, so shared_from_this gets back the owning pointer
  // that Append takes.
  for (Vec3 p : {Vec3{4, 0, 0}, Vec3{4, 4, 0}, Vec3{0, 4, 0}})
    seq->Append(Tweens::Move(go, p, 0.5)->SetEase(Ease::Linear).shared_from_this());
  int calls = 0;
  std::weak_ptr<int> held;
  seq->OnComplete(Counting(calls, held));
  EXPECT_DOUBLE_EQ(seq->duration(), 1.5);
  EXPECT_EQ(E().tweens().ActiveCount(), 1u) << "the moves belong to the sequence";
  // Half of the first move: x goes from 0 to 4 and stands at 2.
  E().RunFor(0.25);
  EXPECT_EQ(go->position(), (Vec3{2, 0, 0}));
  // At 0.75 s the second move is half done. It keeps x = 4 only because it starts where the first
  // one ended.
  E().RunFor(0.5);
  EXPECT_EQ(go->position(), (Vec3{4, 2, 0}));
  // 1.375 s is one frame short of the 1.5 s total, so the completion must still be waiting.
  E().RunFor(0.625);
  EXPECT_EQ(calls, 0);
  E().RunFor(0.125);
  EXPECT_EQ(go->position(), (Vec3{0, 4, 0}));
  EXPECT_EQ(calls, 1);

  // An empty sequence completes at its first frame.
  int emptyCalls = 0;
  std::weak_ptr<int> emptyHeld;
  Tweens::NewSequence()->OnComplete(Counting(emptyCalls, emptyHeld));
  // One frame is needed even with no tweens inside, as completion is raised by the update and not
  // by NewSequence.
  E().Step();
  EXPECT_EQ(emptyCalls, 1);
}

TEST_F(TweenTest, KillingByTargetStopsOnlyThatTargetsTweensAndDropsTheirCallbacks) {
  auto a = GameObject::Create("a"), b = GameObject::Create("b");
  int aCalls = 0, bCalls = 0, seqCalls = 0;
  std::weak_ptr<int> aHeld, bHeld, seqHeld;
  auto ta = Tweens::Move(a, {1, 0, 0}, 1.0);
  ta->OnComplete(Counting(aCalls, aHeld));
  Tweens::Scale(b, {2, 2, 2}, 1.0)->OnComplete(Counting(bCalls, bHeld));
  auto seq = Tweens::NewSequence();
  seq->SetTarget(a);
  seq->Append(Tweens::Move(a, {5, 5, 5}, 1.0));
  seq->OnComplete(Counting(seqCalls, seqHeld));
  E().RunFor(0.5);
  // The count is two, the single move and the sequence. The move inside the sequence also targets
  // a but isn't counted by itself.
  EXPECT_EQ(E().tweens().KillTarget(a.get()), 2);
  EXPECT_TRUE(aHeld.expired()) << "a killed tween lets go of its callback";
  EXPECT_TRUE(seqHeld.expired());
  EXPECT_FALSE(bHeld.expired());
  // The move and the sequence both wrote this position, so the test compares with what it reads
  // here instead of a computed value.
  const Vec3 stopped = a->position();
  E().RunFor(1);
  EXPECT_EQ(a->position(), stopped);
  EXPECT_EQ(aCalls + seqCalls, 0);
  // The tween on b has run 1.5 s in all, past its length of 1 s, so it completed untouched by the
  // kill.
  EXPECT_EQ(bCalls, 1);
  // A killed tween is neither active nor complete; the second check tells it apart from one that
  // reached its end.
  EXPECT_FALSE(ta->IsActive());
  EXPECT_FALSE(ta->IsComplete());

  // A new tween on the same target runs normally.
  int again = 0;
  std::weak_ptr<int> againHeld;
  Tweens::Move(a, {0, 0, 0}, 0.5)->OnComplete(Counting(again, againHeld));
  E().RunFor(0.5);
  EXPECT_EQ(again, 1);
}

TEST_F(TweenTest, ReplacedCallbacksAreDroppedAndARestartCompletesAgain) {
  auto go = GameObject::Create("c");
  int first = 0, second = 0;
  std::weak_ptr<int> firstHeld, secondHeld;
  auto t = Tweens::Scale(go, {3, 3, 3}, 0.25);
  t->OnComplete(Counting(first, firstHeld));
  t->OnComplete(Counting(second, secondHeld));
  EXPECT_TRUE(firstHeld.expired());
  E().RunFor(0.25);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(secondHeld.expired()) << "a finished tween keeps its completion for a restart";
  // The scale goes back to its starting value, so the half-way check below is 1 plus the eased
  // part of 3 - 1 = 2.
  go->localScale = Vec3::One();
  t->Restart();
  E().RunFor(0.125);
  EXPECT_FLOAT_EQ(go->localScale.x, 1 + 2 * Evaluate(Tween::kDefaultEase, 0.5f)) << "from the first start again";
  E().RunFor(0.125);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(first, 0);
  // Only the kill gives up the callback here, because finishing twice did not.
  t->Kill();
  EXPECT_TRUE(secondHeld.expired());
}

TEST_F(TweenTest, ColourAndKillAll) {
  auto go = GameObject::Create("img");
  auto img = go->AddComponent<Image>();
  img->color = {1, 1, 1, 1};
  auto t = Tweens::Colour(img, {0, 0.5f, 1, 0}, 1.0);
  t->SetEase(Ease::Linear);
  E().RunFor(0.5);
  // Each channel is half way: red 1 to 0, green 1 to 0.5, alpha 1 to 0. These values are exact in
  // binary, so plain equality works.
  EXPECT_EQ(img->color, (Color{0.5f, 0.75f, 1, 0.5f}));
  std::weak_ptr<int> held;
  int calls = 0;
  // The callback is attached in mid-play, and KillAll must release it just like one set at the
  // start.
  t->OnComplete(Counting(calls, held));
  E().tweens().KillAll();
  EXPECT_TRUE(held.expired());
  E().RunFor(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(img->color.a, 0.5f);
}

}  // namespace
