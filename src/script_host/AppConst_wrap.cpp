// AppConst for the scripts: every settings accessor, the constants, and AppPrefix / UserId for
// reading and writing. TimerInterval and Gate_Urls stay native.
#include "framework/AppConst.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {
std::string GetAppPrefix() { return AppConst::AppPrefix(); }
void SetAppPrefix(std::string value) { AppConst::AppPrefix() = std::move(value); }
std::string GetUserId() { return AppConst::UserId(); }
void SetUserId(std::string value) { AppConst::UserId() = std::move(value); }
}  // namespace

void Register_AppConst(lua_State* L) {
  luab::Class<AppConst> cls(L, "AppFramework.AppConst");
  cls.Constructor<>()
      .Constant("LuaTempDir", AppConst::LuaTempDir)
      .Constant("ExtName", AppConst::ExtName)
      .Constant("AssetDir", AppConst::AssetDir)
      .StaticProperty<&GetAppPrefix, &SetAppPrefix>("AppPrefix")
      .StaticProperty<&GetUserId, &SetUserId>("UserId")
      .StaticProperty<&AppConst::SDK>("SDK")
      .StaticProperty<&AppConst::GateUrl>("GateUrl")
      .StaticProperty<&AppConst::FrameworkRoot>("FrameworkRoot");
  // The settings accessors, from the settings table.
#define APPCONST_BIND(member, type, def, accessor, ACCESS) \
  ACCESS(cls.StaticProperty<&AppConst::accessor>(#accessor);)
  GAME_SETTINGS_FIELDS(APPCONST_BIND)
#undef APPCONST_BIND
}

}  // namespace AppFramework
