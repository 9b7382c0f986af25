// LuaHelper's ping codes, text checks, digests and quality levels.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "HelperFixture.h"
#include "platform/engine/Quality.h"
#include "platform/engine/bundle/Md5.h"

namespace luahelper_test {
namespace {

using AppFramework::LuaHelper;

// Waits in real time without running engine frames, for at most 20 seconds so that a lost reply
// cannot hang the test. Returns false if there is no probe or it did not finish.
bool WaitProbe() {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (LuaHelper::ping && !LuaHelper::ping->isDone() && std::chrono::steady_clock::now() < guard)
    std::this_thread::yield();
  return LuaHelper::ping && LuaHelper::ping->isDone();
}

// Follows one sequence through the special values: -100 before any probe, -101 without a network,
// 1000 when a probe is dropped. The steps build on each other's static state and engine time.
TEST_F(HelperTest, PingCodes) {
  EXPECT_EQ(Eval("LuaHelper.GetPingValue()"), "-100") << "before any probe";

  E().set_reachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(Run("LuaHelper.SendPing('127.0.0.1')"));
  EXPECT_EQ(Eval("LuaHelper.GetPingValue()"), "-101");
  EXPECT_EQ(Eval("LuaHelper.IsReach"), "false");
  EXPECT_FALSE(LuaHelper::ping);

  E().set_reachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  ASSERT_TRUE(Run("LuaHelper.SendPing('127.0.0.1')"));  // engine time 0: no discard yet
  // The flag is already true before the reply arrives, so it reflects the network state and not a
  // finished probe.
  EXPECT_EQ(Eval("LuaHelper.IsReach"), "true");
  ASSERT_TRUE(WaitProbe());
  const int measured = LuaHelper::ping->time();
  EXPECT_GE(measured, 0);
  EXPECT_EQ(Eval("LuaHelper.GetPingValue()"), std::to_string(measured));

  // Two seconds after the last discard the probe is dropped, 1000 is reported and a new one starts.
  E().RunFor(2.5);
  // This second handle to the old probe turns false once the probe is destroyed, which tells a
  // replaced probe from a reused one.
  auto before = LuaHelper::ping;
  // pingValue is copied in the same script as SendPing, because a later GetPingValue overwrites
  // the 1000 with the new measurement.
  ASSERT_TRUE(Run("LuaHelper.SendPing('127.0.0.1') pv = LuaHelper.pingValue"));
  EXPECT_EQ(Eval("pv"), "1000");
  EXPECT_FALSE(before) << "the old probe was destroyed";
  EXPECT_TRUE(LuaHelper::ping);
  // The two seconds now count from this moment, about 2.5 in engine time, and no longer from 0.
  EXPECT_FLOAT_EQ(LuaHelper::lastClearTime, static_cast<float>(E().time()));
  ASSERT_TRUE(WaitProbe());
  EXPECT_NE(Eval("LuaHelper.GetPingValue()"), "1000");

  // Changing IsReach drops the probe.
  ASSERT_TRUE(Run("LuaHelper.IsReach = false"));
  EXPECT_FALSE(LuaHelper::ping);
}

TEST_F(HelperTest, IsSpecialCharTable) {
  struct Row {
    const char* text;
    bool special;
  };
  // The accepted Chinese range runs from U+4E00 to U+9FA5, the two characters in the fourth row,
  // so U+9FA6 is the first one past it. An empty text has nothing special in it.
  const Row rows[] = {
      {"", false},           {"abcXYZ019", false},   {"中文", false},       {"一龥", false},
      {"a b", true},         {"a_b", true},          {"!", true},           {"\xe9\xbe\xa6", true},  // U+9FA6
      {"\xe3\x80\x80", true},  // ideographic space
      {"\xf0\xa0\x80\x80", true},  // U+20000, outside the range
      {"\xff", true},          // not UTF-8
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LuaHelper::IsSpecialChar(row.text), row.special);
  }
}

TEST_F(HelperTest, DigestsAndLengths) {
  EXPECT_EQ(Eval("LuaHelper.MD5Encrypt('')"), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Eval("LuaHelper.MD5Encrypt('中')"), engine::Md5Hex("中"));
  // Bytes are counted here, 1 + 3 = 4, while the JSON log line below counts characters and gives 2
  // for the same text.
  EXPECT_EQ(Eval("LuaHelper.GetStringByteLength('a中')"), "4");
  ASSERT_TRUE(Run("LuaHelper.OnJsonCallFunc('a中', function(d) got = d end)"));
  EXPECT_EQ(Eval("got"), "a中");
  EXPECT_TRUE(log_.Contains("OnJsonCallback data:>>a中 lenght:>>2"));
  // Lua turns the escapes into the bytes 0, 1 and 2, so a length of 3 shows that a zero byte does
  // not cut the data. A nil callback is accepted and its data still logged.
  ASSERT_TRUE(Run("LuaHelper.OnCallLuaFunc('\\0\\1\\2', function(d) gotBytes = #d end) LuaHelper.OnCallLuaFunc('xy', nil)"));
  EXPECT_EQ(Eval("gotBytes"), "3");
  EXPECT_TRUE(log_.Contains("OnCallLuaFunc length:>>3"));
  EXPECT_TRUE(log_.Contains("OnCallLuaFunc length:>>2"));
  // A failure in the callback reaches the calling script.
  EXPECT_NE(Eval("select(2, pcall(LuaHelper.OnJsonCallFunc, 'x', function() error('cb failed') end))").find("cb failed"),
            std::string::npos);
}

TEST_F(HelperTest, QualityLevelsOutsideOneToThreeChangeNothing) {
  auto& q = E().quality();
  // Gathers the settings into one vector, so a single comparison covers them all.
  const auto snapshot = [&q] {
    return std::vector<int>{q.pixelLightCount, q.antiAliasing, q.shadows, q.vSyncCount, q.masterTextureLimit,
                            q.softParticles, q.realtimeReflectionProbes, q.billboardsFaceCameraPosition, q.level};
  };
  const auto before = snapshot();
  for (const char* v : {"0", "4", "-1", "100"}) {
    ASSERT_TRUE(Run(std::string("LuaHelper.SetQualitySettings(") + v + ")"));
    EXPECT_EQ(snapshot(), before) << v;
  }
  // Valid levels do change the settings, so the unchanged snapshots above mean something.
  ASSERT_TRUE(Run("LuaHelper.SetQualitySettings(1)"));  // Low
  EXPECT_EQ(q.antiAliasing, 0);
  EXPECT_EQ(q.pixelLightCount, 2);
  ASSERT_TRUE(Run("LuaHelper.SetQualitySettings(3)"));  // High
  EXPECT_EQ(q.antiAliasing, 8);
}

TEST_F(HelperTest, AddChildCopiesUnderTheParentAtThePosition) {
  auto tpl = Object("tpl");
  tpl->AddComponent<engine::Text>()->text = "row";
  auto list = Object("list");
  ASSERT_TRUE(Run("copy = LuaHelper.AddChild(tpl, list, Engine.Vector3.New(1, 2, 3))"));
  // The template sits beside the list, not in it, so the only child is the copy.
  ASSERT_EQ(list->childCount(), 1);
  auto copy = list->GetChild(0);
  EXPECT_EQ(copy->localPosition, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(copy->GetComponent<engine::Text>()->text, "row");
  EXPECT_EQ(Eval("copy.parent.name"), "list");
}

}  // namespace
}  // namespace luahelper_test
