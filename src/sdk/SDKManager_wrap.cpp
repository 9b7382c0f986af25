// The SDK side for the scripts: SDKBase with its 25 operations, TDStartGameStep, and the SDK
// manager's script-facing members.
#include "platform/lua/Binder.h"
#include "platform/lua/Error.h"
#include "script_host/LuaBinder.h"
#include "sdk/SDKManager.h"

namespace AppFramework {

namespace {
// A scoped enum has no implicit conversion to a number, so the casts are spelled out. Every
// int32_t fits a double exactly: EnterGame, declared as 30, becomes 30.0.
template <class E>
constexpr double N(E e) {
  return static_cast<double>(static_cast<int32_t>(e));
}

// SDKPay is overloaded on its first parameter, so &SDKBase::SDKPay alone does not name one
// function. This wrapper and the next each pick one form, which lets both share a script name.
void PayText(SDKBase& self, const std::string& s, int32_t pType) { self.SDKPay(s, pType); }
// The table form is virtual, so the call reaches the adapter behind the reference: a VellSDK
// builds its JSON order in VellSDK::Pay and ignores pType.
void PayTable(SDKBase& self, const luab::TableRef& info, int32_t pType) { self.SDKPay(info, pType); }

// The manager's Pay is overloaded too. In the text form pType comes after the callback, so scripts
// pass text, function, type in that order.
void ManagerPayText(SDKManager& self, const std::string& info, luab::FunctionRef func, int32_t pType) {
  self.Pay(info, std::move(func), pType);
}
// The table form has no pType; only the order table and the callback are forwarded.
void ManagerPayTable(SDKManager& self, const luab::TableRef& info, luab::FunctionRef func) {
  self.Pay(info, std::move(func));
}

// A rectangle from the scripts: a table with x, y, width and height (screen pixels).
ScreenRect RectOf(const luab::TableRef& rect) {
  // The empty check comes first, so Type is asked only of a reference that holds something. Any
  // value but a table ends here as a script error, before a field is read.
  if (!rect || rect.Type() != LUA_TTABLE) throw luab::Error("a rectangle {x, y, width, height} is required");
  // The braces fill ScreenRect by position, so the order of the reads matters. {x=10, y=20,
  // width=300, height=200} becomes {10, 20, 300, 200}; swapping two reads would still compile but
  // give another area.
  return {rect.Get<float>("x"), rect.Get<float>("y"), rect.Get<float>("width"), rect.Get<float>("height")};
}
// Lets a script pass a plain table where the manager takes a ScreenRect. RectOf runs while the
// arguments are prepared, so a bad rectangle throws before the capture method is entered.
void CaptureRect(SDKManager& self, const luab::TableRef& rect, luab::FunctionRef func) {
  self.StartScreenCaptureRect(RectOf(rect), std::move(func));
}
}  // namespace

// A pointer to a virtual member still dispatches at run time, so SDKLogin called on a VellSDK
// through this class runs VellSDK's override. Operations that exist only in an adapter, such as
// ShowExitDialog, are not in this table.
void Register_SDKBase(lua_State* L) {
  // The quoted names are what scripts look up at run time, so a renamed or dropped entry breaks
  // them without a compile error. Scripts create the object with no arguments; SDKInit supplies
  // the manager afterwards.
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

// Registers the step numbers, SDKBase and the manager in one call. A caller that also ran
// Register_SDKBase would register that class twice.
void Register_SDKManager(lua_State* L) {
  // Values come from the C++ enum, so a renumbered step needs no edit here, while a new step needs
  // its own row. The numbers have gaps: GetPlayerInfo is 12, CreateRole 21 and EnterGame 30, so a
  // script cannot reach the next step by adding one.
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
  // An entry that names a manager member directly compiles only while that member has one form.
  // Pay has two, so it goes through the wrappers above, and a member that gains an overload will
  // need the same. StartScreenCaptureRect goes through CaptureRect because scripts hand over a
  // table, not a ScreenRect. Static entries take no manager object, while the wrappers receive it
  // as self.
  luab::Class<SDKManager>(L, "AppFramework.SDKManager")
      .Property<&SDKManager::Entity>("Entity")
      .Field<&SDKManager::GameId>("GameId")
      .Field<&SDKManager::ChannelId>("ChannelId")
      .Field<&SDKManager::AppId>("AppId")
      .Field<&SDKManager::FirebaseToken>("FirebaseToken")
      // native messages and answers
      .Method<&SDKManager::ReceiveNotifyFromSDK>("ReceiveNotifyFromSDK")
      .Method<&SDKManager::OnAIHelpInitialized>("OnAIHelpInitialized")
      .Method<&SDKManager::CallLuaLogOut>("CallLuaLogOut")
      .Method<&SDKManager::ProcessLoginCallBack>("ProcessLoginCallBack")
      .Method<&SDKManager::ProcessPayCallBack>("ProcessPayCallBack")
      .Method<&SDKManager::ProcessCurrencyCallBack>("ProcessCurrencyCallBack")
      .Method<&SDKManager::ProcessBindCallBack>("ProcessBindCallBack")
      .Method<&SDKManager::ProcessShareCallback>("ProcessShareCallback")
      .Method<&SDKManager::ProcessSafeSupportCallBack>("ProcessSafeSupportCallBack")
      .Method<&SDKManager::ProcessFirebaseTokenCallBack>("ProcessFirebaseTokenCallBack")
      // login and account
      .Method<&SDKManager::Login>("Login")
      .Method<&SDKManager::AddLoginListen>("AddLoginListen")
      .Method<&SDKManager::RemoveLoginListen>("RemoveLoginListen")
      .Method<&SDKManager::LoginRsp>("LoginRsp")
      .Method<&SDKManager::Logout>("Logout")
      .Method<&SDKManager::Exit>("Exit")
      .Method<&SDKManager::Bind>("Bind")
      .Method<&SDKManager::RemoveAccount>("RemoveAccount")
      .Method<&SDKManager::CustomerService>("CustomerService")
      .Method<&SDKManager::JoinGroup>("JoinGroup")
      .Method<&SDKManager::SDKAIHelp>("SDKAIHelp")
      .Method<&SDKManager::openzu>("openzu")
      .Method<&SDKManager::SetLangue>("SetLangue")
      .Method<&SDKManager::GetGamePublishChannel>("GetGamePublishChannel")
      .Method<&SDKManager::GetAppID>("GetAppID")
      // payment and currencies
      .Method<&ManagerPayText, &ManagerPayTable>("Pay")
      .Method<&SDKManager::SDKInitPay>("SDKInitPay")
      .Method<&SDKManager::QueryCurrency>("QueryCurrency")
      // reports
      .Method<&SDKManager::SubmitRole>("SubmitRole")
      .Method<&SDKManager::SubGameData>("SubGameData")
      .Method<&SDKManager::SDKSubGameDataWithType>("SDKSubGameDataWithType")
      .Method<&SDKManager::UploadCreateRole>("UploadCreateRole")
      .Method<&SDKManager::UploadRoleInfo>("UploadRoleInfo")
      .Method<&SDKManager::UpdateRoleInfo>("UpdateRoleInfo")
      .Method<&SDKManager::UploadBuy>("UploadBuy")
      .Method<&SDKManager::GetUserInfo>("GetUserInfo")
      // analytics and events
      .Method<&SDKManager::TDAnalyticsTrackStartStep>("TDAnalyticsTrackStartStep")
      .Method<&SDKManager::TDAnalyticsEvent>("TDAnalyticsEvent")
      .Method<&SDKManager::AdjustEvent>("AdjustEvent")
      .Method<&SDKManager::CustomAdjustEvent>("CustomAdjustEvent")
      .Method<&SDKManager::SendEventToVell>("SendEventToVell")
      .Method<&SDKManager::SendFirebaseToken>("SendFirebaseToken")
      // device, store and consent
      .Static<&SDKManager::GetDeviceUniqueIdentifierID>("GetDeviceUniqueIdentifierID")
      .Static<&SDKManager::GetTDDeviceID>("GetTDDeviceID")
      .Static<&SDKManager::GetCountry>("GetCountry")
      .Static<&SDKManager::isShowConsent>("isShowConsent")
      .Static<&SDKManager::showConsent>("showConsent")
      .Static<&SDKManager::isShowAIHelp>("isShowAIHelp")
      .Static<&SDKManager::isPreRegister>("isPreRegister")
      .Static<&SDKManager::GetPreGoodsGoogleID>("GetPreGoodsGoogleID")
      .Static<&SDKManager::SetPreGoodsGoogleID>("SetPreGoodsGoogleID")
      .Static<&SDKManager::checkCanShowShareLinkContent>("checkCanShowShareLinkContent")
      .Static<&SDKManager::checkCanShowSharePhotoContent>("checkCanShowSharePhotoContent")
      .Static<&SDKManager::CopyToBuffer>("CopyToBuffer")
      .Static<&SDKManager::GetCopyBuffer>("GetCopyBuffer")
      .Static<&SDKManager::GetConfigPlatform>("GetConfigPlatform")
      .Method<&SDKManager::GetSafeAreaSupport>("GetSafeAreaSupport")
      .Method<&SDKManager::getAIHelpRedCount>("getAIHelpRedCount")
      .Method<&SDKManager::OpenMarket>("OpenMarket")
      .Method<&SDKManager::StoreRating>("StoreRating")
      .Method<&SDKManager::showVideo>("showVideo")
      .Method<&SDKManager::RestartGame>("RestartGame")
      .Method<&SDKManager::TarnCheckSelfPermission>("TarnCheckSelfPermission")
      .Method<&SDKManager::GetSystemVersionIOS>("GetSystemVersionIOS")
      // shares and captures
      .Method<&SDKManager::zuShareWithLink>("zuShareWithLink")
      .Method<&SDKManager::zuShareWithLocalImg>("zuShareWithLocalImg")
      .Method<&SDKManager::zuShareWithPhotoPath>("zuShareWithPhotoPath")
      .Method<&SDKManager::StartScreenShotTexture>("StartScreenShotTexture")
      .Method<&CaptureRect>("StartScreenCaptureRect");
}

}  // namespace AppFramework
