// Addresses of the resource servers, the local file index and the stamp, and the helpers the
// stages share.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "framework/AppConst.h"
#include "framework/LocalTime.h"
#include "framework/NotiConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/Log.h"
#include "script_host/Util.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/Probe.h"

namespace AppFramework {

using engine::Log;

// ---- addresses ----

std::string HotUpdatePipeline::PersistPath2Url(const std::string& path) {
  if (path.find("file://") != std::string::npos) return path;
  return "file://" + path;
}

std::string HotUpdatePipeline::PlatformWebUrl(int32_t downCount) {
  std::string backup = AppConst::BackUpWebUrl();
  bool primary = (downCount > 0 && downCount % 2 == 1) || backup.empty();
  return (primary ? AppConst::WebUrl() : backup) + PlatformFolder();
}

std::string HotUpdatePipeline::EscapePath(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    bool keep = std::isalnum(u) || std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (keep && u < 128) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 15]);
    }
  }
  return out;
}

std::string HotUpdatePipeline::GetUpdatePath(const std::string& fileName, const std::string& random) {
  if (AppConst::UpdateMode()) return PlatformWebUrl(state_.downCount) + state_.serverResourceDir + EscapePath(fileName) + "?v=" + random;
  if (engine::Engine::Current().device().isEditor) {
    if (state_.resPath.empty()) {
      std::string p = AppConst::ResPath();
      std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::replace(p.begin(), p.end(), '\\', '/');
      if (p.empty() || p.back() != '/') p += '/';
      state_.resPath = p;
    }
    return state_.resPath + fileName;
  }
  return Util::StreamAssetPath() + fileName;
}

int32_t HotUpdatePipeline::WriteInterval(size_t n) {
  if (n <= 10) return static_cast<int32_t>(n / 2 + 1);
  if (n <= 20) return static_cast<int32_t>(n / 4 + 1);
  if (n <= 1000) return 10;
  return 20;
}

std::string HotUpdatePipeline::MakeRandom() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_min, t.tm_mday, hour12, t.tm_min,
                t.tm_sec);
  return buf;
}

// ---- local index and stamp ----

void HotUpdatePipeline::UpdateLocalResInfo(const std::string& resName, bool isWrite) {
  const ResInfo* net = state_.NetResInfoDic.Find(resName);
  if (ResInfo* local = state_.localResInfoDic.Find(resName)) {
    if (net) local->ResMD5 = net->ResMD5;
  } else if (net) {
    state_.localResInfoDic.Set(*net);
  }
  if (isWrite && WriteToLocalFile()) pipeline::Probe::Hit(pipeline::probe_point::IndexWritten, state_.persistFile);
}

bool HotUpdatePipeline::WriteToLocalFile() {
  std::vector<std::pair<std::string, std::string>> records;
  records.reserve(state_.localResInfoDic.Count());
  for (const auto& r : state_.localResInfoDic) records.emplace_back(r.ResName, r.ResMD5);
  state_.localStrBuilder = pipeline::FormatIndex(records);
  return SaveVersion(state_.localStrBuilder);
}

bool HotUpdatePipeline::SaveVersion(const std::string& bytes) {
  std::string error;
  if (pipeline::ReplaceFile(state_.persistFile, bytes, &error)) return true;
  Log::Error("SaveVersion: " + error);
  return false;
}

bool HotUpdatePipeline::WriteToVersionFile(const std::string& str) { return SaveVersion(str); }

bool HotUpdatePipeline::SaveVersionTime(int32_t versionTime) {
  std::string error;
  if (!pipeline::ReplaceFile(state_.persistVersionTimePath, pipeline::FormatStamp(versionTime), &error)) {
    Log::Error("SaveVersionTime: " + error);
    return false;
  }
  pipeline::Probe::Hit(pipeline::probe_point::StampSaved, state_.persistVersionTimePath);
  return true;
}

bool HotUpdatePipeline::IsDownOK(const std::string& file) const {
  return std::find(state_.downloadFiles.begin(), state_.downloadFiles.end(), file) != state_.downloadFiles.end();
}

void HotUpdatePipeline::OnThreadCompleted(const std::string& name, const std::string& param) {
  if (name == NotiConst::UPDATE_DOWNLOAD) state_.downloadFiles.push_back(param);
}

engine::Routine HotUpdatePipeline::OnUpdateResource() {
  Log::Info("OnUpdateResource:" + NowText());
  co_await engine::WaitForSeconds(0.5);
}

// ---- shared helpers ----

void HotUpdatePipeline::Send(const char* message, MessageBody body) { host_.SendMessage(message, std::move(body)); }

void HotUpdatePipeline::Start(engine::Routine routine) { host_.RoutineOwner().StartCoroutine(std::move(routine)); }

bool HotUpdatePipeline::NetworkReachable() { return Util::NetAvailable(); }

std::shared_ptr<engine::WebRequest> HotUpdatePipeline::Fetch(const std::string& url, double timeout,
                                                             uint64_t maxBody) {
  auto req = engine::WebRequest::Get(url);
  if (timeout > 0) req->SetTimeout(timeout);
  req->SetMaxBodySize(maxBody);
  req->Send();
  return req;
}

std::string HotUpdatePipeline::FailureText(const engine::WebRequest& r) {
  if (!r.error().empty()) return r.error();
  return "HTTP " + std::to_string(r.responseCode());
}

bool HotUpdatePipeline::Succeeded(const engine::WebRequest& r) {
  return r.isDone() && !r.isNetworkError() && !r.isHttpError() && r.responseCode() < 400;
}

}  // namespace AppFramework
