// Version check and file-list comparison: the server's stamp against the writable copy's, then the
// local and the server's "files.txt" by name and MD5; what is new or changed is downloaded, and the
// server's list and stamp replace the local ones.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/LocalTime.h"
#include "framework/NotiConst.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/net/WaitForRequest.h"
#include "script_host/Util.h"
#include "services/Lua_NetworkManager.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/FileVerifier.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/Probe.h"

namespace AppFramework {

using engine::Log;

namespace {
constexpr int kGetResVersion = 3;
constexpr double kRetryDelay = 1.0;

void LogRefusals(const pipeline::ParsedList& list, const std::string& which) {
  for (const auto* lines : {&list.refused, &list.invalid})
    for (const auto& r : *lines)
      Log::Error(which + " line " + std::to_string(r.lineNumber) + " refused (" + r.reason + "): " +
                 r.line.substr(0, HotUpdatePipeline::kLogExcerpt));
}

void Fill(ResInfoDic& dic, const pipeline::ParsedList& list) {
  dic.Clear();
  for (const auto& e : list.entries) dic.Set(ResInfo{e.name, e.md5, e.size});
}

}  // namespace

engine::Routine HotUpdatePipeline::GetServerVersionTime() {
  Send(NotiConst::UPDATE_MESSAGE, Text("Check for Updates", "UpdateCheckVersion1"));
  state_.random = MakeRandom();
  Lua_NetworkManager::AppendLog("verDDN:" + std::to_string(state_.downCount) + " end\t");
  ++state_.downCount;
  std::string url = GetUpdatePath("versiontime.txt", state_.random);
  Log::Info("serverVersionTimeUrl:" + url);
  auto req = Fetch(url, state_.reqTimeOut, kStampLimit);
  co_await engine::WaitForRequest(req);
  std::string text = engine::Trim(req->text());
  std::optional<int32_t> stamp;
  if (!Succeeded(*req)) {
    Log::Error("versiontime.txt try failed: " + FailureText(*req));
  } else {
    // An empty stamp reads as 0: no update.
    stamp = text.empty() ? std::optional<int32_t>(0) : pipeline::ParseStamp(text);
    if (!stamp) Log::Error("the server's versiontime.txt is not a number: " + text.substr(0, 64));
  }
  if (!stamp) {
    Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
    co_await engine::WaitForSeconds(kRetryDelay);
    StartCheckUpdateResource();
    co_return;
  }
  Lua_NetworkManager::AppendLog("verDDN OK:" + text + " end\t");
  state_.serverVersionTime = *stamp;
  host_.TrackStartStep(kGetResVersion);
  host_.SendEvent("GAME_UPDATE_START", "update", "update_start");

  // Equal stamps with a file of the local index gone from the writable folder: the lists are
  // compared all the same, so it is fetched again. Never with a lower server stamp: its list is an
  // older release's, and comparing would take the copy back to it.
  bool missing = false;
  if (state_.serverVersionTime == state_.persistPathVersionTime && !host_.HasPendingCheck()) {
    std::string dataPath = Util::PersistDataPath();
    auto index = Fetch(PersistPath2Url(dataPath + "files.txt"), 0, kListLimit);
    co_await engine::WaitForRequest(index);
    if (Succeeded(*index)) {
      for (const auto& e : pipeline::ReadFileList(index->text(), pipeline::ListKind::Local).entries) {
        std::error_code ec;
        if (e.name != "versiontime.txt" && !std::filesystem::exists(dataPath + e.name, ec)) {
          Log::Warning("listed but missing from the writable folder, fetched again: " + e.name.substr(0, kLogExcerpt));
          missing = true;
          break;
        }
      }
    }
  }

  if (state_.serverVersionTime > state_.persistPathVersionTime || missing) {
    state_.downCount = 0;
    if (host_.HasPendingCheck()) {
      host_.SendEvent("GAME_UPDATE_END", "update", "update_end");
      host_.ProcessIsNeedUpdateRes(1);
    } else {
      Start(GetLocalResInfo());
    }
  } else {
    host_.SendEvent("GAME_UPDATE_END", "update", "update_end");
    if (host_.HasPendingCheck()) {
      host_.ProcessIsNeedUpdateRes(0);
    } else {
      host_.OnResourceInited();
    }
  }
}

engine::Routine HotUpdatePipeline::GetLocalResInfo() {
  Send(NotiConst::UPDATE_MESSAGE, Text("Update", "UpdateResources"));
  // The list is read back from the disk: whatever the writer still holds goes first.
  engine::Routine writes = AwaitWrites();
  co_await std::move(writes);
  std::string dataPath = Util::PersistDataPath();
  std::error_code ec;
  std::filesystem::create_directories(dataPath, ec);
  state_.persistFile = dataPath + "files.txt";
  std::string url = PersistPath2Url(state_.persistFile);
  Log::Info("persistFileUrl:" + url);
  auto req = Fetch(url, 0, kListLimit);
  co_await engine::WaitForRequest(req);
  std::string error;
  if (!Succeeded(*req)) {
    Log::Info("persistFile 目录 无 files.txt");
    url = Util::StreamAssetPath() + "files.txt";
    Log::Info("streamFile:" + url);
    req = Fetch(url, 0, kListLimit);
    co_await engine::WaitForRequest(req);
    if (!Succeeded(*req)) error = "streamFile 目录 无 files.txt";
  }
  if (error.empty() && req->text().empty()) error = "本地的files.txt内容为空";
  if (!error.empty()) {
    Log::Error(error);
    Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
    host_.OnStopped(error == "本地的files.txt内容为空" ? "the local file list (files.txt) is empty"
                                                     : "there is no local file list (files.txt)");
    co_return;  // stopped
  }
  auto list = pipeline::ReadFileList(req->text(), pipeline::ListKind::Local);
  LogRefusals(list, "local files.txt");
  Fill(state_.localResInfoDic, list);
  ProcessGetNetResInfo();
}

void HotUpdatePipeline::ProcessGetNetResInfo() { Start(GetNetResInfo()); }

engine::Routine HotUpdatePipeline::GetNetResInfo() {
  if (!NetworkReachable()) host_.SendNetErr();
  while (!NetworkReachable()) co_await engine::WaitForSeconds(1);
  Send(NotiConst::UPDATE_MESSAGE, Text("Update", "UpdateResources"));
  state_.random = MakeRandom();
  ++state_.downCount;
  std::string url = GetUpdatePath("files.txt", state_.random);
  Log::Info("netResInfoUrl:" + url);
  auto req = Fetch(url, state_.reqTimeOut, kListLimit);
  bool arriving = false;
  while (!req->isDone()) {
    if (!arriving && req->downloadedBytes() > 0) {
      arriving = true;
      pipeline::Probe::Hit(pipeline::probe_point::ServerListArriving, url);
    }
    co_await engine::NextFrame();
  }
  bool failed = !Succeeded(*req);
  if (failed) {
    Log::Error("资源服的files.txt不存在，网络异常？ " + FailureText(*req));
  } else {
    // A damaged list is a failed try: it is neither compared nor saved.
    auto list = pipeline::ReadFileList(req->text(), pipeline::ListKind::Server);
    for (const auto& bad : list.invalid) {
      Log::Error("server files.txt damaged at line " + std::to_string(bad.lineNumber) + " (" + bad.reason +
                 "): " + bad.line.substr(0, kLogExcerpt));
      failed = true;
      break;
    }
  }
  if (failed) {
    Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
    co_await engine::WaitForSeconds(kRetryDelay);
    Start(GetNetResInfo());
    co_return;
  }
  state_.downCount = 0;
  state_.downResInfoText = req->text();
  InitNetResInfoDic();
}

void HotUpdatePipeline::InitNetResInfoDic() {
  if (state_.downResInfoText.empty()) {
    // Nothing to compare against: finish without replacing the local list, which stays usable.
    Log::Warning("资源服的files.txt为空");
    host_.OnResourceInited();
    return;
  }
  auto list = pipeline::ReadFileList(state_.downResInfoText, pipeline::ListKind::Server);
  LogRefusals(list, "server files.txt");
  Fill(state_.NetResInfoDic, list);
  for (const auto& r : state_.NetResInfoDic) Log::Info(r.ResName + ":" + r.ResMD5 + ":" + std::to_string(r.ResSize));
  Start(CompareResInfoDics());
}

engine::Routine HotUpdatePipeline::CompareResInfoDics() {
  // The index says which version a file was when it was listed; it counts as done only while its
  // bytes still are that version (a file changed, cut short, emptied or gone since is fetched
  // again). The files are hashed off the main thread, so frames go on meanwhile.
  const std::vector<ResInfo> records(state_.NetResInfoDic.begin(), state_.NetResInfoDic.end());
  std::vector<bool> done(records.size(), false);
  {
    std::unique_ptr<pipeline::FileVerifier> checker;
    std::vector<bool> listed(records.size(), false);
    const std::string dataPath = Util::PersistDataPath();
    for (size_t i = 0; i < records.size(); ++i) {
      const ResInfo& net = records[i];
      const ResInfo* local = state_.localResInfoDic.Find(net.ResName);
      if (net.ResName == "versiontime.txt" || !local || local->ResMD5 != net.ResMD5) continue;
      if (!checker) checker = std::make_unique<pipeline::FileVerifier>();
      pipeline::VerifyJob job;
      job.id = i;
      job.finalPath = dataPath + net.ResName;
      job.expectedMd5 = net.ResMD5;
      if (net.ResSize > 0) job.expectedSize = net.ResSize;
      job.inPlace = true;
      checker->Submit(std::move(job));
      listed[i] = true;
    }
    while (checker && checker->pending() > 0) {
      co_await engine::NextFrame();
      for (const auto& result : checker->TakeResults()) done[result.id] = result.ok;
    }
    for (size_t i = 0; i < records.size(); ++i)
      if (listed[i] && !done[i])
        Log::Warning("listed but not in place, fetched again: " + records[i].ResName.substr(0, kLogExcerpt));
  }
  std::vector<std::string> downList;
  state_.downTotalSize = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const ResInfo& net = records[i];
    if (net.ResName == "versiontime.txt") {
      Log::Info("versiontime.txt 不下载");
      continue;
    }
    if (done[i]) continue;
    downList.push_back(net.ResName);
    state_.downTotalSize += net.ResSize;
  }
  Log::Info("开始下载:" + NowText() + " 大小：" + std::to_string(state_.downTotalSize / 1048576) + "M");
  host_.FirstRunReport("dorvfirstupdatebegin");
  host_.SendEvent("GAME_UPDATE_DOWNLOAD", "update", "update_download");

  std::string sizePrefix;
  if (state_.downTotalSize != 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2fM ", static_cast<double>(static_cast<float>(state_.downTotalSize / 1024.0 / 1024.0)));
    sizePrefix = buf;
  }
  size_t count = downList.size();
  std::string random = state_.random;
  // Built before the await: GCC mishandles temporaries inside a co_await expression.
  UrlFunc url = [this, random](const std::string& name) { return GetUpdatePath(name, random); };
  TextFunc progress = [this, sizePrefix](const std::string& text) {
    Send(NotiConst::UPDATE_MESSAGE, Text("Downloading", "Downloading") + ":" + sizePrefix + text);
  };
  engine::Routine run = Download(std::move(downList), std::move(url), std::move(progress), true);
  co_await std::move(run);

  if (state_.isDownloadError) {
    Log::Info("更新失败");
    host_.SendEvent("GAME_UPDATE_FAIL", "update", "update_fail");
    host_.OnStopped("the update failed");
    co_return;  // stopped
  }
  Log::Info("更新完成:" + NowText());
  host_.FirstRunReport("dorvfirstupdateend");
  host_.SendEvent("GAME_UPDATE_END", "update", "update_end");
  Send(NotiConst::UPDATE_MESSAGE, Text("Installed", "UpdateComplete"));
  Send(NotiConst::UPDATE_PROGRESS, 1.0f);
  Send(NotiConst::UPDATE_MINIPROGRESS, 1.0f);
  Log::Info("更新完成，下载数量：" + std::to_string(count));
  co_await SaveUpdate();
  co_await engine::WaitForSeconds(0.5);
  host_.OnResourceInited();
}

engine::Routine HotUpdatePipeline::SaveUpdate() {
  // The list goes first: a stop between the two leaves the old stamp, and the next launch finds
  // every file already listed with the server's MD5.
  // Each is handed to the writer and waited for: the stamp goes in only once the list is in place.
  for (;;) {
    bool ok = false;
    engine::Routine write = AwaitWrite(SaveVersion(state_.downResInfoText, {pipeline::probe_point::ListSaved}), &ok);
    co_await std::move(write);
    if (ok) break;
    Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
    co_await engine::WaitForSeconds(kRetryDelay);
  }
  for (;;) {
    bool ok = false;
    engine::Routine write = AwaitWrite(SaveVersionTime(state_.serverVersionTime), &ok);
    co_await std::move(write);
    if (ok) break;
    Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
    co_await engine::WaitForSeconds(kRetryDelay);
  }
  state_.persistPathVersionTime = state_.serverVersionTime;
}

}  // namespace AppFramework
