// The ping probe against this machine, and the failures it reports as -1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/net/Ping.h"

namespace {

// Waits for the probe's own thread to finish (a guard, not a timing: loopback answers at once).
bool WaitDone(const engine::Ping& p) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!p.isDone() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
  return p.isDone();
}

TEST(PingTest, LoopbackAnswersWithAMeasuredTime) {
  auto ping = engine::Ping::Start("127.0.0.1");
  EXPECT_EQ(ping->ip(), "127.0.0.1");
  ASSERT_TRUE(WaitDone(*ping));
  EXPECT_GE(ping->time(), 0);
  EXPECT_LT(ping->time(), 10000);
  EXPECT_TRUE(ping->method() == "icmp" || ping->method() == "tcp") << ping->method();
}

TEST(PingTest, AddressesThatAreNotDottedQuadsFailAtOnce) {
  for (const char* address : {"", "localhost", "256.1.1.1", "1.2.3", "::1", "127.0.0.1; rm -rf /"}) {
    SCOPED_TRACE(address);
    auto ping = engine::Ping::Start(address);
    ASSERT_TRUE(WaitDone(*ping));
    EXPECT_EQ(ping->time(), -1);
    EXPECT_EQ(ping->method(), "");
  }
}

TEST(PingTest, DestroyingAProbeStopsIt) {
  auto ping = engine::Ping::Start("127.0.0.1");
  ping->Destroy();
  EXPECT_TRUE(ping->isDone());
  EXPECT_FALSE(ping);
}

}  // namespace
