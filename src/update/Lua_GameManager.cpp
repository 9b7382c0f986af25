/*
 * Carries the boot from engine start to the start of the scripts. In debug mode Init goes straight
 * to OnResourceInited; otherwise it starts the extraction routine of HotUpdatePipeline. The
 * manager forwards stage calls to that pipeline, and the pipeline reports back through
 * ManagerUpdateHost, which calls the manager's methods; both sides share state_. Scripts ask for a
 * check through GetIsNeedUpdateRes and get their answers from ProcessIsNeedUpdateRes, where 2 is
 * interim and other values are final. Progress goes out as facade messages, and analytics calls
 * pass through WithSDK.
 */
#include "update/Lua_GameManager.h"

#include <netdb.h>
#include <sys/socket.h>

#include <exception>

#include "framework/AppConst.h"
#include "framework/GameSettingsAsset.h"
#include "framework/Localization.h"
#include "framework/NotiConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "framework/LocalTime.h"
#include "script_host/LuaBinder.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/UpdateHost.h"

namespace AppFramework {

using engine::Log;

// Declared ahead because the initializer of kBindingAdded takes its address. That initializer
// exists for its side effect: the comma expression calls Add during static initialization and then
// yields true.
void Register_Lua_GameManager(lua_State* L);

namespace {
// The scripts get the class when the host binds its classes.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.Lua_GameManager", &Register_Lua_GameManager), true);
}  // namespace

// ---- the stages' host ----

// The manager as the stages' host: its messages, texts, analytics, first-run reports and outcomes.
class ManagerUpdateHost : public UpdateHost {
 public:
  // Holds a plain reference, as the manager already holds this host in pipelineHost_; an owning
  // pointer back would keep both alive in a cycle.
  explicit ManagerUpdateHost(Lua_GameManager& manager) : m_(manager) {}

  engine::Component& RoutineOwner() override { return m_; }
  void SendMessage(const std::string& name, MessageBody body) override {
    AppFacade::Instance().SendMessageCommand(name, std::move(body));
  }
  std::string Text(const std::string& dWord, const std::string& key) override {
    return Localization::GetLanKeyWord(dWord, key);
  }
  void SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) override {
    m_.SendEventToVell(eventName, bKey, bValue);
  }
  void TrackStartStep(int step) override { m_.TrackStartStep(static_cast<TDStartGameStep>(step)); }
  void FirstRunReport(const std::string& flagKey) override { m_.SendFirstRunReport(flagKey); }
  Lua_NetworkManager* NetManager() override {
    // The facade's manager wins over a component on this object. The result may be null, and the
    // raw pointer does not keep the network manager alive.
    if (auto net = AppFacade::Instance().GetManager<Lua_NetworkManager>()) return net.get();
    return m_.GetComponent<Lua_NetworkManager>().get();
  }
  void SendNetErr() override { m_.SendNetErr(); }
  bool HasPendingCheck() override { return static_cast<bool>(m_._onIsNeedUpdateRes); }
  void ProcessIsNeedUpdateRes(int uState) override { m_.ProcessIsNeedUpdateRes(uState); }
  void OnResourceInited() override { m_.OnResourceInited(); }
  void OnStopped(const std::string& reason) override { m_.stopReason_ = reason; }

 private:
  Lua_GameManager& m_;
};

HotUpdatePipeline& Lua_GameManager::Pipeline() {
  // Built on first use. The host must come first because the pipeline is constructed from a
  // reference to it, so pipelineHost_ has to last as long as pipeline_.
  if (!pipeline_) {
    pipelineHost_ = std::make_shared<ManagerUpdateHost>(*this);
    pipeline_ = std::make_shared<HotUpdatePipeline>(*pipelineHost_, state_);
  }
  return *pipeline_;
}

// ---- lifecycle ----

void Lua_GameManager::Init() {
  ++InitCount;
  if (auto go = gameObject()) go->DontDestroyOnLoad();
  // Debug mode skips extraction and update and reports the resources as ready at once.
  if (AppConst::DebugMode()) OnResourceInited();
  else CheckIsLoadSAssets();
  CheckIPV6();
  engine::Engine::Current().set_targetFrameRate(GameSettingsAsset::Get().GameFrameRate);
}

void Lua_GameManager::CheckIsLoadSAssets() {
  Log::Info("No IPhone");
  // The flag is set before the message because Lua_AppView reads it on receipt: with false it
  // shows the bar and the status text.
  ResourceManager::SetIsLoadSAssets(false);
  Notify(NotiConst::UPDATE_ISLOADSASSET);
  StartCoroutine(Pipeline().ExtractResource());
}

void Lua_GameManager::StartCheckIsLoadSAssets() { StartCoroutine(Pipeline().StartCheckIsLoadSAssets()); }

bool Lua_GameManager::IsDownOK(const std::string& file) { return Pipeline().IsDownOK(file); }

void Lua_GameManager::OnThreadCompleted(const std::string& name, const std::string& param) {
  Pipeline().OnThreadCompleted(name, param);
}

bool Lua_GameManager::WriteToVersionFile(const std::string& str) { return Pipeline().WriteToVersionFile(str); }

// Only hands back the routine; the caller has to start it, unlike StartCheckIsLoadSAssets, which
// starts its routine on this manager.
engine::Routine Lua_GameManager::OnUpdateResource() { return Pipeline().OnUpdateResource(); }

void Lua_GameManager::CheckIPV6() {
  // Only the first address counts; the answer is recorded and decides nothing.
  int family = AF_UNSPEC;
  bool found = false;
  // The headless device stands in for the phone's network: offline, every lookup fails.
  if (engine::Engine::Current().reachability() != engine::NetworkReachability::NotReachable &&
      !GameSettingsAsset::Get().NetworkProbeHost.empty()) {
    addrinfo hints{};
    // AF_UNSPEC allows IPv4 and IPv6 answers alike, so the family of the first result tells which
    // kind came first.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    // The lookup is synchronous, so Init goes on to set the frame rate only after it returns.
    if (getaddrinfo(GameSettingsAsset::Get().NetworkProbeHost.c_str(), nullptr, &hints, &result) == 0 && result) {
      found = true;
      family = result->ai_family;
    }
    // The list belongs to the caller and must be released; the family was copied out before.
    if (result) freeaddrinfo(result);
  }
  // An offline device, an empty probe host and a failed lookup all end in this branch.
  if (!found) {
    Log::Info("local InterNetwork");
    AppendDiary("localNetwork end\t");
  } else if (family == AF_INET6) {
    Log::Info("Connect InterNetworkV6");
    AppendDiary("NetworkV6 end\t");
  } else {
    Log::Info("Connect InterNetwork");
    AppendDiary("NetworkV4 end\t");
  }
}

void Lua_GameManager::OnResourceInited() {
  TrackStartStep(TDStartGameStep::UpdateResOK);
  // Resources are initialized before UPDATE_END goes out, because that message makes Lua_AppView
  // start the scripts. A missing manager is logged and the messages are still sent.
  if (auto res = ResManager()) res->Initialize("StreamingAssets");
  else Log::Error("OnResourceInited: no ResourceManager");
  Notify(NotiConst::UPDATE_MESSAGE, Localization::GetLanKeyWord("Go to Login", "StartLogin"));
  Notify(NotiConst::UPDATE_END);
  TrackStartStep(TDStartGameStep::ClientUpdateOk);
}

// Lua_AppView::StartScripts calls this half a second after it handles UPDATE_END.
void Lua_GameManager::OnInitializeLuaStartup() {
  Log::Info("GAME_STARTUP_CHILD_FRAMEWORK:" + NowText());
  Notify(NotiConst::GAME_STARTUP_CHILD_FRAMEWORK);
  facade().RemoveManager<Lua_TimerManager>();
}

void Lua_GameManager::Update() {
  // The function may replace or release itself while it runs; the call allows that.
  if (m_luaUpdate) m_luaUpdate.Call();
}

// pipeline_ is tested directly, since Pipeline() would build a new one just to end it.
void Lua_GameManager::OnDestroy() {
  // The last index write lands and the writer's thread ends here, with the engine: the facade's
  // registry may keep this manager until the process's static objects go.
  if (pipeline_) pipeline_->EndWrites();
  if (auto lua = LuaManager()) lua->Close();
  Log::Info("~GameManager was destroyed");
}

// ---- script hooks ----

void Lua_GameManager::RegisterUpdate(luab::FunctionRef func) { m_luaUpdate = std::move(func); }

void Lua_GameManager::GetIsNeedUpdateRes(luab::FunctionRef func) {
  reqCount = 0;
  downCount = 0;
  // Stored before the test below, because ProcessIsNeedUpdateRes returns at once when no function
  // is held. In the 0 case the script is called back before this method returns. A new request
  // replaces a function still waiting.
  _onIsNeedUpdateRes = std::move(func);
  if (!AppConst::UpdateMode() || ResourceManager::IsLoadSAssets()) {
    ProcessIsNeedUpdateRes(0);
    return;
  }
  Pipeline().StartCheckAndGetServerResDir();
}

void Lua_GameManager::ProcessIsNeedUpdateRes(int32_t uState) {
  if (!_onIsNeedUpdateRes) return;
  // For the answers 2, 2, 0 the function runs three times and is given up with the 0.
  if (uState == 2) {
    _onIsNeedUpdateRes.Call(uState);  // kept for the final answer
    return;
  }
  // The final answer: taken out first, so a check started by the function itself stays stored.
  luab::FunctionRef func = std::move(_onIsNeedUpdateRes);
  func.Call(uState);
}

void Lua_GameManager::SendNetErr() {
  Notify(NotiConst::UPDATE_MESSAGE, Localization::GetLanKeyWord("Network Error! Please check your connection.", "NetErr"));
  // Answer 2 keeps the script's function stored, so a later result can still reach it after a
  // network error.
  ProcessIsNeedUpdateRes(2);
}

std::string Lua_GameManager::PersistPath2Url(const std::string& path) {
  return HotUpdatePipeline::PersistPath2Url(path);
}

std::string Lua_GameManager::GetPlatformFolder() { return HotUpdatePipeline::PlatformFolder(); }

std::string Lua_GameManager::GetPlatformWebUrl() const { return HotUpdatePipeline::PlatformWebUrl(state_.downCount); }

// ---- vocabulary shared by the stages ----

void Lua_GameManager::Notify(const char* name) { facade().SendMessageCommand(name); }

void Lua_GameManager::Notify(const char* name, const std::string& text) { facade().SendMessageCommand(name, text); }

// Sends a float, the type Lua_AppView's BodyNumber tries first.
void Lua_GameManager::Notify(const char* name, float value) { facade().SendMessageCommand(name, value); }

namespace {
// Analytics must never stop the update: failures of the SDK side are logged and passed over.
template <class F>
void WithSDK(const char* what, F&& f) {
  // Looked up on each call, so a manager added later is found; `what` serves only as the log
  // label.
  auto sdk = AppFacade::Instance().GetManager<SDKManager>();
  if (!sdk) {
    Log::Warning(std::string(what) + ": no SDKManager");
    return;
  }
  try {
    f(*sdk);
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " failed: " + e.what());
  }
}
}  // namespace

void Lua_GameManager::TrackStartStep(TDStartGameStep step) {
  WithSDK("TDAnalyticsTrackStartStep", [&](SDKManager& sdk) { sdk.TDAnalyticsTrackStartStep(step); });
}

void Lua_GameManager::SendEventToVell(const std::string& eventName, const std::string& bKey,
                                      const std::string& bValue) {
  WithSDK("SendEventToVell", [&](SDKManager& sdk) { sdk.SendEventToVell(eventName, bKey, bValue); });
}

std::unordered_map<std::string, Lua_GameManager::AttributionToken> Lua_GameManager::AttributionTokens() {
  const auto& s = GameSettingsAsset::Get();
  // The keys are the same strings SendFirstRunReport uses as PlayerPrefs flags. Each pair lists
  // the haiWai token first, matching how that method picks between the two.
  return {
      {"dorvfirstgetresdir", {s.GetResDirTokenHaiWai, s.GetResDirToken}},
      {"dorvfirstupdatebegin", {s.UpdateBeginTokenHaiWai, s.UpdateBeginToken}},
      {"dorvfirstupdateend", {s.UpdateEndTokenHaiWai, s.UpdateEndToken}},
  };
}

void Lua_GameManager::SendFirstRunReport(const std::string& flagKey) {
  // A nonzero flag means the report was already tried on this installation, so nothing more
  // happens.
  if (engine::PlayerPrefs::GetInt(flagKey, 0) != 0) return;
  auto tokens = AttributionTokens();
  auto token = tokens.find(flagKey);
  // An unknown key returns before the flag is set, so it is logged again on every call.
  if (token == tokens.end()) {
    Log::Error("SendFirstRunReport: no attribution token for " + flagKey);
    return;
  }
  bool haiWai = SDKManager::GetConfigPlatform() == static_cast<int>(PlatformSet::HaiWai);
  const std::string& value = haiWai ? token->second.haiWai : token->second.other;
  WithSDK("SubGameData", [&](SDKManager& sdk) { sdk.SubGameData(value); });
  // The flag is set even if the SDK was absent or threw, because WithSDK returns normally in both
  // cases; a report is therefore tried once and not repeated. Save follows at once so the mark
  // does not wait for a later write.
  engine::PlayerPrefs::SetInt(flagKey, 1);
  engine::PlayerPrefs::Save();
}

void Lua_GameManager::AppendDiary(const std::string& entry) { Lua_NetworkManager::AppendLog(entry); }

}  // namespace AppFramework
