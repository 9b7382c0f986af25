// Quenra.QN_Game for the scripts: Instance, InitLogViewer, sendRecord, and the scene references and
// fetch state it keeps.
#include <memory>

#include "boot/QN_Game.h"
#include "platform/lua/Binder.h"

namespace Quenra {

namespace {
// These functions give the static fields the getter and setter form that StaticProperty takes.
// Scripts and C++ work on the same values, so setting IsFetching from a script also changes what
// Lua_FrameworkStartup and OnApplicationPause do.
bool GetIsFetching() { return QN_Game::IsFetching; }
void SetIsFetching(bool v) { QN_Game::IsFetching = v; }
bool GetIsSplashOK() { return QN_Game::IsSplashOK; }
void SetIsSplashOK(bool v) { QN_Game::IsSplashOK = v; }
std::shared_ptr<engine::ExpansionDownloader> GetDownloader() { return QN_Game::ObbDownloader; }
// Shares ownership with the script's pointer. An empty pointer is allowed: the users of
// ObbDownloader test it before each fetch.
void SetDownloader(std::shared_ptr<engine::ExpansionDownloader> d) { QN_Game::ObbDownloader = std::move(d); }
}  // namespace

// Reaches the interpreter through the entry that kBindingAdded in QN_Game.cpp adds to LuaBinder.
void Register_QN_Game(lua_State* L) {
  luab::Class<QN_Game>(L, "Quenra.QN_Game")
      .Base<AppFramework::Lua_ChildGameView>()
      .StaticProperty<&QN_Game::Instance>("Instance")
      .Static<&QN_Game::InitLogViewer>("InitLogViewer")
      .Method<&QN_Game::sendRecord>("sendRecord")
      .Field<&QN_Game::ObbNoticeText>("ObbNoticeText")
      .Field<&QN_Game::UICanvasTf>("UICanvasTf")
      .Field<&QN_Game::UICanvasRT>("UICanvasRT")
      .StaticProperty<&GetIsFetching, &SetIsFetching>("IsFetching")
      .StaticProperty<&GetDownloader, &SetDownloader>("ObbDownloader")
      .StaticProperty<&GetIsSplashOK, &SetIsSplashOK>("IsSplashOK");
}

}  // namespace Quenra
