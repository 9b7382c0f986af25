#pragma once
#include "framework/MVC_Manager.h"

namespace AppFramework {

class Lua_SoundManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_SoundManager"; }
};

}  // namespace AppFramework
