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
  // Tries 1 and 3 take the primary base, 2 and 4 the backup; a count of 0 also goes to the backup.
  // With no backup set, the primary serves them all.
  bool primary = (downCount > 0 && downCount % 2 == 1) || backup.empty();
  return (primary ? AppConst::WebUrl() : backup) + PlatformFolder();
}

std::string HotUpdatePipeline::EscapePath(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // A plain char may be negative, which isalnum does not accept and which would index outside
    // hex below.
    auto u = static_cast<unsigned char>(c);
    bool keep = std::isalnum(u) || std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
    // Bytes from 128 up are escaped whatever the locale calls a letter: the UTF-8 pair C3 A9
    // becomes "%C3%A9". '%' is not in the kept set, so a name holding "%20" comes out with
    // "%2520".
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
  // The server depends on state_.downCount, so the count must be set for the try before the
  // address is built. Only this branch escapes the name and uses `random`.
  if (AppConst::UpdateMode()) return PlatformWebUrl(state_.downCount) + state_.serverResourceDir + EscapePath(fileName) + "?v=" + random;
  if (engine::Engine::Current().device().isEditor) {
    // Worked out once and then kept in resPath: lower case, forward slashes, a slash at the end,
    // so "D:\Res" becomes "d:/res/".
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
  // The + 1 keeps the interval above zero, even for an empty run: 0 gives 1, 10 gives 6, 11 gives
  // 3 and 20 gives 6.
  if (n <= 10) return static_cast<int32_t>(n / 2 + 1);
  if (n <= 20) return static_cast<int32_t>(n / 4 + 1);
  if (n <= 1000) return 10;
  return 20;
}

std::string HotUpdatePipeline::MakeRandom() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Midnight and noon both become 12, and 14 becomes 2, printed as "02".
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
    // A known name takes over only the server's MD5; a new one gets the whole record. A name the
    // server's list lacks changes nothing, yet isWrite still writes the index.
    if (net) local->ResMD5 = net->ResMD5;
  } else if (net) {
    state_.localResInfoDic.Set(*net);
  }
  if (isWrite) WriteToLocalFile();
}

uint64_t HotUpdatePipeline::WriteToLocalFile() {
  // Built from what the main thread has seen finish: every file named here is already renamed
  // into place, durably (the checker reports a file only after that). Written straight into the
  // reused text: a large index costs one pass and no copies of its records.
  std::string& text = state_.localStrBuilder;
  text.clear();
  size_t size = 0;
  // Only a capacity estimate: a wrong sum would cost regrowth, not correctness.
  for (const auto& r : state_.localResInfoDic) size += r.ResName.size() + r.ResMD5.size() + 2;
  text.reserve(size);
  for (const auto& r : state_.localResInfoDic) pipeline::AppendIndexRecord(text, r.ResName, r.ResMD5);
  // The text is copied into the call, so localStrBuilder can be refilled while the writer still
  // holds this snapshot.
  uint64_t ticket = SaveVersion(text, {pipeline::probe_point::IndexWritten});
  // A crash here leaves the snapshot in the writer's hands, queued or part written.
  pipeline::Probe::CrashIfNamed(pipeline::probe_point::IndexHandedIn, state_.persistFile);
  return ticket;
}

pipeline::IndexWriter& HotUpdatePipeline::Writer() {
  // A write handed in after EndWrites would start a new writer here, with its numbers beginning at
  // 1 again.
  if (!writer_) writer_ = std::make_unique<pipeline::IndexWriter>();
  return *writer_;
}

// Collecting the last results reads state_, so the state has to outlive the pipeline.
HotUpdatePipeline::~HotUpdatePipeline() { EndWrites(); }

uint64_t HotUpdatePipeline::SaveVersion(std::string bytes, std::vector<const char*> donePoints) {
  return Writer().Replace(state_.persistFile, std::move(bytes), std::move(donePoints));
}

uint64_t HotUpdatePipeline::SaveVersionTime(int32_t versionTime) {
  // Shares one queue with the index: a stamp handed in after an index write starts only once that
  // write has ended, in place or not.
  return Writer().Replace(state_.persistVersionTimePath, pipeline::FormatStamp(versionTime),
                          {pipeline::probe_point::StampSaved});
}

void HotUpdatePipeline::CollectWrites(bool evenThisFrame) {
  if (!writer_) return;
  for (auto& r : writer_->TakeResults(evenThisFrame)) {
    bool reported = false;
    // One result can answer for several writes. With 4 in hand and 5 queued, 6 takes the place of
    // 5; the result then spans 5 to 6 and settles both entries.
    for (auto it = awaited_.lower_bound(r.first); it != awaited_.end() && it->first <= r.last; ++it) {
      it->second.ok = r.ok;
      it->second.error = r.error;
      reported |= it->second.reportsItself;
    }
    if (!r.ok && !reported)
      Log::Error((r.path == state_.persistVersionTimePath ? "SaveVersionTime: " : "SaveVersion: ") + r.error);
  }
}

engine::Routine HotUpdatePipeline::AwaitWrite(uint64_t ticket, bool* ok, std::string* error) {
  // The entry must exist before results are collected: a result taken without one is gone, and the
  // loop below would never end.
  awaited_[ticket].reportsItself = error != nullptr;
  CollectWrites();
  // An empty `ok` means still pending; false is already an outcome and ends the wait.
  while (!awaited_[ticket].ok) {
    co_await engine::NextFrame();
    CollectWrites();
  }
  *ok = *awaited_[ticket].ok;
  if (error) *error = awaited_[ticket].error;
  awaited_.erase(ticket);
}

engine::Routine HotUpdatePipeline::AwaitWrites() {
  CollectWrites();
  // The writer is checked again after each frame, since EndWrites may have removed it meanwhile.
  while (writer_ && !writer_->Idle()) {
    co_await engine::NextFrame();
    CollectWrites();
  }
}

void HotUpdatePipeline::FinishWrites() {
  if (!writer_) return;
  writer_->Drain();
  // Without `true`, results of writes handed in during this frame would be held back to the next
  // one.
  CollectWrites(true);
}

void HotUpdatePipeline::EndWrites() {
  FinishWrites();
  if (!writer_) return;
  // The figures are copied before the writer goes. A second call, such as the destructor's after
  // the owner's, returns above and leaves them as they are.
  ended_ = writer_->stats();
  writer_.reset();
}

pipeline::IndexWriter::Stats HotUpdatePipeline::WriteStats() const {
  return writer_ ? writer_->stats() : ended_;
}

bool HotUpdatePipeline::WriteToVersionFile(const std::string& str) {
  uint64_t ticket = SaveVersion(str);
  // Creates the entry that CollectWrites fills in. reportsItself stays false, so a failure is
  // still logged there.
  awaited_[ticket];
  // This also blocks for writes queued earlier, not just this one.
  FinishWrites();
  bool ok = awaited_[ticket].ok.value_or(false);
  awaited_.erase(ticket);
  return ok;
}

bool HotUpdatePipeline::IsDownOK(const std::string& file) const {
  return std::find(state_.downloadFiles.begin(), state_.downloadFiles.end(), file) != state_.downloadFiles.end();
}

void HotUpdatePipeline::OnThreadCompleted(const std::string& name, const std::string& param) {
  // Other notifications are ignored. A file reported twice is listed twice, which IsDownOK does
  // not mind.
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
  // A timeout of 0 or less leaves the request's own setting; both limits are set before Send.
  if (timeout > 0) req->SetTimeout(timeout);
  req->SetMaxBodySize(maxBody);
  req->Send();
  return req;
}

std::string HotUpdatePipeline::FailureText(const engine::WebRequest& r) {
  // The error text wins; without one, a status of 404 reads "HTTP 404".
  if (!r.error().empty()) return r.error();
  return "HTTP " + std::to_string(r.responseCode());
}

bool HotUpdatePipeline::Succeeded(const engine::WebRequest& r) {
  // An unfinished request counts as not succeeded, so check isDone first to tell waiting from
  // failure.
  return r.isDone() && !r.isNetworkError() && !r.isHttpError() && r.responseCode() < 400;
}

}  // namespace AppFramework
