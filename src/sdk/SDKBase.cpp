/*
 * Supplies the do-nothing defaults that adapters override, together with two working parts: the
 * link back to the manager and a one-shot call to a Java singleton. SDKInit sets the link and
 * Manager reads it, so an override of SDKInit has to call the base version for Manager to work.
 */
#include "sdk/SDKBase.h"

#include "platform/android/Proxy.h"
#include "sdk/SDKManager.h"

namespace AppFramework {

void SDKBase::SDKInit(SDKManager* sdkmgr) {
  // Clearing first means a null manager, or one not held by a shared_ptr, leaves no old link
  // behind.
  sdkMgr.reset();
  if (!sdkmgr) return;
  if (auto self = sdkmgr->weak_from_this().lock()) sdkMgr = std::static_pointer_cast<SDKManager>(self);
}

void SDKBase::CallSdkApi(const std::string& className, const std::string& api, const android::Args& param) {
  android::JavaClass cls(className);
  android::JavaObject instance = cls.CallStaticObject("getInstance");
  // instance is declared after cls, so C++ destroys it first, even when Call throws.
  instance.Call(api, param);
}

engine::Ptr<SDKManager> SDKBase::Manager() const { return engine::Ptr<SDKManager>(sdkMgr.lock()); }

void SDKBase::SDKLogin(int32_t) {}
void SDKBase::SubmitRole(const luab::TableRef&) {}
void SDKBase::SDKLogout() {}
void SDKBase::SDKExitGame() {}
// An adapter that overrides one SDKPay form hides the other by name, hence the using
// SDKBase::SDKPay lines in the adapters.
void SDKBase::SDKPay(const std::string&, int32_t) {}
void SDKBase::SDKPay(const luab::TableRef&, int32_t) {}
void SDKBase::SDKGameCenter(const std::string&) {}
void SDKBase::SDKSubGameData(const std::string&) {}
void SDKBase::SDKExit() {}
void SDKBase::LoginRsp(const std::string&) {}
void SDKBase::SDKAIHelp(const std::string&, const std::string&, const std::string&) {}
void SDKBase::SDKCurrency(const std::string&, int32_t) {}
void SDKBase::SDKSubGameDataWithType(int32_t, const std::string&, const std::string&, const std::string&) {}
void SDKBase::SDKBind(int32_t) {}
void SDKBase::SDKInitPay() {}
std::string SDKBase::GetGamePublishChannel() { return ""; }
std::string SDKBase::GetAppID() { return ""; }
void SDKBase::SDKAdjustStart(const std::string&, const std::string&, const std::string&) {}
void SDKBase::SDKAdjustEvent(const std::string&) {}
void SDKBase::SDKCustomAdjustEvent(const std::string&, const std::string&, const std::string&) {}
void SDKBase::SDKSetLangue(const std::string&) {}
void SDKBase::JoinGroup(const luab::TableRef&) {}
void SDKBase::RemoveAccount(const luab::TableRef&) {}
void SDKBase::CustomerService(const luab::TableRef&) {}

}  // namespace AppFramework
