// Kind of account binding (the scripts pass these numbers).
#pragma once
#include <cstdint>

namespace AppFramework {

enum class BindType : int32_t {
  Google = 1,
  Facebook = 2,
  Apple = 3,
  Phone = 4,
};

}  // namespace AppFramework
