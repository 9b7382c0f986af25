// The adapter of SDK kind 2: the publisher's own Android SDK through the QoGameSdk wrapper. It
// initialises the publisher SDK with the answer object "GameManager" and forwards login, logout,
// exit and the login verification answer. Orders do not go through it: both forms of SDKPay do
// nothing, so the manager answers a pay request at once with a failure.
#pragma once
#include <string>

#include "sdk/SDKBase.h"

namespace AppFramework {

class RKSDK : public SDKBase {
 public:
  // Stores the manager, then QoGameSdk::init with orientation 6, isDebug false, the application's
  // version and callback "GameManager".
  void SDKInit(SDKManager* sdkmgr) override;
  void SDKLogin(int32_t lTp) override;
  void SDKLogout() override;
  void SDKExit() override;
  void LoginRsp(const std::string& jsonRsp) override;
  void SDKExitGame() override {}
  void SDKGameCenter(const std::string&) override {}
  void SDKPay(const std::string&, int32_t) override {}
  void SDKSubGameData(const std::string&) override {}
  void SDKSubGameDataWithType(int32_t, const std::string&, const std::string&, const std::string&) override {}
  bool Carries(SDKRequest request) const override { return request == SDKRequest::Login; }
  using SDKBase::SDKPay;
};

}  // namespace AppFramework
