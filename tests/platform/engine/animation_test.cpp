// Animation stand-ins: a clip's timed events reach the object's methods by name, once per play; the
// skeletal animation state raises its track events in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Checks the two kinds of animation against lists of strings that the callbacks append to, so both
// the order and the number of events are compared. The Animator test runs on the engine clock in
// fixed steps of 0.125, which binary floating point holds exactly, so frames land on the event
// times 0.5 and 1.0. The AnimationState test needs no frames and moves time by calling Update
// itself.
class AnimationTest : public testing_support::EngineTest {
 protected:
  void EngineStarted() override { E().set_manualFrameStep(0.125); }
};

TEST_F(AnimationTest, ClipEventsReachTheirMethodsOncePerPlay) {
  auto go = GameObject::Create("actor");
  auto animator = go->AddComponent<Animator>();
  std::vector<std::string> got;
  auto receiver = go->AddComponent<Component>();
  receiver->OnMessageMethod("Hit", [&](const std::string& arg) { got.push_back("hit" + arg); });
  receiver->OnMessageMethod("Start", [&](const std::string& arg) { got.push_back("start" + arg); });
  animator->length = 1;
  animator->loop = true;
  animator->events = {{"Start", 0, 0}, {"Hit", 3, 0.5f}, {"Hit", 4, 1.0f}};
  animator->Play();
  // The event at time 0 is raised inside Play, before any frame has run.
  EXPECT_EQ(got, (std::vector<std::string>{"start0"}));
  E().RunFor(0.5);
  EXPECT_EQ(got, (std::vector<std::string>{"start0", "hit3"}));
  E().RunFor(0.75);  // past the end: the last event, then the next play's first ones
  EXPECT_EQ(got, (std::vector<std::string>{"start0", "hit3", "hit4", "start0"}));
  animator->loop = false;
  E().RunFor(1);
  // This play was 0.25 in when looping was switched off. One more second carries it over 0.5 and
  // 1.0, adding hit3 and hit4 to the four entries, and then it stops.
  EXPECT_EQ(got.size(), 6u);
  EXPECT_FALSE(animator->playing());
  E().RunFor(1);
  EXPECT_EQ(got.size(), 6u);
}

TEST_F(AnimationTest, TrackEventsInOrder) {
  auto data = std::make_shared<SkeletonData>();
  data->AddAnimation("walk", 0.5f);
  data->AddAnimation("jump", 0.25f);
  AnimationState state(data);
  std::vector<std::string> got;
  auto note = [&](const char* what) {
    // The returned listener outlives this call, so it copies the pointer what and refers to got,
    // which lives in the test body.
    return [&got, what](TrackEntryPtr e) { got.push_back(std::string(what) + ":" + e->animation->name); };
  };
  state.Start.AddListener(note("start"));
  state.Interrupt.AddListener(note("interrupt"));
  state.End.AddListener(note("end"));
  state.Dispose.AddListener(note("dispose"));
  state.Complete.AddListener(note("complete"));
  // No listener hears of the refused name: the list compared below begins with start:walk.
  EXPECT_FALSE(state.SetAnimation(0, "fly", false)) << "no such animation";
  ASSERT_TRUE(state.SetAnimation(0, "walk", true));
  state.Update(1.25f);
  // A loop of 0.5 advanced by 1.25 passes its end at 0.5 and 1.0, hence two completes.
  EXPECT_EQ(got, (std::vector<std::string>{"start:walk", "complete:walk", "complete:walk"}));
  got.clear();
  state.SetAnimation(0, "jump", false);
  state.Update(0.3f);
  EXPECT_EQ(got, (std::vector<std::string>{"interrupt:walk", "end:walk", "dispose:walk", "start:jump", "complete:jump",
                                           "end:jump", "dispose:jump"}));
  EXPECT_EQ(state.trackCount(), 0);
  // Listeners belong to the state, not to a track, so they remain after the last track has ended.
  EXPECT_EQ(state.listenerCount(), 5u);
  state.ClearListeners();
  EXPECT_EQ(state.listenerCount(), 0u);
}

}  // namespace
