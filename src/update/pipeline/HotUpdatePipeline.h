// The stages of the hot update, run as routines on the manager's component: package extraction,
// resource-folder lookup, version check and list comparison, and the parallel download with the
// local file index. One file per stage; they work on the run state (UpdateState) and reach
// everything else through UpdateHost.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/net/WebRequest.h"
#include "update/pipeline/IndexWriter.h"
#include "update/pipeline/UpdateHost.h"
#include "update/pipeline/UpdateState.h"

namespace AppFramework {

class HotUpdatePipeline {
 public:
  HotUpdatePipeline(UpdateHost& host, UpdateState& state) : host_(host), state_(state) {}
  // Finishes the writes handed in and stops the writer (EndWrites).
  ~HotUpdatePipeline();
  HotUpdatePipeline(const HotUpdatePipeline&) = delete;
  HotUpdatePipeline& operator=(const HotUpdatePipeline&) = delete;

  // ---- package extraction ----
  engine::Routine ExtractResource();
  engine::Routine OnExtractResource();

  // ---- resource-folder lookup ----
  // The start used by iOS builds: the gate's answer decides whether the package is read as it is
  // (folder "r0": the pipeline finishes at once) or extracted first.
  engine::Routine StartCheckIsLoadSAssets();
  void StartCheckAndGetServerResDir();
  void StartGetServerResourceDir();
  void GetServerResDirByHttpGet();
  engine::Routine GetServerResourceDir();
  engine::Routine ReGetServerResDir();
  void InitServerResourceDir(const std::string& dirStr);
  void StartCheckUpdateResource();

  // ---- version check and list comparison ----
  engine::Routine GetServerVersionTime();
  engine::Routine GetLocalResInfo();
  void ProcessGetNetResInfo();
  engine::Routine GetNetResInfo();
  void InitNetResInfoDic();
  engine::Routine CompareResInfoDics();

  // ---- download run, addresses, local index ----
  using UrlFunc = std::function<std::string(const std::string&)>;
  using TextFunc = std::function<void(const std::string&)>;
  engine::Routine Download(std::vector<std::string> files, UrlFunc getUrlFunc, TextFunc callback, bool isNet);
  std::string GetUpdatePath(const std::string& fileName, const std::string& random);
  // The local index and the stamp are written by the pipeline's writer thread (IndexWriter.h):
  // these hand a replacement in and return its number; failures are logged on the main thread
  // ("SaveVersion: ", "SaveVersionTime: ") when their results come back (CollectWrites).
  void UpdateLocalResInfo(const std::string& resName, bool isWrite);
  // A snapshot of localResInfoDic, built here on the main thread, to persistFile.
  uint64_t WriteToLocalFile();
  uint64_t SaveVersion(std::string bytes, std::vector<const char*> donePoints = {});
  uint64_t SaveVersionTime(int32_t versionTime);
  // Waits, a frame at a time, until write `ticket` has ended; `*ok` tells whether it is in place.
  // With `error`, a failure is the caller's to report: it gets the reason, nothing is logged.
  engine::Routine AwaitWrite(uint64_t ticket, bool* ok, std::string* error = nullptr);
  // Waits, a frame at a time, until every write handed in has ended and been reported.
  engine::Routine AwaitWrites();
  // Blocks until every write handed in has ended, and reports them (benchmarks).
  void FinishWrites();
  // FinishWrites, then the writer's thread is stopped: for the owner's end, while the engine still
  // runs (an owner kept by a static registry would otherwise keep the thread past the engine).
  void EndWrites();
  // Replaces persistFile with the text and waits for it (the scripts' call answers at once):
  // false (logged) when it cannot be written.
  bool WriteToVersionFile(const std::string& str);
  // The writer's figures (the last one's after EndWrites).
  pipeline::IndexWriter::Stats WriteStats() const;
  bool IsDownOK(const std::string& file) const;
  // A worker-thread notification: "UpdateDownload" adds its parameter to downloadFiles.
  void OnThreadCompleted(const std::string& name, const std::string& param);
  engine::Routine OnUpdateResource();

  // Index write interval for a run over n entries.
  static int32_t WriteInterval(size_t n);
  // "yyyy" + minute + day + 12-hour hour + minute + second, 14 digits, local time.
  static std::string MakeRandom();
  // The path as a "file://" address (unchanged when it already holds one).
  static std::string PersistPath2Url(const std::string& path);
  // The platform's folder on the resource servers.
  static std::string PlatformFolder() { return "android/"; }
  // Base address of a try: odd tries go to the primary base, even ones to the backup when there is one.
  static std::string PlatformWebUrl(int32_t downCount);
  // Ceilings of the bodies the update keeps in memory, by kind.
  static constexpr uint64_t kStampLimit = 256;                // "versiontime.txt"
  static constexpr uint64_t kFolderLimit = 16 * 1024;         // the gate's reply, "serverresourcedir.txt"
  static constexpr uint64_t kListLimit = 32 * 1024 * 1024;    // "files.txt"
  // Most characters of a reply that one log line carries.
  static constexpr size_t kLogExcerpt = 200;
  // Bytes per second of engine time the download run's index writes may take: a 1 MB index is
  // written at most once a second, the snapshots its interval calls for meanwhile superseded by
  // the next one written (a crash then costs about a second of finished files); a small index is
  // written at every interval.
  static constexpr double kIndexWriteRate = 1024 * 1024;

  // A list name as an address path: "/" kept, characters outside the path set percent-encoded.
  static std::string EscapePath(const std::string& name);

 private:
  // The download run's numbered steps, one frame at a time, over the run's own variables.
  struct DownloadRun;
  bool DownloadEnded(DownloadRun& run);
  void CheckFinishedTransfers(DownloadRun& run);
  void ReportDownloadProgress(DownloadRun& run);
  bool TakeCompletions(DownloadRun& run);
  // The index write the interval calls for, made now when the index's write rate allows it (or
  // `now`), else owed: made by a later frame with the newest records (WriteOwedIndex).
  void WriteIndexWhenDue(DownloadRun& run, bool now);
  void WriteOwedIndex(DownloadRun& run, bool now);
  bool StartTransfers(DownloadRun& run);
  void AbortDownload(DownloadRun& run, const std::string& why);
  void SendDownloadProgress(const DownloadRun& run, long long done, double share);

  // Where a stage's network wait ends up.
  enum class AfterNetwork { FolderTry, VersionCheck };
  engine::Routine WaitForNetwork(AfterNetwork next);
  void OnGateReply(int n, int code, const std::string& msg);
  void Send(const char* message, MessageBody body = {});
  std::string Text(const char* dWord, const char* key) { return host_.Text(dWord, key); }
  void Start(engine::Routine routine);
  // Saves the server's list and stamp, waiting for the disk while it refuses.
  engine::Routine SaveUpdate();
  pipeline::IndexWriter& Writer();
  // Takes the writer's results: logs failures and notes the outcome of awaited writes.
  void CollectWrites(bool evenThisFrame = false);
  static bool NetworkReachable();
  static std::shared_ptr<engine::WebRequest> Fetch(const std::string& url, double timeout, uint64_t maxBody);
  static bool Succeeded(const engine::WebRequest& r);
  // Why a finished request failed, for the log: its error text, else its HTTP status.
  static std::string FailureText(const engine::WebRequest& r);

  UpdateHost& host_;
  UpdateState& state_;
  // Callbacks held by other components check it, so none reaches a pipeline that is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<pipeline::IndexWriter> writer_;  // started with the first write
  pipeline::IndexWriter::Stats ended_;              // the writer's figures once EndWrites stopped it
  struct AwaitedWrite {
    std::optional<bool> ok;
    std::string error;
    bool reportsItself = false;
  };
  std::map<uint64_t, AwaitedWrite> awaited_;  // writes waited on, by number
};

}  // namespace AppFramework
