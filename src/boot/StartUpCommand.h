// "StartUp": attaches the loading panel's controller and adds the framework's managers, one per frame.
#pragma once
#include "framework/ControllerCommand.h"
#include "platform/engine/Routine.h"

namespace AppFramework {

class StartUpCommand : public ControllerCommand {
 public:
  void Execute(IMessage& message) override;

  // Binds "StartUp" to this class on the facade and makes the managers known by type name.
  static void Install();

 private:
  static engine::Routine AddManagers();
};

}  // namespace AppFramework
