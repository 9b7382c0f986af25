// Target platform set; selects platform-specific branches.
#pragma once
#include <cstdint>

namespace AppFramework {

enum class PlatformSet : int32_t {
  HaiWai = 1,
  TaiWan = 2,
  Home = 3,
  TarnHW = 4,
  VellXX = 5,
  PX = 6,
};

}  // namespace AppFramework
