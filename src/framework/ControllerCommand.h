// Base of the framework's commands; does nothing by default.
#pragma once
#include "framework/ICommand.h"

namespace AppFramework {

class ControllerCommand : public ICommand {
 public:
  void Execute(IMessage& /*message*/) override {}
};

}  // namespace AppFramework
