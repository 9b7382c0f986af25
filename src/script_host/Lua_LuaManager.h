// The manager of the Lua interpreter: builds it, tells it where the scripts are, runs "main.lua"
// and Main one step per frame, starts the per-frame script loop, and closes it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/lua/Reference.h"
#include "platform/lua/State.h"
#include "framework/LocalTime.h"
#include "script_host/LuaLoader.h"
#include "script_host/Util.h"

namespace luab {
class Looper;
}

namespace AppFramework {

class Lua_LuaManager : public MVC_Manager, public LuaHostLink {
 public:
  std::string TypeName() const override { return "Lua_LuaManager"; }

  // ---- answers of later libraries (the client installs them; unset ones answer false / "EN") ----
  // ResourceManager.IsLoadSAssets: scripts are read below the package folder.
  static inline std::function<bool()> IsLoadSAssets;
  // LuaCommonFun.GetSystemLanguage: stored under "LangType" when it is empty after Main.
  static inline std::function<std::string()> GetSystemLanguage;
  // Where the scripts' print goes; unset sends it to the engine log.
  static inline std::function<void(const std::string&)> PrintSink;

  // Starts the host: search path, Lua bundles, the binding layer's start-up script, then the start
  // routine. param reaches Main as its one argument (nil on the boot road).
  void InitStart(luab::Value param = {});
  void InitLuaPath();
  void InitLuaBundle();
  // Calls the script function at a dotted name with args; nothing when the interpreter or the
  // function is missing or the call failed (script errors are logged with their traceback).
  std::optional<std::vector<luab::Value>> CallFunction(const std::string& funcName,
                                                       const std::vector<luab::Value>& args) override;
  void LuaGC() override;
  // Shuts the looper down, closes the interpreter and drops the loader; a second call does nothing.
  void Close();

  luab::State* Lua() const { return lua.get(); }
  LuaLoader* Loader() const { return loader.get(); }
  luab::Looper* Loop() const;
  const std::string& LuaPath() const { return luaPath; }
  // The start routine (tests read whether it ended).
  const engine::Coroutine& StartRoutine() const { return startRoutine_; }

  void Awake() override;
  void OnDestroy() override;

  // Closes at the end of the frame: a script cannot close the interpreter it is running in.
  void CloseLater();

 private:
  void OpenLibs();
  engine::Routine StartMain(luab::Value param);
  engine::Routine CloseAtEndOfFrame();

  std::unique_ptr<luab::State> lua;
  std::unique_ptr<LuaLoader> loader;
  engine::Ptr<engine::Component> loop;
  std::string luaPath;
  engine::Coroutine startRoutine_;
  bool closeScheduled_ = false;
};

}  // namespace AppFramework
