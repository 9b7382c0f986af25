#include "script_host/Lua_LuaManager.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "framework/AppConst.h"
#include "framework/LuaConst.h"
#include "framework/NotiConst.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/lua/Error.h"
#include "platform/lua/Looper.h"
#include "platform/lua/NativeModules.h"
#include "platform/lua/Reader.h"
#include "platform/lua/Stack.h"
#include "platform/lua/RoutineBridge.h"
#include "framework/LocalTime.h"
#include "script_host/LuaBinder.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace AppFramework {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLangTypeKey = "LangType";

// print(...): the arguments' tostring texts joined by tabs, to the host's print sink.
int Print(lua_State* L) {
  int n = lua_gettop(L);
  lua_getglobal(L, "tostring");  // at n + 1, below the buffer's own slots
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, n + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  return luab::detail::Protect(L, [&] {
    std::string text(s, len);
    if (Lua_LuaManager::PrintSink) Lua_LuaManager::PrintSink(text);
    else engine::Log::Info(text);
    return 0;
  });
}

// runfile(name): loads a script file through the installed reader and runs it. Run in a protected
// call, so a missing file, a syntax error and a script error all reach the log with a traceback.
int RunFile(lua_State* L) {
  luab::detail::Protect(L, [L] {
    std::string name(luab::Stack<std::string_view>::Get(L, 1));
    std::string error;
    if (!luab::detail::LoadScriptFile(L, name, &error)) throw luab::Error(error);
    return 0;
  });
  lua_call(L, 0, 0);
  return 0;
}

// pb, bit (when asked), cjson and cjson.safe, socket, and the host's print; run under lua_cpcall.
int OpenNativeModules(lua_State* L) {
  const bool openBit = *static_cast<bool*>(lua_touserdata(L, 1));
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  const int loaded = lua_gettop(L);
  lua_pushcfunction(L, luab::OpenPbModule);
  lua_call(L, 0, 1);
  lua_setfield(L, loaded, "pb");
  if (openBit) luab::OpenBit(L);
  lua_pushcfunction(L, luaopen_cjson);
  lua_call(L, 0, 1);
  lua_setfield(L, loaded, "cjson");
  lua_pushcfunction(L, luaopen_cjson_safe);
  lua_call(L, 0, 1);
  lua_setfield(L, loaded, "cjson.safe");
  if (LuaConst::openLuaSocket) luab::OpenSocket(L);
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");
  return 0;
}

}  // namespace

void Lua_LuaManager::Awake() {
  loader = std::make_unique<LuaLoader>();
  lua = std::make_unique<luab::State>();
  // The binding layer's own script folders (the editor's copy of the scripts), behind the host's.
  if (!loader->beZip) {
    loader->AddSearchPath(LuaConst::luaDir());
    loader->AddSearchPath(LuaConst::bindingLuaDir());
  }
  OpenLibs();
  LuaBinder::Bind(lua->L());
  lua_settop(lua->L(), 0);
  luab::RegisterRoutineBridge(*lua, Self<engine::Component>());
  Util::SetLuaHost(Self<engine::Component>());
}

void Lua_LuaManager::OpenLibs() {
  bool openBit = engine::Engine::Current().device().platform == engine::platform_code::OSXEditor;
  if (lua_cpcall(lua->L(), OpenNativeModules, &openBit) != 0) {
    engine::Log::Error(std::string("LuaManager: cannot open the native modules: ") + lua_tostring(lua->L(), -1));
  }
  lua_settop(lua->L(), 0);
}

void Lua_LuaManager::InitLuaPath() {
  if (AppConst::DebugMode()) {
    engine::Log::Info("lua资源包读取 模式1");
    return;
  }
  if (IsLoadSAssets && IsLoadSAssets()) luaPath = engine::Engine::Current().device().streamingAssetsPath + "/";
  else luaPath = Util::PersistDataPath();
  engine::Log::Info("lua资源包读取 模式2 路径 " + luaPath + "  " + (lua ? lua->ToString() : std::string("null")));
  if (loader) loader->AddSearchPath(luaPath + "lua", true);
}

void Lua_LuaManager::InitLuaBundle() {
  if (!loader || !loader->beZip) return;
  const fs::path folder = luaPath + "/lua";
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string name = it->path().filename().string();
    const std::string_view ext = AppConst::ExtName;
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());  // the same order on every file system
  for (const auto& name : names) loader->AddBundle("lua/" + name);
}

void Lua_LuaManager::InitStart(luab::Value param) {
  engine::Log::Info("LuaManager.InitStart Start:" + NowText());
  InitLuaPath();
  InitLuaBundle();
  if (lua) lua->Start();
  startRoutine_ = StartCoroutine(StartMain(std::move(param)));
  engine::Log::Info("LuaManager.InitStart End:" + NowText());
}

engine::Routine Lua_LuaManager::StartMain(luab::Value param) {
  engine::Log::Info("StartMain Start:" + NowText());
  co_await engine::EndOfFrame();

  bool ran = false;
  if (lua && lua->IsOpen()) {
    lua_pushcfunction(lua->L(), RunFile);
    lua_pushstring(lua->L(), "main.lua");
    ran = lua->PCall(1, 0);
  }
  if (!ran) {
    engine::Log::Error("LuaManager.StartMain: \"main.lua\" did not run; the scripts are not started");
    co_return;
  }
  co_await engine::EndOfFrame();

  if (!lua) co_return;
  luab::FunctionRef main = lua->GetFunction("Main");
  if (!main) {
    engine::Log::Error("LuaManager.StartMain: no global function Main; the scripts are not started");
    co_return;
  }
  ran = main.Call(param);
  main.Release();
  if (!ran) {
    engine::Log::Error("LuaManager.StartMain: Main failed; the scripts are not started");
    co_return;
  }
  engine::Log::Info("StartMain End:" + NowText());
  if (engine::PlayerPrefs::GetString(kLangTypeKey).empty())
    engine::PlayerPrefs::SetString(kLangTypeKey, GetSystemLanguage ? GetSystemLanguage() : std::string("EN"));
  co_await engine::EndOfFrame();

  if (!lua) co_return;
  auto looper = gameObject()->AddComponent<luab::Looper>();
  looper->SetState(*lua);
  loop = looper;
  facade().SendMessageCommand(NotiConst::STARTLUA_END);
}

std::optional<std::vector<luab::Value>> Lua_LuaManager::CallFunction(const std::string& funcName,
                                                                     const std::vector<luab::Value>& args) {
  if (!lua || !lua->IsOpen()) return std::nullopt;
  luab::FunctionRef f = lua->GetFunction(funcName);
  if (!f) return std::nullopt;
  return f.CallValues(args);
}

void Lua_LuaManager::LuaGC() {
  if (lua) lua->Collect();
}

luab::Looper* Lua_LuaManager::Loop() const { return loop ? static_cast<luab::Looper*>(loop.get()) : nullptr; }

void Lua_LuaManager::Close() {
  if (loop) {
    static_cast<luab::Looper*>(loop.get())->Shutdown();
    loop->Destroy();
  }
  loop.reset();
  if (lua) lua->Close();
  lua.reset();
  loader.reset();
}

void Lua_LuaManager::CloseLater() {
  if (closeScheduled_ || !lua) return;
  closeScheduled_ = true;
  StartCoroutine(CloseAtEndOfFrame());
}

engine::Routine Lua_LuaManager::CloseAtEndOfFrame() {
  co_await engine::EndOfFrame();
  closeScheduled_ = false;
  Close();
}

void Lua_LuaManager::OnDestroy() {
  CallFunction("AppQuit", {});
  // Nothing of the interpreter outlives its component (no reader left installed, no looper raising).
  Close();
}

}  // namespace AppFramework
