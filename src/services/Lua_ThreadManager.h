#pragma once
#include "framework/MVC_Manager.h"

namespace AppFramework {

class Lua_ThreadManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_ThreadManager"; }
};

}  // namespace AppFramework
