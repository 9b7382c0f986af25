// Login channel of the overseas SDK (the scripts pass these numbers).
#pragma once
#include <cstdint>

namespace AppFramework {

enum class HWaiType : int32_t {
  None = 1,
  Google = 2,
  zu = 3,
  Apple = 4,
};

}  // namespace AppFramework
