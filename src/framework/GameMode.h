// Build mode; indexes the gate address table.
#pragma once
#include <cstdint>

namespace AppFramework {

enum class GameMode : int32_t {
  Develop1 = 0,
  Develop2 = 1,
  Develop3 = 2,
  Test = 3,
  Release = 4,
  HaiWai = 5,
  HaiWaiTest = 6,
  TaiWan = 7,
  TaiWanTest = 8,
};

}  // namespace AppFramework
