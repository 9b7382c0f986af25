#include <gtest/gtest.h>

#include "boot/DevicePerformanceUtil.h"
#include "platform/engine/Quality.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::DevicePerformanceLevel;
using AppFramework::DevicePerformanceUtil;
using AppFramework::QualityLevel;

class DeviceTierTest : public testing_support::EngineTest {
 protected:
  void Device(int vendor, int processors, int graphicsMB, int systemMB) {
    auto& d = E().device();
    d.graphicsDeviceVendorID = vendor;
    d.processorCount = processors;
    d.graphicsMemorySize = graphicsMB;
    d.systemMemorySize = systemMB;
  }
};

constexpr int kIntel = 0x8086, kOther = 0x5143;

TEST_F(DeviceTierTest, TierRules) {
  struct Case {
    const char* label;
    int vendor, processors, graphics, system;
    DevicePerformanceLevel tier;
  };
  const Case cases[] = {
      {"integrated graphics, big memory", kIntel, 16, 8000, 16000, DevicePerformanceLevel::Low},
      {"four processors", kOther, 4, 8000, 16000, DevicePerformanceLevel::Low},
      {"five processors go on", kOther, 5, 6000, 8000, DevicePerformanceLevel::High},
      {"graphics 6000, system 7999", kOther, 8, 6000, 7999, DevicePerformanceLevel::Mid},
      {"graphics 1023, huge system", kOther, 8, 1023, 32000, DevicePerformanceLevel::Low},
      {"graphics 1024, system 3072", kOther, 8, 1024, 3072, DevicePerformanceLevel::Mid},
      {"graphics 2048, system 3071", kOther, 8, 2048, 3071, DevicePerformanceLevel::Low},
      {"graphics 5999, system 8000", kOther, 8, 5999, 8000, DevicePerformanceLevel::Mid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Device(c.vendor, c.processors, c.graphics, c.system);
    EXPECT_EQ(DevicePerformanceUtil::GetDevicePerformanceLevel(), c.tier);
  }
}

// Figures that cannot be read give the middle tier with the error logged, whatever they would say;
// integrated graphics is told before the figures are read.
TEST_F(DeviceTierTest, UnreadableFiguresGiveTheMiddleTier) {
  struct Case {
    int vendor, processors, graphics, system;
    DevicePerformanceLevel tier;
  };
  const Case cases[] = {{kOther, 2, 512, 1024, DevicePerformanceLevel::Mid},
                        {kOther, 16, 8000, 16000, DevicePerformanceLevel::Mid},
                        {kIntel, 16, 8000, 16000, DevicePerformanceLevel::Low}};
  for (const auto& c : cases) {
    log_.Clear();
    Device(c.vendor, c.processors, c.graphics, c.system);
    E().device().systemInfoError = "driver gone";
    EXPECT_EQ(DevicePerformanceUtil::GetDevicePerformanceLevel(), c.tier);
    EXPECT_EQ(log_.Contains("cannot read the device's figures: driver gone"), c.vendor == kOther);
    EXPECT_FALSE(log_.Contains("graphicsMemorySize:"));
  }
  E().device().systemInfoError.clear();
}

TEST_F(DeviceTierTest, TierLogLines) {
  Device(kIntel, 8, 4096, 8192);
  DevicePerformanceUtil::GetDevicePerformanceLevel();
  EXPECT_TRUE(log_.Contains("--集显--"));
  EXPECT_FALSE(log_.Contains("--SystemInfo.processorCount--"));

  log_.Clear();
  Device(kOther, 3, 4096, 8192);
  DevicePerformanceUtil::GetDevicePerformanceLevel();
  EXPECT_TRUE(log_.Contains("--SystemInfo.processorCount--3"));
  EXPECT_FALSE(log_.Contains("graphicsMemorySize:"));

  log_.Clear();
  Device(kOther, 8, 4096, 8192);
  DevicePerformanceUtil::GetDevicePerformanceLevel();
  EXPECT_TRUE(log_.Contains("graphicsMemorySize:4096"));
  EXPECT_TRUE(log_.Contains("systemMemorySize:8192"));
}

TEST_F(DeviceTierTest, QualitySettingsPerTier) {
  struct Row {
    QualityLevel level;
    int pixelLights, antiAliasing;
    bool softParticles, reflectionProbes, billboards;
    int shadows, vSync, textureLimit;
  };
  const Row rows[] = {
      {QualityLevel::Low, 2, 0, false, false, false, 0, 0, 1},
      {QualityLevel::Mid, 4, 2, false, true, true, 1, 2, 0},
      {QualityLevel::High, 4, 8, true, true, true, 2, 2, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.level));
    // Start from the opposite of every value so each one is seen to change.
    auto& q = E().quality();
    q.pixelLightCount = -1;
    q.antiAliasing = -1;
    q.softParticles = !r.softParticles;
    q.realtimeReflectionProbes = !r.reflectionProbes;
    q.billboardsFaceCameraPosition = !r.billboards;
    q.shadows = q.vSyncCount = q.masterTextureLimit = -1;
    DevicePerformanceUtil::SetQualitySettings(r.level);
    EXPECT_EQ(q.pixelLightCount, r.pixelLights);
    EXPECT_EQ(q.antiAliasing, r.antiAliasing);
    EXPECT_EQ(q.softParticles, r.softParticles);
    EXPECT_EQ(q.realtimeReflectionProbes, r.reflectionProbes);
    EXPECT_EQ(q.billboardsFaceCameraPosition, r.billboards);
    EXPECT_EQ(q.shadows, r.shadows);
    EXPECT_EQ(q.vSyncCount, r.vSync);
    EXPECT_EQ(q.masterTextureLimit, r.textureLimit);
  }
}

TEST_F(DeviceTierTest, OtherQualityValuesChangeNothing) {
  auto& q = E().quality();
  q.pixelLightCount = 7;
  q.antiAliasing = 7;
  for (int bad : {-1, 3, 99}) DevicePerformanceUtil::SetQualitySettings(static_cast<QualityLevel>(bad));
  EXPECT_EQ(q.pixelLightCount, 7);
  EXPECT_EQ(q.antiAliasing, 7);
}

TEST_F(DeviceTierTest, QualityLevelFollowsTheTier) {
  struct Case {
    int vendor, processors, graphics, system;
    int byTier, byArgs;  // level set without and with the per-tier arguments (1, 4, 5)
    const char* name;
  };
  const Case cases[] = {{kIntel, 8, 4096, 8192, 0, 1, "Low"},
                        {kOther, 8, 4096, 4096, 1, 4, "Mid"},
                        {kOther, 8, 6000, 8000, 2, 5, "High"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device(c.vendor, c.processors, c.graphics, c.system);
    log_.Clear();
    DevicePerformanceUtil::ModifySettingsBasedOnPerformance();
    EXPECT_EQ(E().quality().level, c.byTier);
    DevicePerformanceUtil::ModifySettingsBasedOnPerformance(1, 4, 5);
    EXPECT_EQ(E().quality().level, c.byArgs);
    EXPECT_EQ(log_.Count(std::string("---DevicePerformanceLevel---:") + c.name), 2);
  }
}

TEST_F(DeviceTierTest, BySetAppliesTheTiersSettings) {
  Device(kOther, 8, 6000, 8000);
  DevicePerformanceUtil::ModifySettingsBasedOnPerformanceBySet();
  EXPECT_EQ(E().quality().antiAliasing, 8);
  EXPECT_TRUE(log_.Contains("---DevicePerformanceLevel---:High"));
  Device(kIntel, 8, 6000, 8000);
  DevicePerformanceUtil::ModifySettingsBasedOnPerformanceBySet();
  EXPECT_EQ(E().quality().antiAliasing, 0);
}

}  // namespace
