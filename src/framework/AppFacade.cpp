/*
 * Creates the one facade on first use and runs the boot command through the controller. Instance()
 * stores the object and then calls InitFramework(), which binds START_UP to a factory; StartUp()
 * sends that message and unbinds it. SetStartUpCommand() has to come before StartUp(), or the
 * factory logs an error and no command runs.
 */
#include "framework/AppFacade.h"

#include "framework/AppConst.h"
#include "framework/GameSettingsAsset.h"
#include "framework/LuaConst.h"
#include "framework/NotiConst.h"

namespace AppFramework {

AppFacade& AppFacade::Instance() {
  if (!_instance) {
    _instance.reset(new AppFacade());
    _instance->InitFramework();
  }
  return *_instance;
}

void AppFacade::SetStartUpCommand(CommandType type) { s_startUpCommand = std::move(type); }

void AppFacade::InitFramework() {
  Facade::InitFramework();
  RegisterCommand(NotiConst::START_UP, CommandType{"StartUpCommand", []() -> std::unique_ptr<ICommand> {
                                                     if (s_startUpCommand) return s_startUpCommand.create();
                                                     engine::Log::Error("StartUp: no start-up command installed");
                                                     return nullptr;
                                                   }});
}

void AppFacade::StartUp() {
  SendMessageCommand(NotiConst::START_UP);
  RemoveMultiCommand(NotiConst::START_UP);
}

// The facade goes first because it holds a raw pointer to the controller. The installed start-up
// command is kept.
void AppFacade::ResetForTests() {
  _instance.reset();
  Controller::ResetInstance();
  Facade::ResetRegistry();
  GameSettingsAsset::Reset();
  AppConst::ResetStatics();
  LuaConst::Reset();
}

}  // namespace AppFramework
