// The SDK side for the scripts: SDKBase with its 25 operations, TDStartGameStep, and the SDK
// manager's members built so far.
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "sdk/SDKManager.h"

namespace AppFramework {

namespace {
template <class E>
constexpr double N(E e) {
  return static_cast<double>(static_cast<int32_t>(e));
}

void PayText(SDKBase& self, const std::string& s, int32_t pType) { self.SDKPay(s, pType); }
void PayTable(SDKBase& self, const luab::TableRef& info, int32_t pType) { self.SDKPay(info, pType); }
}  // namespace

void Register_SDKBase(lua_State* L) {
  luab::Class<SDKBase>(L, "AppFramework.SDKBase")
      .Constructor<>()
      .Method<&SDKBase::SDKInit>("SDKInit")
      .Method<&SDKBase::SDKLogin>("SDKLogin")
      .Method<&SDKBase::SubmitRole>("SubmitRole")
      .Method<&SDKBase::SDKLogout>("SDKLogout")
      .Method<&SDKBase::SDKExitGame>("SDKExitGame")
      .Method<&PayText, &PayTable>("SDKPay")
      .Method<&SDKBase::SDKGameCenter>("SDKGameCenter")
      .Method<&SDKBase::SDKSubGameData>("SDKSubGameData")
      .Method<&SDKBase::SDKExit>("SDKExit")
      .Method<&SDKBase::LoginRsp>("LoginRsp")
      .Method<&SDKBase::SDKAIHelp>("SDKAIHelp")
      .Method<&SDKBase::SDKCurrency>("SDKCurrency")
      .Method<&SDKBase::SDKSubGameDataWithType>("SDKSubGameDataWithType")
      .Method<&SDKBase::SDKBind>("SDKBind")
      .Method<&SDKBase::SDKInitPay>("SDKInitPay")
      .Method<&SDKBase::GetGamePublishChannel>("GetGamePublishChannel")
      .Method<&SDKBase::GetAppID>("GetAppID")
      .Method<&SDKBase::SDKAdjustStart>("SDKAdjustStart")
      .Method<&SDKBase::SDKAdjustEvent>("SDKAdjustEvent")
      .Method<&SDKBase::SDKCustomAdjustEvent>("SDKCustomAdjustEvent")
      .Method<&SDKBase::SDKSetLangue>("SDKSetLangue")
      .Method<&SDKBase::JoinGroup>("JoinGroup")
      .Method<&SDKBase::RemoveAccount>("RemoveAccount")
      .Method<&SDKBase::CustomerService>("CustomerService");
}

void Register_SDKManager(lua_State* L) {
  luab::Enum(L, "AppFramework.TDStartGameStep",
             {{"StartSplash", N(TDStartGameStep::StartSplash)},
              {"GetAppVersion", N(TDStartGameStep::GetAppVersion)},
              {"GetResVersion", N(TDStartGameStep::GetResVersion)},
              {"UpdateResOK", N(TDStartGameStep::UpdateResOK)},
              {"ClientUpdateOk", N(TDStartGameStep::ClientUpdateOk)},
              {"LoadResOk", N(TDStartGameStep::LoadResOk)},
              {"LoginUI", N(TDStartGameStep::LoginUI)},
              {"LoginOk", N(TDStartGameStep::LoginOk)},
              {"ServerInfo", N(TDStartGameStep::ServerInfo)},
              {"ConnectServer", N(TDStartGameStep::ConnectServer)},
              {"ConnectServerOK", N(TDStartGameStep::ConnectServerOK)},
              {"GetPlayerInfo", N(TDStartGameStep::GetPlayerInfo)},
              {"CreateRole", N(TDStartGameStep::CreateRole)},
              {"CreateRoleOK", N(TDStartGameStep::CreateRoleOK)},
              {"EnterGame", N(TDStartGameStep::EnterGame)}});
  Register_SDKBase(L);
  luab::Class<SDKManager>(L, "AppFramework.SDKManager")
      .Property<&SDKManager::Entity>("Entity")
      .Field<&SDKManager::GameId>("GameId")
      .Field<&SDKManager::ChannelId>("ChannelId")
      .Field<&SDKManager::AppId>("AppId")
      .Field<&SDKManager::FirebaseToken>("FirebaseToken")
      .Method<&SDKManager::TDAnalyticsTrackStartStep>("TDAnalyticsTrackStartStep")
      .Method<&SDKManager::SendEventToVell>("SendEventToVell")
      .Method<&SDKManager::SubGameData>("SubGameData")
      .Static<&SDKManager::GetConfigPlatform>("GetConfigPlatform")
      .Method<&SDKManager::RestartGame>("RestartGame");
}

}  // namespace AppFramework
