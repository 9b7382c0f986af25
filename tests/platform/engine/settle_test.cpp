// The manual clock and work on other threads: a frame's time does not advance while background work
// the test started is under way, however long that work takes in real time.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using SettleTest = EngineTest;

// A worker that finishes only once the main thread is inside Step: without the wait, Step returns
// first and the frame's time passes with the job still running.
TEST_F(SettleTest, AFrameWaitsForTheJobsUnderWay) {
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    std::mutex m;
    std::condition_variable cv;
    bool stepping = false;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) {
      threads.emplace_back([&, job = BeginBackgroundJob()]() mutable {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return stepping; });
        ++finished;
        job.End();
      });
    }
    EXPECT_EQ(E().background().running(), static_cast<size_t>(jobs));
    double before = E().time();
    {
      std::lock_guard<std::mutex> lock(m);
      stepping = true;
    }
    cv.notify_all();
    E().Step();
    EXPECT_EQ(finished.load(), jobs) << "the frame's time advanced before the work ended";
    EXPECT_GT(E().time(), before);
    EXPECT_EQ(E().background().running(), 0u);
    for (auto& t : threads) t.join();
  }
}

TEST_F(SettleTest, JobsEndOnceWhateverTheWay) {
  auto a = BeginBackgroundJob();
  auto b = BeginBackgroundJob();
  EXPECT_EQ(E().background().running(), 2u);
  BackgroundWork::Job moved = std::move(a);
  a.End();  // moved from: nothing to end
  EXPECT_EQ(E().background().running(), 2u);
  moved.End();
  moved.End();
  EXPECT_EQ(E().background().running(), 1u);
  b = BackgroundWork::Job();  // assigning over a job ends it
  EXPECT_EQ(E().background().running(), 0u);
  E().Step();  // nothing under way: returns at once
}

TEST(SettleWithoutEngine, AJobOutsideAnEngineCountsNowhere) {
  ASSERT_EQ(Engine::TryCurrent(), nullptr);
  auto job = BeginBackgroundJob();
  job.End();
}

}  // namespace
