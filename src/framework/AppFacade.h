// The process-wide facade: registers the start-up command and runs it once.
#pragma once
#include <memory>

#include "framework/Facade.h"

namespace AppFramework {

class AppFacade : public Facade {
 public:
  static AppFacade& Instance();

  // Sends "StartUp" and unregisters it, so a second call finds no command and does nothing.
  void StartUp();

  // The boot component, set before start-up.
  engine::Ptr<engine::Component> Main;

  // The start-up command lives in the boot library, above this one; it installs its class here.
  // "StartUp" is bound to whatever is installed when the message runs.
  static void SetStartUpCommand(CommandType type);

  // Tests: drop the facade, the controller, the manager registry and the cached settings, so the
  // next use starts from a fresh process state.
  static void ResetForTests();

 protected:
  AppFacade() = default;
  void InitFramework() override;

 private:
  static inline std::unique_ptr<AppFacade> _instance;
  static inline CommandType s_startUpCommand;
};

}  // namespace AppFramework
