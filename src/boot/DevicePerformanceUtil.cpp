/*
 * Sorts the device into Low, Mid or High by its graphics vendor, processor count and memory sizes,
 * then applies quality to match. The three ModifySettings methods go through LogTier, which works
 * the tier out again and logs it on each call, since nothing is cached. Two of them hand a level
 * number to the engine's SetQualityLevel, while the third copies a table row into the individual
 * quality fields. That table and both enums share the numbering 0, 1, 2, so they have to change
 * together.
 */
#include "boot/DevicePerformanceUtil.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Quality.h"

namespace AppFramework {

namespace {
constexpr int kIntegratedGraphicsVendor = 0x8086;

DevicePerformanceLevel LogTier() {
  auto level = DevicePerformanceUtil::GetDevicePerformanceLevel();
  engine::Log::Info("---DevicePerformanceLevel---:" + DevicePerformanceUtil::LevelName(level));
  return level;
}

struct TierSettings {
  int pixelLightCount;
  int antiAliasing;
  bool softParticles;
  bool realtimeReflectionProbes;
  bool billboardsFaceCameraPosition;
  int shadows;  // 0 disabled, 1 hard only, 2 all
  int vSyncCount;
  int masterTextureLimit;
};

// Indexed by the numeric value of QualityLevel, so the rows must stay in the order Low, Mid, High.
constexpr TierSettings kTierSettings[] = {
    {2, 0, false, false, false, 0, 0, 1},  // Low
    {4, 2, false, true, true, 1, 2, 0},    // Mid
    {4, 8, true, true, true, 2, 2, 0},     // High
};
}  // namespace

std::string DevicePerformanceUtil::LevelName(DevicePerformanceLevel level) {
  switch (level) {
    case DevicePerformanceLevel::Low: return "Low";
    case DevicePerformanceLevel::Mid: return "Mid";
    case DevicePerformanceLevel::High: return "High";
  }
  // Reached only by a value outside the enum, such as one made by a cast: 7 gives "7".
  return std::to_string(static_cast<int>(level));
}

DevicePerformanceLevel DevicePerformanceUtil::GetDevicePerformanceLevel() {
  const auto& d = engine::Engine::Current().device();
  // Tested before any figure is read, so this vendor number means Low however many processors or
  // how much memory the device has.
  if (d.graphicsDeviceVendorID == kIntegratedGraphicsVendor) {
    engine::Log::Info("--集显--");
    return DevicePerformanceLevel::Low;
  }
  try {
    const auto f = engine::ReadSystemFigures(d);
    engine::Log::Info("--SystemInfo.processorCount--" + std::to_string(f.processorCount));
    if (f.processorCount <= 4) return DevicePerformanceLevel::Low;
    engine::Log::Info("graphicsMemorySize:" + std::to_string(f.graphicsMemorySize));
    engine::Log::Info("systemMemorySize:" + std::to_string(f.systemMemorySize));
    // High needs both sizes, and the order of the tests matters. With 8 processors, 4000 graphics
    // and 16000 system memory, High fails on graphics, the 1024 floor is passed, and 16000 >= 3072
    // gives Mid. With 800 graphics the same device is Low.
    if (f.graphicsMemorySize >= 6000 && f.systemMemorySize >= 8000) return DevicePerformanceLevel::High;
    if (f.graphicsMemorySize < 1024) return DevicePerformanceLevel::Low;
    if (f.systemMemorySize >= 3072) return DevicePerformanceLevel::Mid;
    return DevicePerformanceLevel::Low;
  } catch (const std::exception& e) {
    // A device that will not tell is taken for a middle one.
    engine::Log::Error(std::string("DevicePerformanceUtil: cannot read the device's figures: ") + e.what());
    return DevicePerformanceLevel::Mid;
  }
}

void DevicePerformanceUtil::ModifySettingsBasedOnPerformance(int lowQuality, int midQuality, int highQuality) {
  int quality = lowQuality;
  switch (LogTier()) {
    case DevicePerformanceLevel::Low: quality = lowQuality; break;
    case DevicePerformanceLevel::Mid: quality = midQuality; break;
    case DevicePerformanceLevel::High: quality = highQuality; break;
  }
  engine::Engine::Current().quality().SetQualityLevel(quality);
}

void DevicePerformanceUtil::ModifySettingsBasedOnPerformance() {
  engine::Engine::Current().quality().SetQualityLevel(static_cast<int>(LogTier()));
}

void DevicePerformanceUtil::ModifySettingsBasedOnPerformanceBySet() {
  SetQualitySettings(static_cast<QualityLevel>(LogTier()));
}

void DevicePerformanceUtil::SetQualitySettings(QualityLevel qualityLevel) {
  int index = static_cast<int>(qualityLevel);
  // An enum made by a cast can hold any int, so the index is checked before the table is read and
  // before any setting is written.
  if (index < 0 || index > 2) return;
  const TierSettings& t = kTierSettings[index];
  auto& q = engine::Engine::Current().quality();
  q.pixelLightCount = t.pixelLightCount;
  q.antiAliasing = t.antiAliasing;
  q.softParticles = t.softParticles;
  q.realtimeReflectionProbes = t.realtimeReflectionProbes;
  q.billboardsFaceCameraPosition = t.billboardsFaceCameraPosition;
  q.shadows = t.shadows;
  q.vSyncCount = t.vSyncCount;
  q.masterTextureLimit = t.masterTextureLimit;
}

}  // namespace AppFramework
