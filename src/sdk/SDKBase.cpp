#include "sdk/SDKBase.h"

#include "platform/android/Proxy.h"
#include "platform/engine/Browser.h"
#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "sdk/GameActivity.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKPayload.h"

namespace AppFramework {

void SDKBase::SDKInit(SDKManager* sdkmgr) {
  sdkMgr.reset();
  if (!sdkmgr) return;
  if (auto self = sdkmgr->weak_from_this().lock()) sdkMgr = std::static_pointer_cast<SDKManager>(self);
}

void SDKBase::CallSdkApi(const std::string& className, const std::string& api, const android::Args& param) {
  android::JavaClass cls(className);
  android::JavaObject instance = cls.CallStaticObject("getInstance");
  instance.Call(api, param);
}

std::string SDKBase::ActivityText(const std::string& method) { return GameActivity::CallText(method); }

void SDKBase::OpenCommunityLink(const luab::TableRef& info) {
  SDKPayload fields(info);  // a missing table is a script error before the call
  const std::optional<std::string> url = fields.Text("url");
  auto callback = info.Get<luab::Value>("callback");
  bool opened = false;
  // Only web addresses are opened: a script's text could otherwise start any activity the link names.
  if (url && engine::Browser::IsWebAddress(*url))
    opened = GameActivity::CallBool("startActivity", {android::Value::String(url)});
  else
    engine::Log::Error("JoinGroup: the url is not an http or https address; nothing opened");
  engine::Log::Info(opened ? "True" : "False");
  if (const auto* f = callback.AsFunction()) f->CallChecked(opened);
}

void SDKBase::LogOrderOther(const std::optional<std::string>& other) {
  // The "other" data belongs to the order: the log tells only whether there is some, and its length.
  if (other) engine::Log::Info("pay 有other其他数据：(" + std::to_string(other->size()) + " bytes)");
  else engine::Log::Info("pay 无有other其他数据");
}

bool SDKBase::Carries(SDKRequest) const { return true; }

engine::Ptr<SDKManager> SDKBase::Manager() const { return engine::Ptr<SDKManager>(sdkMgr.lock()); }

void SDKBase::SDKLogin(int32_t) {}
void SDKBase::SubmitRole(const luab::TableRef&) {}
void SDKBase::SDKLogout() {}
void SDKBase::SDKExitGame() {}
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
