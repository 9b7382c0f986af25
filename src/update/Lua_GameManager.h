// The hot-update manager: brings the game content up to date before the scripts run, then starts the
// scripts' framework on the loading panel's request, calls the scripts' per-frame function and offers
// them an update check. The pipeline's stages live in files of their own (Lua_GameManager_*.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/lua/Reference.h"
#include "sdk/TDStartGameStep.h"

namespace AppFramework {

class HotUpdatePipeline;
class ManagerUpdateHost;

// One file of a file list.
struct ResInfo {
  std::string ResName;
  std::string ResMD5;
  int64_t ResSize = 0;
};

// Name to record, enumerated in the order the names were added.
class ResInfoDic {
 public:
  bool ContainsKey(const std::string& name) const { return index_.count(name) != 0; }
  ResInfo* Find(const std::string& name);
  const ResInfo* Find(const std::string& name) const;
  // Adds a new name at the end, or replaces the record of a known name in its place.
  void Set(ResInfo info);
  void Clear();
  size_t Count() const { return items_.size(); }
  std::vector<ResInfo>::const_iterator begin() const { return items_.begin(); }
  std::vector<ResInfo>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<ResInfo> items_;
  std::unordered_map<std::string, size_t> index_;
};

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
  static std::string GetPlatformFolder() { return "android/"; }
  // Base address of the current try.
  std::string GetPlatformWebUrl() const;
  // Sends "gameStartUpChildFrameWork" and removes the timer manager.
  void OnInitializeLuaStartup();
  // The per-frame script function; replaces any earlier one.
  void RegisterUpdate(luab::FunctionRef func);
  const std::string& ServerResourceDir() const { return serverResourceDir; }
  void SetServerResourceDir(std::string dir) { serverResourceDir = std::move(dir); }

  // "UpdateMessage" with the "NetErr" text, then a report of 2 to a pending check.
  void SendNetErr();

  // ---- engine ----
  void Update() override;
  void OnDestroy() override;

  // ---- fields ----
  int32_t RequestSize = 10;
  std::vector<std::string> downloadFiles;
  luab::FunctionRef m_luaUpdate;
  ResInfoDic localResInfoDic;
  ResInfoDic NetResInfoDic;
  int32_t assetPathVersionTime = 0;
  int32_t persistPathVersionTime = 0;
  int32_t serverVersionTime = 0;
  std::string persistVersionTimePath;
  std::string persistVersionTimeUrl;
  luab::FunctionRef _onIsNeedUpdateRes;
  engine::WaitForSeconds waitOneSecond{1};
  int32_t reqTimeOut = 35;
  int32_t reqCount = 0;
  std::string persistFile;
  std::string random;
  std::string downResInfoText;
  int64_t downTotalSize = 0;
  bool isDownloadError = false;
  int32_t writeTofileCount = 10;
  std::string localStrBuilder;
  std::string resPath;
  std::string serverResourceDir;
  std::string resDir;
  int32_t downCount = 0;

  // Running time of the last finished download or restart prompt; the panel's cancel also sets it.
  static inline float downNormalTime = 0;

  // Host name the network family probe resolves (a deployment setting).
  static inline std::string NetworkProbeHost = "www.baidu.com";
  // First-run attribution tokens by settings flag: HaiWai's and every other platform set's.
  struct AttributionToken {
    std::string haiWai;
    std::string other;
  };
  static const std::unordered_map<std::string, AttributionToken>& AttributionTokens();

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

  // ---- stages, one file each ----
  // Package extraction (Lua_GameManager_Extract.cpp).
  void StartExtractResource();
  // Resource-folder lookup (Lua_GameManager_ResDir.cpp).
  void StartCheckAndGetServerResDir();
  // Version check and file-list comparison (Lua_GameManager_Version.cpp).
  void StartGetServerVersionTime();
  // Parallel download run (Lua_GameManager_Download.cpp).
  engine::Routine Download(std::vector<std::string> files, std::function<std::string(const std::string&)> getUrlFunc,
                           std::function<void(const std::string&)> callback, bool isNet);

 private:
  void CheckIsLoadSAssets();
  void CheckIPV6();

  // The stages' logic (update/pipeline/), made on first use.
  friend class ManagerUpdateHost;
  HotUpdatePipeline& Pipeline();
  std::shared_ptr<ManagerUpdateHost> pipelineHost_;
  std::shared_ptr<HotUpdatePipeline> pipeline_;
  std::string stopReason_;
};

}  // namespace AppFramework
