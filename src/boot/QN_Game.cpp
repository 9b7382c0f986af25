/*
 * Prepares the services the first screens need, carries start-up across an expansion-file fetch
 * and posts usage records. Awake sets up language, component factories, canvas and log in an order
 * later steps rely on. During a fetch, OnApplicationPause takes over: each resume checks for the
 * file and either starts the framework or requests the file again. IsFetching, IsSplashOK and
 * ObbDownloader are static state shared with Lua_FrameworkStartup and the scripts. Records go from
 * sendRecord through RecordHttpPost to the PostRecord routine.
 */
#include "boot/QN_Game.h"

#include <nlohmann/json.hpp>

#include "boot/DevicePerformanceUtil.h"
#include "boot/LocalizationItem.h"
#include "boot/LuaHelper.h"
#include "boot/LuaCommonFun.h"
#include "boot/LocalizationManager.h"
#include "framework/AppConst.h"
#include "framework/GameSettingsAsset.h"
#include "framework/Localization.h"
#include "framework/PlatformSet.h"
#include "platform/engine/EngineWebClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/net/WaitForRequest.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/LuaBinder.h"
#include "services/Lua_NetworkManager.h"
#include "ui/SmallComponents.h"
#include "ui/UiComponents.h"

namespace Quenra {

// Defined in QN_Game_wrap.cpp; declared here so that the line below can take its address.
void Register_QN_Game(lua_State* L);

namespace {

// The variable exists for its initialiser: the comma expression adds the binding while statics are
// initialised and then yields true.
const bool kBindingAdded = (AppFramework::LuaBinder::Add("Quenra.QN_Game", &Register_QN_Game), true);

// A JSON string literal. Texts with quotes, backslashes or control characters would otherwise
// break the record; invalid UTF-8 is replaced rather than refused.
std::string JsonText(const std::string& s) {
  // The result already has its surrounding quotes, so callers put none around it.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string& QN_Game::RecordKey() {
  // Copied from the settings once, on the first call. Later changes to the asset are not seen, but
  // a caller can change the key through the returned reference.
  static std::string key = AppFramework::GameSettingsAsset::Get().RecordKey;
  return key;
}

void QN_Game::Awake() {
  engine::Log::Info(AppFramework::DevicePerformanceUtil::LevelName(
      AppFramework::DevicePerformanceUtil::GetDevicePerformanceLevel()));
  Lua_ChildGameView::Awake();
  // The language table is initialised before its lookup functions are handed out below.
  AppFramework::LocalizationManager::InitLanguage();
  // Lower layers (the panel, the pipeline, the Lua host) reach the language table through these.
  AppFramework::Localization::SetLookup(&AppFramework::LocalizationManager::GetLanKeyWord);
  AppFramework::Lua_LuaManager::GetSystemLanguage = &AppFramework::LuaCommonFun::GetSystemLanguage;
  m_Instance = Self<QN_Game>();
  // Before any screen is instantiated: screens place the UI components.
  AppFramework::RegisterUiComponentFactories();
  AppFramework::LocalizationItem::RegisterComponentFactory();
  // Looks the instance up on each call, so a UITf assigned after Awake is still found, and the
  // result is empty while there is no instance.
  AppFramework::BGScaler::BootCanvas = [] {
    auto game = QN_Game::Instance();
    return game ? game->UITf : engine::Ptr<engine::GameObject>();
  };
  Adaptation();
  if (engine::Engine::Current().device().isEditor) engine::Log::SetEnabled(true);
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  // During a fetch this step is left to OnApplicationPause, which does it once the file is there.
  // Otherwise LogMode has the last word, even over the editor's switch above.
  if (!IsFetching) InitLogViewer();
}

void QN_Game::Adaptation() {
  UICanvasTf = gameObject() ? gameObject()->FindChild("Canvas") : engine::Ptr<engine::GameObject>();
  if (!UICanvasTf) {
    engine::Log::Error("QN_Game: no child \"Canvas\" to fit to the screen");
    // FindChild has already emptied UICanvasTf, so the transform is cleared too and can't point to
    // an earlier canvas.
    UICanvasRT = {};
    return;
  }
  UICanvasRT = UICanvasTf->GetComponent<engine::RectTransform>();
  auto scaler = UICanvasTf->GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  const auto& d = engine::Engine::Current().device();
  float widthRatio = static_cast<float>(d.screenWidth) / scaler->referenceResolution.x;
  float heightRatio = static_cast<float>(d.screenHeight) / scaler->referenceResolution.y;
  // With a reference of 1280x720, a 2400x1080 screen gives 1.875 against 1.5 and matches height
  // (1), while 1024x768 gives 0.8 against about 1.07 and matches width (0). Equal ratios match
  // width.
  scaler->set_matchWidthOrHeight(widthRatio > heightRatio ? 1.f : 0.f);
}

void QN_Game::InitLogViewer() {
  if (!AppFramework::AppConst::LogMode()) {
    if (auto viewer = engine::GameObject::Find(LogViewerName)) viewer->Destroy();
    engine::Log::SetEnabled(false);
  } else {
    engine::Log::SetEnabled(true);
  }
}

void QN_Game::OnApplicationPause(bool paused) {
  engine::Log::Info(std::string("OnApplicationPause fetching:") + (IsFetching ? "True" : "False"));
  // Only a resume counts, and only after the logo has ended and the first request was made.
  if (paused || !IsFetching || !IsSplashOK || !ObbDownloader) return;
  auto mainPath = ObbDownloader->GetMainExpansionPath();
  engine::Log::Info("OnApplicationPause mainPath:" + mainPath.value_or(""));
  // No path and an empty path both mean that the file isn't available yet.
  if (mainPath && !mainPath->empty()) {
    // Cleared first, so the next resume returns early and start-up isn't begun a second time from
    // here.
    IsFetching = false;
    if (ObbNoticeText) ObbNoticeText->text = "";
    if (frameworksStartUp) frameworksStartUp->StartUpCoroutine();
    InitLogViewer();
  } else {
    engine::Log::Info("Fetch again");
    ObbDownloader->FetchMainExpansion();
  }
}

void QN_Game::sendRecord(int32_t action, const std::string& remark) {
  std::string msgs = "[{\"tablename\":\"openGame\", \"deviceId\":" + JsonText(AppFramework::LuaHelper::DeviceUniqueIdentifier()) +
                     ",\"action\":" + std::to_string(action) + ",\"remark\":" + JsonText(remark) + "}]";
  // The token is the MD5 of the exact msgs text followed by the key, so the same string must go
  // into the body unchanged; formatting it again would break the match. The body has the form
  // {"msgs":[{...}],"token":"..."}, with msgs as an array and not as a quoted string.
  std::string token = AppFramework::LuaHelper::MD5Encrypt(msgs + RecordKey());
  RecordHttpPost("{\"msgs\":" + msgs + ",\"token\":" + JsonText(token) + "}");
}

void QN_Game::RecordHttpPost(const std::string& data) {
  const std::string& url = AppFramework::Lua_NetworkManager::RecordUrl();
  if (url.empty()) return;
  StartCoroutine(PostRecord(url, data));
}

// Both strings are taken by value because the routine goes on after RecordHttpPost has returned,
// when references to the caller's strings could dangle.
engine::Routine QN_Game::PostRecord(std::string url, std::string data) {
  engine::EngineWebClient();  // the engine's client must exist before the request is sent
  auto request = engine::WebRequest::Post(url, std::move(data), "application/json");
  request->SetTimeout(10);
  co_await engine::WaitForRequest(request);
  // A failed post is only logged; it isn't retried, and sendRecord's caller doesn't learn of it.
  if (request->isNetworkError() || request->isHttpError())
    engine::Log::Error("错误：" + std::to_string(request->responseCode()) + "，消息：" + request->error());
}

engine::Routine QN_Game::WaitToShowNotice(std::string msg) {
  if (AppFramework::AppConst::ConfigPlatform() != AppFramework::PlatformSet::HaiWai) co_return;
  co_await engine::NextFrame();
  // Tested after the wait, since the text object may have gone in the meantime.
  if (ObbNoticeText) ObbNoticeText->text = msg;
}

}  // namespace Quenra
