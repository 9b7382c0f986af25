// The adapter between the SDK manager and one platform or publisher SDK. The plain class serves
// when no SDK is configured: every operation does nothing and the text queries answer "".
// Android adapters derive from it, override the operations their SDK offers, and reach the Android
// side with CallSdkApi, GameActivity and SDKPayload; nothing comes back through the operations
// but the two texts: the Android side answers later with messages to "GameManager".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/android/Value.h"
#include "platform/engine/Ptr.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class SDKManager;

class SDKBase {
 public:
  SDKBase() = default;
  virtual ~SDKBase() = default;
  SDKBase(const SDKBase&) = delete;
  SDKBase& operator=(const SDKBase&) = delete;

  // The 25 operations, in slot order.
  virtual void SDKInit(SDKManager* sdkmgr);
  virtual void SDKLogin(int32_t lTp);
  virtual void SubmitRole(const luab::TableRef& info);
  virtual void SDKLogout();
  virtual void SDKExitGame();
  virtual void SDKPay(const std::string& s, int32_t pType);
  virtual void SDKPay(const luab::TableRef& info, int32_t pType);
  virtual void SDKGameCenter(const std::string& s);
  virtual void SDKSubGameData(const std::string& info);
  virtual void SDKExit();
  virtual void LoginRsp(const std::string& jsonRsp);
  virtual void SDKAIHelp(const std::string& _id, const std::string& _serverId, const std::string& _userName);
  virtual void SDKCurrency(const std::string& goods, int32_t qType);
  virtual void SDKSubGameDataWithType(int32_t tp, const std::string& eID, const std::string& val1,
                                      const std::string& val2);
  virtual void SDKBind(int32_t code);
  virtual void SDKInitPay();
  virtual std::string GetGamePublishChannel();
  virtual std::string GetAppID();
  virtual void SDKAdjustStart(const std::string& appToken, const std::string& environment, const std::string& logLevel);
  virtual void SDKAdjustEvent(const std::string& eventStr);
  virtual void SDKCustomAdjustEvent(const std::string& eventToken, const std::string& aKey, const std::string& aVal);
  virtual void SDKSetLangue(const std::string& lg);
  virtual void JoinGroup(const luab::TableRef& info);
  virtual void RemoveAccount(const luab::TableRef& info);
  virtual void CustomerService(const luab::TableRef& info);

  // The manager that owns this adapter (set by SDKInit); empty before that and once it is gone.
  engine::Ptr<SDKManager> Manager() const;

 protected:
  // The Java singleton call: the class proxy of className, its static "getInstance", then the
  // singleton's method api with param in order (a void call). Both references are released, the
  // singleton first, also when a step fails; the bridge's error then passes on. Nothing is cached.
  static void CallSdkApi(const std::string& className, const std::string& api, const android::Args& param = {});

  // Not owned: the manager owns the adapter, never the reverse.
  std::weak_ptr<SDKManager> sdkMgr;
};

}  // namespace AppFramework
