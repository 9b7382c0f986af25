// The in-house adapters and their iOS shells for the scripts; the SDKBase operations come with the
// base class.
#include "platform/lua/Binder.h"
#include "sdk/VellSDK.h"

namespace AppFramework {

namespace {
// A static text field kept behind an accessor (its first value comes from the settings).
template <std::string& (*F)()>
std::string Get() {
  return F();
}
template <std::string& (*F)()>
void Set(const std::string& v) {
  F() = v;
}
#define TEXT_STATIC(F) StaticProperty<&Get<&F>, &Set<&F>>

// The shells' own operations, bound on the shell class (they are declared on their common base).
template <class T>
void ShowExitDialogOf(T& self) {
  self.ShowExitDialog();
}
template <class T>
void AuthOf(T& self) {
  self.Auth();
}
template <class T>
void PayOf(T& self, const luab::TableRef& info) {
  self.Pay(info);
}
}  // namespace

void Register_VellSDK(lua_State* L) {
  luab::Class<VellHWSDK>(L, "AppFramework.VellHWSDK")
      .Base<SDKBase>()
      .Constructor<>()
      .Method<&VellHWSDK::SDKLogin>("SDKLogin")
      .Method<&VellHWSDK::SDKLogout>("SDKLogout")
      .Method<&VellHWSDK::SubmitRole>("SubmitRole")
      .Method<&VellHWSDK::ShowExitDialog>("ShowExitDialog")
      .Method<&VellHWSDK::SDKBind>("SDKBind")
      .Method<&VellHWSDK::SDKSetLangue>("SDKSetLangue")
      .Method<&VellHWSDK::SDKCustomAdjustEvent>("SDKCustomAdjustEvent")
      .Method<&VellHWSDK::SDKCurrency>("SDKCurrency")
      .Method<&VellHWSDK::GetGamePublishChannel>("GetGamePublishChannel")
      .Method<&VellHWSDK::GetAppID>("GetAppID")
      .Method<&VellHWSDK::Pay>("Pay")
      .StaticField<&VellHWSDK::SDK_NAME>("SDK_NAME");

  luab::Class<VellSDK>(L, "AppFramework.VellSDK")
      .Base<SDKBase>()
      .Constructor<>()
      .Method<&VellSDK::SDKLogin>("SDKLogin")
      .Method<&VellSDK::SDKLogout>("SDKLogout")
      .Method<&VellSDK::SubmitRole>("SubmitRole")
      .Method<&VellSDK::ShowExitDialog>("ShowExitDialog")
      .Method<&VellSDK::Auth>("Auth")
      .Method<&VellSDK::GetGamePublishChannel>("GetGamePublishChannel")
      .Method<&VellSDK::GetAppID>("GetAppID")
      .Method<&VellSDK::JoinGroup>("JoinGroup")
      .Method<&VellSDK::CustomerService>("CustomerService")
      .Method<&VellSDK::Pay>("Pay")
      .TEXT_STATIC(VellSDK::APP_ID)("APP_ID")
      .TEXT_STATIC(VellSDK::APP_KEY)("APP_KEY")
      .StaticField<&VellSDK::SDK_NAME>("SDK_NAME");

  luab::Class<VellHWSDK_IOS>(L, "AppFramework.VellHWSDK_IOS")
      .Base<SDKBase>()
      .Constructor<>()
      .Method<&ShowExitDialogOf<VellHWSDK_IOS>>("ShowExitDialog")
      .Method<&AuthOf<VellHWSDK_IOS>>("Auth")
      .Method<&PayOf<VellHWSDK_IOS>>("Pay")
      .TEXT_STATIC(VellHWSDK_IOS::APP_ID)("APP_ID")
      .TEXT_STATIC(VellHWSDK_IOS::APP_KEY)("APP_KEY")
      .TEXT_STATIC(VellHWSDK_IOS::APP_SECRET)("APP_SECRET")
      .StaticField<&VellHWSDK_IOS::CHANNEL_ID>("CHANNEL_ID")
      .TEXT_STATIC(VellHWSDK_IOS::ADJUSTAPPTOKEN)("ADJUSTAPPTOKEN")
      .TEXT_STATIC(VellHWSDK_IOS::ADJUSTEVENTTOKEN)("ADJUSTEVENTTOKEN");

  luab::Class<VellSDK_IOS>(L, "AppFramework.VellSDK_IOS")
      .Base<SDKBase>()
      .Constructor<>()
      .Method<&ShowExitDialogOf<VellSDK_IOS>>("ShowExitDialog")
      .Method<&AuthOf<VellSDK_IOS>>("Auth")
      .Method<&PayOf<VellSDK_IOS>>("Pay")
      .TEXT_STATIC(VellSDK_IOS::Game_ID)("Game_ID")
      .TEXT_STATIC(VellSDK_IOS::GAME_SECRET)("GAME_SECRET")
      .StaticField<&VellSDK_IOS::CHANNEL_ID>("CHANNEL_ID")
      .TEXT_STATIC(VellSDK_IOS::TRACKINGIOAPPID)("TRACKINGIOAPPID")
      .TEXT_STATIC(VellSDK_IOS::QEAPPID)("QEAPPID")
      .TEXT_STATIC(VellSDK_IOS::KORVENAPPKEY)("KORVENAPPKEY")
      .TEXT_STATIC(VellSDK_IOS::APPKEY)("APPKEY")
      .TEXT_STATIC(VellSDK_IOS::WXAPPID)("WXAPPID")
      .TEXT_STATIC(VellSDK_IOS::WXSERECT)("WXSERECT")
      .TEXT_STATIC(VellSDK_IOS::UNIVERSALLINK)("UNIVERSALLINK")
      .TEXT_STATIC(VellSDK_IOS::ADJUSTAPPTOKEN)("ADJUSTAPPTOKEN")
      .TEXT_STATIC(VellSDK_IOS::ADJUSTEVENTTOKEN)("ADJUSTEVENTTOKEN");
}

}  // namespace AppFramework
