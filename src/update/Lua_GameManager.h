// The hot-update manager: brings the game content up to date before the scripts run, then starts the
// scripts' framework on the loading panel's request, calls the scripts' per-frame function and offers
// them an update check. The stages are HotUpdatePipeline's (update/pipeline/, one file per stage);
// the manager owns their run state (UpdateState) and shows its fields under their own names.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/lua/Reference.h"
#include "sdk/TDStartGameStep.h"
#include "update/pipeline/ResInfo.h"
#include "update/pipeline/UpdateState.h"

namespace AppFramework {

class HotUpdatePipeline;
class ManagerUpdateHost;

class Lua_GameManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_GameManager"; }

  // ---- script-facing ----
  // Starts the pipeline: the debug finish or the Android path, then the network probe and the frame rate.
  void Init();
  // The scripts' update check: func receives any number of 2s (no network) and at most one final
  // 0 (no update) or 1 (an update is waiting).
  void GetIsNeedUpdateRes(luab::FunctionRef func);
  // Reports uState to the stored check function; any state but 2 releases it.
  void ProcessIsNeedUpdateRes(int32_t uState);
  static std::string PersistPath2Url(const std::string& path);
  static std::string GetPlatformFolder();
  // Base address of the current try.
  std::string GetPlatformWebUrl() const;
  // Sends "gameStartUpChildFrameWork" and removes the timer manager.
  void OnInitializeLuaStartup();
  // The per-frame script function; replaces any earlier one.
  void RegisterUpdate(luab::FunctionRef func);
  const std::string& ServerResourceDir() const { return state_.serverResourceDir; }
  void SetServerResourceDir(std::string dir) { state_.serverResourceDir = std::move(dir); }

  // "UpdateMessage" with the "NetErr" text, then a report of 2 to a pending check.
  void SendNetErr();

  // The start of iOS builds (not the Android path of Init): the gate's folder decides whether the
  // package is read as it is (folder "r0", finished at once) or extracted first.
  void StartCheckIsLoadSAssets();
  // Whether downloadFiles holds the name.
  bool IsDownOK(const std::string& file);
  // A worker-thread notification: "UpdateDownload" adds its parameter to downloadFiles; other
  // names are ignored.
  void OnThreadCompleted(const std::string& name, const std::string& param);
  // Replaces the file at persistFile with the text; false (logged) when it cannot be written.
  bool WriteToVersionFile(const std::string& str);
  // Logs "OnUpdateResource:" with the local date and time, then ends after 0.5 s.
  engine::Routine OnUpdateResource();

  // ---- engine ----
  void Update() override;
  void OnDestroy() override;

  // ---- fields ----
  // The update's run state; the fields below name its members.
  UpdateState& State() { return state_; }
  int32_t WriteTofileCount() const { return state_.writeTofileCount; }
  void SetWriteTofileCount(int32_t n) { state_.writeTofileCount = n; }

 private:
  UpdateState state_;

 public:
  int32_t& RequestSize = state_.RequestSize;
  std::vector<std::string>& downloadFiles = state_.downloadFiles;
  luab::FunctionRef m_luaUpdate;
  ResInfoDic& localResInfoDic = state_.localResInfoDic;
  ResInfoDic& NetResInfoDic = state_.NetResInfoDic;
  int32_t& assetPathVersionTime = state_.assetPathVersionTime;
  int32_t& persistPathVersionTime = state_.persistPathVersionTime;
  int32_t& serverVersionTime = state_.serverVersionTime;
  std::string& persistVersionTimePath = state_.persistVersionTimePath;
  std::string& persistVersionTimeUrl = state_.persistVersionTimeUrl;
  luab::FunctionRef _onIsNeedUpdateRes;
  engine::WaitForSeconds& waitOneSecond = state_.waitOneSecond;
  int32_t& reqTimeOut = state_.reqTimeOut;
  int32_t& reqCount = state_.reqCount;
  std::string& persistFile = state_.persistFile;
  std::string& random = state_.random;
  std::string& downResInfoText = state_.downResInfoText;
  int64_t& downTotalSize = state_.downTotalSize;
  bool& isDownloadError = state_.isDownloadError;
  int32_t& writeTofileCount = state_.writeTofileCount;
  std::string& localStrBuilder = state_.localStrBuilder;
  std::string& resPath = state_.resPath;
  std::string& serverResourceDir = state_.serverResourceDir;
  std::string& resDir = state_.resDir;
  int32_t& downCount = state_.downCount;

  // Running time of the last finished download or restart prompt; the panel's cancel also sets it.
  static inline float& downNormalTime = UpdateState::downNormalTime;

  // First-run attribution tokens by settings flag: HaiWai's and every other platform set's, from
  // the settings asset (deployment values). The probe's host is the setting NetworkProbeHost.
  struct AttributionToken {
    std::string haiWai;
    std::string other;
  };
  static std::unordered_map<std::string, AttributionToken> AttributionTokens();

  // Times Init has run in this process (boot tests read it).
  static inline int InitCount = 0;

  // Why the pipeline stopped for good; empty while it runs or after it finished.
  const std::string& StopReason() const { return stopReason_; }
  bool Stopped() const { return !stopReason_.empty(); }

 protected:
  // ---- vocabulary shared by the stages ----
  void Notify(const char* name);
  void Notify(const char* name, const std::string& text);
  void Notify(const char* name, float value);
  // Analytics and events through the SDK manager; a missing manager or a failing call is logged.
  void TrackStartStep(TDStartGameStep step);
  void SendEventToVell(const std::string& eventName, const std::string& bKey, const std::string& bValue);
  // The flag's attribution report when the flag is still 0, then the flag set to 1.
  void SendFirstRunReport(const std::string& flagKey);
  // Appends an entry (ending in " end\t") to the request diary.
  static void AppendDiary(const std::string& entry);

  // Finishes the pipeline: steps 4 and 5 around "Go to Login" and "UpdateEnd".
  void OnResourceInited();

 private:
  void CheckIsLoadSAssets();
  void CheckIPV6();

  // The stages (update/pipeline/), made on first use, working on state_.
  friend class ManagerUpdateHost;
  HotUpdatePipeline& Pipeline();
  std::shared_ptr<ManagerUpdateHost> pipelineHost_;
  std::shared_ptr<HotUpdatePipeline> pipeline_;
  std::string stopReason_;
};

}  // namespace AppFramework
