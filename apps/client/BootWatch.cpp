#include "BootWatch.h"

#include "framework/AppConst.h"
#include "framework/AppFacade.h"
#include "framework/LuaConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "script_host/Lua_LuaManager.h"
#include "update/Lua_GameManager.h"

namespace client {

namespace {

// Time for the panel to show the update's last message before the client quits.
constexpr double kStopDelay = 0.5;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A debug build reads the scripts from the project folder's Lua folder; say how to give it.
std::string MissingMainHint(const std::string& error) {
  if (!AppFramework::AppConst::DebugMode() || error.find("cannot open main.lua") == std::string::npos) return "";
  return " (debug mode reads the scripts from " + AppFramework::LuaConst::luaDir() +
         ": give the project folder with --project DIR)";
}

}  // namespace

BootWatch::BootWatch(std::function<std::string()> panelText) : panelText_(std::move(panelText)) {
  hook_ = engine::Log::AddHook(
      [this](engine::LogLevel level, const std::string& text) { OnLog(static_cast<int>(level), text); });
}

BootWatch::~BootWatch() { engine::Log::RemoveHook(hook_); }

void BootWatch::OnLog(int level, const std::string& text) {
  std::lock_guard lock(mutex_);
  // The host's own summary line says only that the start gave up; the error before it says why.
  if (level == static_cast<int>(engine::LogLevel::Error) && text.rfind("LuaManager.StartMain:", 0) != 0)
    lastError_ = text;
}

bool BootWatch::ScriptsFailed() const {
  auto host = AppFramework::AppFacade::Instance().GetManager<AppFramework::Lua_LuaManager>();
  if (!host) return false;
  const auto& start = host->StartRoutine();
  // The start routine starts the looper as its last step; ending without one means it gave up.
  return !start.IsNull() && start.IsDone() && host->Lua() && !host->Loop();
}

void BootWatch::Frame() {
  if (!reason_.empty()) return;
  auto& eng = engine::Engine::Current();
  std::string lastError;
  {
    std::lock_guard lock(mutex_);
    lastError = lastError_;
  }
  auto update = AppFramework::AppFacade::Instance().GetManager<AppFramework::Lua_GameManager>();
  const std::string stop = update ? update->StopReason() : std::string();
  if (!stop.empty()) {
    if (stopAt_ < 0) stopAt_ = eng.unscaledTime() + kStopDelay;
    if (eng.unscaledTime() < stopAt_) return;
    std::string panel = panelText_ ? panelText_() : std::string();
    reason_ = "the boot stopped: " + stop + (panel.empty() ? "" : " (panel: \"" + panel + "\")");
    eng.Quit(1);
    return;
  }
  if (ScriptsFailed()) {
    reason_ = "the scripts did not start" +
              (lastError.empty() ? std::string() : ": " + FirstLine(lastError) + MissingMainHint(lastError));
    eng.Quit(1);
  }
}

}  // namespace client
