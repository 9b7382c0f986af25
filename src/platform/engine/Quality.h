// Quality levels and the screen/application settings components change at run time.
#pragma once
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
 public:
  std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int level = 3;
  int vSyncCount = 0;
  int antiAliasing = 0;
  int masterTextureLimit = 0;
  int pixelLightCount = 1;
  float lodBias = 1.f;
  float shadowDistance = 40.f;
  int shadows = 2;  // 0 off, 1 hard only, 2 all
  bool softParticles = false;
  bool realtimeReflectionProbes = true;
  bool billboardsFaceCameraPosition = true;

  void SetQualityLevel(int index) {
    if (index >= 0 && index < static_cast<int>(names.size())) level = index;
  }
};

}  // namespace engine
