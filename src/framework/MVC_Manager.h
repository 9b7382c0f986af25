// Base of every manager component.
#pragma once
#include "framework/MVC_Base.h"

namespace AppFramework {

class MVC_Manager : public MVC_Base, public IManager {
 public:
  std::string TypeName() const override { return "MVC_Manager"; }
};

}  // namespace AppFramework
