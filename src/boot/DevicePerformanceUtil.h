// Device performance tiers and the quality settings applied per tier.
#pragma once
#include <string>

namespace AppFramework {

enum class DevicePerformanceLevel { Low = 0, Mid = 1, High = 2 };
enum class QualityLevel { Low = 0, Mid = 1, High = 2 };

class DevicePerformanceUtil {
 public:
  static DevicePerformanceLevel GetDevicePerformanceLevel();
  static std::string LevelName(DevicePerformanceLevel level);  // "Low", "Mid", "High"

  // Quality level given per tier.
  static void ModifySettingsBasedOnPerformance(int lowQuality, int midQuality, int highQuality);
  // Quality level of the tier's own number.
  static void ModifySettingsBasedOnPerformance();
  // The individual settings of the tier.
  static void ModifySettingsBasedOnPerformanceBySet();
  // Any value other than Low, Mid and High changes nothing.
  static void SetQualitySettings(QualityLevel qualityLevel);
};

}  // namespace AppFramework
