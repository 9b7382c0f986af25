// SDK kind; the SDK manager picks its adapter by it.
#pragma once
#include <cstdint>

namespace AppFramework {

enum class SDKType : int32_t {
  NONE = 1,
  RK = 2,
  HWai = 3,
  Lumora = 4,
  TarnSDK = 5,
  VELLHWMYCARD = 6,
};

}  // namespace AppFramework
