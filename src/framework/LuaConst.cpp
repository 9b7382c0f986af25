/*
 * Computes the Lua folder paths together on first use and caches them. Each getter goes through
 * Get(), which fills the optional in Slot() from the current engine's device paths.
 */
#include "framework/LuaConst.h"

#include <optional>

#include "platform/engine/Engine.h"

namespace AppFramework {

namespace {
struct Folders {
  std::string luaDir, bindingLuaDir, osDir, luaResDir, zbsDir;
};

std::optional<Folders>& Slot() {
  static std::optional<Folders> folders;
  return folders;
}

const Folders& Get() {
  auto& f = Slot();
  if (!f) {
    // Without an engine both bases are empty, so luaDir becomes "/Lua", and that stays cached
    // until Reset().
    engine::Engine* eng = engine::Engine::TryCurrent();
    const std::string data = eng ? eng->device().dataPath : std::string();
    const std::string writable = eng ? eng->device().persistentDataPath : std::string();
    Folders v;
    v.luaDir = data + "/Lua";
    v.bindingLuaDir = data + "/LuaBinding/Lua";
    v.osDir = "Android";
    // A writable folder "/data/app" gives "/data/app/Android/Lua", and zbsDir adds "/mobdebug/" to
    // that.
    v.luaResDir = writable + "/" + v.osDir + "/Lua";
    v.zbsDir = v.luaResDir + "/mobdebug/";
    f = std::move(v);
  }
  return *f;
}
}  // namespace

const std::string& LuaConst::luaDir() { return Get().luaDir; }
const std::string& LuaConst::bindingLuaDir() { return Get().bindingLuaDir; }
const std::string& LuaConst::osDir() { return Get().osDir; }
const std::string& LuaConst::luaResDir() { return Get().luaResDir; }
const std::string& LuaConst::zbsDir() { return Get().zbsDir; }
// References returned by the getters dangle after this.
void LuaConst::Reset() { Slot().reset(); }

}  // namespace AppFramework
