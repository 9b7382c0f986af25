// Package extraction: when the package's stamp is newer than the writable copy's (or either is
// unreadable), the writable folder is wiped and every file of the package's list is copied into it.
#include <filesystem>

#include "framework/AppConst.h"
#include "framework/LocalTime.h"
#include "framework/NotiConst.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/Text.h"
#include "platform/engine/net/WaitForRequest.h"
#include "script_host/Util.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

using engine::Log;

engine::Routine HotUpdatePipeline::ExtractResource() {
  bool isNeedExtract = false;
  std::string why;
  if (!AppConst::IsPlainFolderName(AppConst::AppName(), &why)) {
    // The writable folder would not be one folder below the data folder: touch nothing.
    Log::Error("AppName " + why + ": the writable folder must be one plain folder name");
    Send(NotiConst::UPDATE_MESSAGE, Text("Installing Failed!", "UnpackFail") + "AppName " + why);
    state_.isDownloadError = true;
    host_.OnStopped("the packaged resources could not be extracted");
    co_return;
  }
  // Stale temporary files of a run that was killed go first.
  pipeline::ClearTempFolder(Util::PersistDataPath());
  auto assetReq = Fetch(Util::StreamAssetPath() + "versiontime.txt", 0, kStampLimit);
  co_await engine::WaitForRequest(assetReq);
  if (!Succeeded(*assetReq)) {
    Log::Error("StreamAssetPath versiontime.txt 缺失 ---");
    isNeedExtract = true;
  } else if (engine::TrimView(assetReq->text()).empty()) {
    // Only white space is no stamp at all.
    isNeedExtract = true;
    Log::Error("versiontime.txt 数据为空");
  } else if (auto stamp = pipeline::ParseStamp(assetReq->text())) {
    state_.assetPathVersionTime = *stamp;
  } else {
    // Unreadable counts as missing: the copy is forced.
    isNeedExtract = true;
    Log::Error("versiontime.txt 不是数字: " + assetReq->text().substr(0, 64));
  }

  state_.persistVersionTimePath = Util::PersistDataPath() + "versiontime.txt";
  state_.persistVersionTimeUrl = PersistPath2Url(state_.persistVersionTimePath);

  bool copy = true;
  std::error_code ec;
  if (std::filesystem::exists(state_.persistVersionTimePath, ec)) {
    auto req = Fetch(state_.persistVersionTimeUrl, 0, kStampLimit);
    co_await engine::WaitForRequest(req);
    if (Succeeded(*req)) {
      bool readable = true;
      if (!engine::TrimView(req->text()).empty()) {
        auto stamp = pipeline::ParseStamp(req->text());
        if (stamp) state_.persistPathVersionTime = *stamp;
        readable = stamp.has_value();
      }
      copy = !readable || state_.persistPathVersionTime < state_.assetPathVersionTime || isNeedExtract;
    }
  }
  if (copy) {
    state_.persistPathVersionTime = state_.assetPathVersionTime;
    co_await OnExtractResource();
  }

  if (state_.isDownloadError) {
    Log::Error("解包失败");
    host_.OnStopped("the packaged resources could not be extracted");
    co_return;  // stopped: the panel keeps the failure text
  }
  if (AppConst::UpdateMode()) {
    StartCheckAndGetServerResDir();
  } else {
    host_.OnResourceInited();
  }
}

engine::Routine HotUpdatePipeline::OnExtractResource() {
  Log::Info("[GameManager]进入解压模式");
  for (const char* flag : {"dorvfirstgetresdir", "dorvfirstupdatebegin", "dorvfirstupdateend", "dorvfirstlogin"})
    engine::PlayerPrefs::SetInt(flag, 0);
  engine::PlayerPrefs::Save();
  host_.SendEvent("GAME_UNZIP_START", "unzip", "unzip_start");

  std::string dataPath = Util::PersistDataPath();
  std::string persistfile = dataPath + "files.txt";
  std::string failure;
  std::string why;
  if (!AppConst::IsPlainFolderName(AppConst::AppName(), &why)) failure = "AppName " + why;

  // The package's list must open and read before anything of the old copy is removed.
  std::vector<std::string> lines;
  std::string listBytes;
  std::string packageUrl = Util::StreamAssetPath();
  if (failure.empty()) {
    auto req = Fetch(packageUrl + "files.txt", 0, kListLimit);
    co_await engine::WaitForRequest(req);
    std::string error;
    if (!Succeeded(*req)) {
      failure = req->error().empty() ? "files.txt is missing from the package" : req->error();
    } else if (auto listed = pipeline::ReadPackageList(req->data(), error)) {
      lines = std::move(*listed);
      listBytes = req->data();
    } else {
      failure = error;
    }
  }
  if (failure.empty()) failure = pipeline::EmptyFolder(dataPath);
  if (failure.empty()) {
    // Through the writer, in order with the stamp; its failure is the copy's.
    bool ok = false;
    std::string error;
    engine::Routine write = AwaitWrite(Writer().Replace(persistfile, listBytes), &ok, &error);
    co_await std::move(write);
    if (!ok) failure = error;
  }
  if (failure.empty()) {
    // Built before the await: GCC mishandles temporaries inside a co_await expression.
    UrlFunc url = [packageUrl](const std::string& name) { return packageUrl + name; };
    TextFunc progress = [this](const std::string& text) {
      Send(NotiConst::UPDATE_MESSAGE, Text("Installing", "Unpacking") + ":" + text);
    };
    engine::Routine run = Download(std::move(lines), std::move(url), std::move(progress), false);
    co_await std::move(run);
  }
  if (!failure.empty()) {
    Log::Error("Error:" + failure);
    Send(NotiConst::UPDATE_MESSAGE, Text("Installing Failed!", "UnpackFail") + failure);
    state_.isDownloadError = true;
  }

  if (state_.isDownloadError) {
    Log::Error("解包失败");
    pipeline::ClearTempFolder(dataPath);  // what the stopped transfers left
    host_.SendEvent("GAME_UNZIP_FAILED", "unzip", "unzip_failed");
  } else {
    host_.SendEvent("GAME_UNZIP_COMPLETE", "unzip", "unzip_complete");
    Send(NotiConst::UPDATE_MESSAGE, Text("Installed", "UnpackComplete"));
    Send(NotiConst::UPDATE_PROGRESS, 1.0f);
    Log::Info("解包完成:" + NowText());
    bool ok = false;
    engine::Routine write = AwaitWrite(SaveVersionTime(state_.persistPathVersionTime), &ok);
    co_await std::move(write);
  }
  co_await engine::WaitForSeconds(0.5);
}

}  // namespace AppFramework
