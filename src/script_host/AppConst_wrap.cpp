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
  luab::Class<AppConst>(L, "AppFramework.AppConst")
      .Constructor<>()
      .Constant("LuaTempDir", AppConst::LuaTempDir)
      .Constant("ExtName", AppConst::ExtName)
      .Constant("AssetDir", AppConst::AssetDir)
      .StaticProperty<&GetAppPrefix, &SetAppPrefix>("AppPrefix")
      .StaticProperty<&GetUserId, &SetUserId>("UserId")
      .StaticProperty<&AppConst::Mode>("Mode")
      .StaticProperty<&AppConst::ModeUrl>("ModeUrl")
      .StaticProperty<&AppConst::DebugMode>("DebugMode")
      .StaticProperty<&AppConst::ExampleMode>("ExampleMode")
      .StaticProperty<&AppConst::LogMode>("LogMode")
      .StaticProperty<&AppConst::ConfigPlatform>("ConfigPlatform")
      .StaticProperty<&AppConst::SDK>("SDK")
      .StaticProperty<&AppConst::IsShootLog>("IsShootLog")
      .StaticProperty<&AppConst::UpdateMode>("UpdateMode")
      .StaticProperty<&AppConst::LuaByteMode>("LuaByteMode")
      .StaticProperty<&AppConst::LuaBundleMode>("LuaBundleMode")
      .StaticProperty<&AppConst::ResVersion>("ResVersion")
      .StaticProperty<&AppConst::WebUrl>("WebUrl")
      .StaticProperty<&AppConst::BackUpWebUrl>("BackUpWebUrl")
      .StaticProperty<&AppConst::GateUrl>("GateUrl")
      .StaticProperty<&AppConst::FrameRate>("FrameRate")
      .StaticProperty<&AppConst::ResPath>("ResPath")
      .StaticProperty<&AppConst::RelativeResPath>("RelativeResPath")
      .StaticProperty<&AppConst::IsForceLoadPathRes>("IsForceLoadPathRes")
      .StaticProperty<&AppConst::AppName>("AppName")
      .StaticProperty<&AppConst::SocketPort>("SocketPort")
      .StaticProperty<&AppConst::SocketAddress>("SocketAddress")
      .StaticProperty<&AppConst::IsPlayBackgroundSound>("IsPlayBackgroundSound")
      .StaticProperty<&AppConst::IsPlayEffectSound>("IsPlayEffectSound")
      .StaticProperty<&AppConst::BackgroundSoundVolumeRate>("BackgroundSoundVolumeRate")
      .StaticProperty<&AppConst::EffectSoundVolumeRate>("EffectSoundVolumeRate")
      .StaticProperty<&AppConst::FrameworkRoot>("FrameworkRoot");
}

}  // namespace AppFramework
