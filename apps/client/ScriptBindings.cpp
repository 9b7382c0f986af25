#include "ScriptBindings.h"

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"

namespace client {

namespace {

struct Application {};

void Quit(std::optional<int> code) {
  int c = code.value_or(0);
  if (c < 0 || c > 255) {
    engine::Log::Warning("Application.Quit: exit code " + std::to_string(c) + " is outside 0..255; quitting with 1");
    c = 1;
  }
  engine::Engine::Current().Quit(c);
}

void Register_Application(lua_State* L) { luab::Class<Application>(L, "Engine.Application").Static<&Quit>("Quit"); }

}  // namespace

void InstallScriptBindings() {
  AppFramework::LuaBinder::Add("Engine.Application", &Register_Application);
}

}  // namespace client
