/*
 * Turns adapter operations into QoGameSdk calls; only SDKInit does work of its own, building the
 * dictionary that QoGameSdk::init unpacks.
 */
#include "sdk/RKSDK.h"

#include "platform/android/GameServices.h"
#include "platform/engine/Engine.h"
#include "sdk/QoGameSdk.h"

namespace AppFramework {

void RKSDK::SDKInit(SDKManager* sdkmgr) {
  SDKBase::SDKInit(sdkmgr);
  auto* e = engine::Engine::TryCurrent();
  QoGameSdk::Dict params;
  params[QoParamKey::Init::ORIENTATION] = QoConfig::Orientation::LANDSCAPE;
  params[QoParamKey::Init::DEBUG] = false;
  // Without a current engine, the version is the same "1.0.0" that QoGameSdk::init uses as its
  // default.
  params[QoParamKey::Init::GAME_VERSION] = e ? e->device().applicationVersion : std::string("1.0.0");
  params[QoParamKey::Init::CALL_BACK] = android::kAnswerObject;
  QoGameSdk::init(params);
}

void RKSDK::SDKLogin(int32_t) { QoGameSdk::login(); }
void RKSDK::SDKLogout() { QoGameSdk::logout(); }
void RKSDK::SDKExit() { QoGameSdk::exit(); }
void RKSDK::LoginRsp(const std::string& jsonRsp) { QoGameSdk::loginRsp(jsonRsp); }

}  // namespace AppFramework
