// The download run: up to RequestSize transfers at once, progress every frame, failed net-mode
// files queued again with a raised try number. Each body streams into a temporary file beside its
// target; a worker checks it (size and MD5 from the server's list in net mode), flushes it and
// renames it into place, and only then does the file count as finished. The index is written by
// the pipeline's writer thread from snapshots taken here, a large one no faster than
// kIndexWriteRate allows.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "framework/NotiConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "script_host/Util.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/FileVerifier.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/Probe.h"

namespace AppFramework {

using engine::Log;

namespace {

// A transfer that receives nothing for this long is given up; a slow one that keeps receiving goes on.
constexpr double kFileStallTimeout = 55;
constexpr double kStallSeconds = 120;
// A file's next try waits: 1 s after its first failure, doubling up to 30 s.
constexpr double kFirstRetryDelay = 1;
constexpr double kMaxRetryDelay = 30;

std::string Percent(double value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

std::vector<std::string> Fields(const std::string& entry) {
  std::vector<std::string> out;
  for (std::string_view piece : engine::Split(entry, '|')) out.emplace_back(piece);
  return out;
}

int ToInt(std::string_view text, int fallback) { return engine::ParseInt<int>(text).value_or(fallback); }

// One file being fetched, then checked.
struct InFlight {
  std::shared_ptr<engine::WebRequest> request;
  std::string name;
  std::string finalPath, tempPath;
  bool verifying = false;
  bool arrivalSeen = false;
  uint64_t job = 0;
  bool finished = false;
  bool ok = false;
  bool storage = false;  // the failure was the disk's, not the server's or the network's
  std::string error;
  std::string md5;    // package mode: the package list's record
  int64_t size = -1;
};

// A download's own failures: what a failed try leaves for the next one.
struct RetryState {
  int failures = 0;
  double readyAt = 0;
  std::string storageError;  // last storage failure logged for the file
};

double ProgressOf(const InFlight& f) { return f.verifying ? 1.0 : f.request->downloadProgress(); }

}  // namespace

// What one run keeps from frame to frame.
struct HotUpdatePipeline::DownloadRun {
  std::vector<std::string> files;
  UrlFunc getUrlFunc;
  TextFunc callback;
  bool isNet = false;
  std::string dataPath;
  bool isNetErr = false;
  size_t fileIdx = 0;
  int totalWriteCount = 0;
  bool indexOwed = false;   // an index write was called for and not yet made
  double indexDueAt = 0;    // engine time from which the next one may be made
  std::vector<std::shared_ptr<InFlight>> requests;
  std::unique_ptr<pipeline::FileVerifier> verifier;
  uint64_t nextJob = 1;
  std::map<std::string, RetryState> retries;
};

engine::Routine HotUpdatePipeline::Download(std::vector<std::string> files, UrlFunc getUrlFunc, TextFunc callback,
                                            bool isNet) {
  DownloadRun run;
  run.files = std::move(files);
  run.getUrlFunc = std::move(getUrlFunc);
  run.callback = std::move(callback);
  run.isNet = isNet;
  state_.isDownloadError = false;
  Log::Info("Length:" + std::to_string(run.files.size()));
  run.dataPath = Util::PersistDataPath();
  state_.writeTofileCount = WriteInterval(run.files.size());

  for (;;) {
    CollectWrites();
    if (DownloadEnded(run)) break;             // 1.
    CheckFinishedTransfers(run);
    ReportDownloadProgress(run);               // 2.
    if (!TakeCompletions(run)) co_return;      // 3.
    WriteOwedIndex(run, false);
    if (!StartTransfers(run)) co_return;       // 4.
    co_await engine::EndOfFrame();             // 5.
  }
  WriteOwedIndex(run, true);
  // The run ends once its index writes are in place (or reported).
  engine::Routine writes = AwaitWrites();
  co_await std::move(writes);
}

// 1. End: every entry started and none in flight.
bool HotUpdatePipeline::DownloadEnded(DownloadRun& run) {
  if (run.fileIdx < run.files.size() || !run.requests.empty()) return false;
  Log::Info("fileIdx:" + std::to_string(run.fileIdx));
  Log::Info("totalWriteCount:" + std::to_string(run.totalWriteCount));
  return true;
}

// Transfers that ended go to the checker; checked files come back.
void HotUpdatePipeline::CheckFinishedTransfers(DownloadRun& run) {
  for (auto& f : run.requests) {
    if (f->verifying || f->finished || !f->request->isDone()) continue;
    const auto& r = *f->request;
    if (r.isNetworkError() || r.isHttpError() || r.responseCode() >= 400) {
      f->finished = true;
      f->error = r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error();
      f->storage = r.result() == engine::WebRequestResult::DataProcessingError && r.error().rfind("Cannot write", 0) == 0;
      pipeline::RemoveQuietly(f->tempPath);
      continue;
    }
    pipeline::VerifyJob job;
    job.id = f->job = run.nextJob++;
    job.tempPath = f->tempPath;
    job.finalPath = f->finalPath;
    if (run.isNet) {
      if (const ResInfo* listed = state_.NetResInfoDic.Find(f->name)) {
        job.expectedMd5 = listed->ResMD5;
        if (listed->ResSize > 0) job.expectedSize = listed->ResSize;  // a size of 0 is covered by the MD5
      } else {
        f->finished = true;  // the record went away while it downloaded
        f->error = "not in the server's list";
        pipeline::RemoveQuietly(f->tempPath);
        continue;
      }
    } else {
      // The package is checked like the network: its own list's size and MD5.
      job.expectedMd5 = f->md5;
      job.expectedSize = f->size;
    }
    if (!run.verifier) run.verifier = std::make_unique<pipeline::FileVerifier>();
    run.verifier->Submit(std::move(job));
    f->verifying = true;
  }
  if (run.verifier) {
    for (auto& result : run.verifier->TakeResults()) {
      for (auto& f : run.requests) {
        if (f->verifying && f->job == result.id) {
          f->finished = true;
          f->ok = result.ok;
          f->storage = result.storage;
          f->error = result.error;
        }
      }
    }
  }
  for (auto& f : run.requests) {
    if (f->verifying || f->arrivalSeen || f->request->isDone() || f->request->downloadedBytes() == 0) continue;
    f->arrivalSeen = true;
    pipeline::Probe::Hit(pipeline::probe_point::FileArriving, f->name);
  }
}

// "(done/total) 12.34%" in net mode, "12.34%" in package mode, then "UpdateProgress".
void HotUpdatePipeline::SendDownloadProgress(const DownloadRun& run, long long done, double share) {
  std::string percent = Percent(100 * share) + "%";
  if (run.callback)
    run.callback(run.isNet ? "(" + std::to_string(done) + "/" + std::to_string(run.files.size()) + ") " + percent
                           : percent);
  Send(NotiConst::UPDATE_PROGRESS, static_cast<float>(share));
}

// 2. Progress over the requests in flight.
void HotUpdatePipeline::ReportDownloadProgress(DownloadRun& run) {
  if (run.requests.empty() || run.isNetErr) return;
  double sum = 0;
  for (auto& f : run.requests) sum += ProgressOf(*f);
  if (run.isNet) Send(NotiConst::UPDATE_MINIPROGRESS, static_cast<float>(ProgressOf(*run.requests.front())));
  double k = static_cast<double>(run.requests.size());
  double e = (sum / k + (static_cast<double>(run.fileIdx) - k)) / static_cast<double>(run.files.size());
  SendDownloadProgress(run, static_cast<long long>(run.fileIdx) - static_cast<long long>(run.requests.size()), e);
}

// A package-mode run fails at once: the message, the flag, and the requests still in flight stopped.
void HotUpdatePipeline::AbortDownload(DownloadRun& run, const std::string& why) {
  Send(NotiConst::UPDATE_MESSAGE, Text("Installing Failed!", "UnpackFail") + why);
  state_.isDownloadError = true;
  for (auto& other : run.requests)
    if (!other->request->isDone()) other->request->Abort();
}

// 3. Completions, newest first. False when the run ends here.
bool HotUpdatePipeline::TakeCompletions(DownloadRun& run) {
  auto& engineRef = engine::Engine::Current();
  for (size_t i = run.requests.size(); i-- > 0;) {
    auto f = run.requests[i];
    if (!f->finished) continue;
    if (f->ok) {
      run.requests.erase(run.requests.begin() + static_cast<std::ptrdiff_t>(i));
      run.isNetErr = false;
      UpdateState::downNormalTime = static_cast<float>(engineRef.time());
      size_t d = run.fileIdx - run.requests.size();
      SendDownloadProgress(run, static_cast<long long>(d), static_cast<double>(d) / static_cast<double>(run.files.size()));
      if (run.isNet) {
        pipeline::Probe::Hit(pipeline::probe_point::FileComplete, f->name);
        bool write = (state_.writeTofileCount > 0 && d % static_cast<size_t>(state_.writeTofileCount) == 0) ||
                     d == run.files.size();
        UpdateLocalResInfo(f->name, false);
        if (write) {
          ++run.totalWriteCount;
          WriteIndexWhenDue(run, d == run.files.size());
        }
      } else {
        pipeline::Probe::Hit(pipeline::probe_point::PackageCopy, f->name);
      }
      continue;
    }
    if (!run.isNet) {
      Log::Error("Error:" + f->error);
      run.isNetErr = true;
      AbortDownload(run, f->error);
      return false;
    }
    run.requests.erase(run.requests.begin() + static_cast<std::ptrdiff_t>(i));
    int t = ToInt(f->request->GetRequestHeader("count"), 1);
    run.files.insert(run.files.begin() + static_cast<std::ptrdiff_t>(run.fileIdx),
                     f->name + "|abc|123|" + std::to_string(t + 1));
    RetryState& retry = run.retries[f->name];
    ++retry.failures;
    double delay = kFirstRetryDelay;
    for (int k = 1; k < retry.failures && delay < kMaxRetryDelay; ++k) delay *= 2;
    retry.readyAt = engineRef.time() + std::min(delay, kMaxRetryDelay);
    if (f->storage) {
      // The disk refused it: not a network fault, and said once until the reason changes (the
      // temporary file's name changes every try, so it is no part of the reason).
      std::string reason = f->error;
      for (size_t at; (at = reason.find(f->tempPath)) != std::string::npos;)
        reason.replace(at, f->tempPath.size(), "its temporary file");
      if (retry.storageError != reason) {
        retry.storageError = reason;
        Log::Error("cannot store " + f->name + ": " + reason);
        Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
      }
      continue;
    }
    retry.storageError.clear();
    Log::Error("Error:" + f->error);
    Log::Error("下载失败:" + f->name);
    run.isNetErr = true;
    Send(NotiConst::UPDATE_MESSAGE, Text("The current network is unstable!", "NetInstable"));
    double now = engineRef.time();
    if (now - UpdateState::downNormalTime >= kStallSeconds) {
      Send(NotiConst::UPDATE_TIP);
      UpdateState::downNormalTime = static_cast<float>(now);
    }
  }
  return true;
}

void HotUpdatePipeline::WriteIndexWhenDue(DownloadRun& run, bool now) {
  run.indexOwed = true;
  WriteOwedIndex(run, now);
}

void HotUpdatePipeline::WriteOwedIndex(DownloadRun& run, bool now) {
  if (!run.indexOwed) return;
  const double t = engine::Engine::Current().unscaledTime();
  if (!now && t < run.indexDueAt) return;
  WriteToLocalFile();
  run.indexOwed = false;
  run.indexDueAt = t + static_cast<double>(state_.localStrBuilder.size()) / kIndexWriteRate;
}

// 4. Starts, up to RequestSize transfers at once. False when the run ends here.
bool HotUpdatePipeline::StartTransfers(DownloadRun& run) {
  if (run.isNet && !NetworkReachable()) {
    Log::Info("网络不可用");
    host_.SendNetErr();
    return true;
  }
  auto transferring = [&] {
    size_t n = 0;
    for (auto& f : run.requests) n += !f->verifying;
    return n;
  };
  double now = engine::Engine::Current().time();
  auto ready = [&](const std::string& entry) {
    auto it = run.retries.find(std::string(engine::Split(entry, '|').front()));
    return it == run.retries.end() || it->second.readyAt <= now;
  };
  while (static_cast<int32_t>(transferring()) < state_.RequestSize && run.fileIdx < run.files.size()) {
    // A file waiting out its retry delay lets the next ready one go first.
    size_t pick = run.fileIdx;
    while (pick < run.files.size() && !ready(run.files[pick])) ++pick;
    if (pick == run.files.size()) break;
    if (pick != run.fileIdx) {
      auto at = run.files.begin();
      std::rotate(at + static_cast<std::ptrdiff_t>(run.fileIdx), at + static_cast<std::ptrdiff_t>(pick),
                  at + static_cast<std::ptrdiff_t>(pick) + 1);
    }
    auto fields = Fields(run.files[run.fileIdx]);
    const std::string& name = fields[0];
    if (run.isNet) state_.downCount = fields.size() >= 4 ? ToInt(fields[3], 1) : 1;
    std::string why;
    if (!pipeline::IsSafeListName(name, &why)) {
      // Never a path outside the writable folder; dropped, it is not fetched.
      Log::Error("refused file name (" + why + "): " + name.substr(0, 200));
      ++run.fileIdx;
      if (!run.isNet) {
        AbortDownload(run, why);
        return false;
      }
      continue;
    }
    if (run.isNet && !state_.NetResInfoDic.Find(name)) {
      // Nothing to check its bytes against, so it could never be put in place.
      Log::Error("no server record to check " + name + " against; not fetched");
      ++run.fileIdx;
      continue;
    }
    Log::Info(name + " count:" + std::to_string(state_.downCount));
    std::string url = run.getUrlFunc(name);
    Log::Info("url:" + url);
    auto f = std::make_shared<InFlight>();
    f->name = name;
    f->finalPath = run.dataPath + name;
    f->tempPath = pipeline::DownloadTempPath(run.dataPath, name);
    f->request = engine::WebRequest::Get(url);
    f->request->SetRequestHeader("file", name);
    if (run.isNet) f->request->SetRequestHeader("count", std::to_string(state_.downCount));
    f->request->SetStallTimeout(kFileStallTimeout);
    if (run.isNet) {
      if (const ResInfo* listed = state_.NetResInfoDic.Find(name); listed && listed->ResSize > 0)
        f->request->SetMaxBodySize(static_cast<uint64_t>(listed->ResSize));
    } else if (fields.size() >= 3) {
      f->md5 = fields[1];
      f->size = engine::ParseInt<int64_t>(engine::TrimView(fields[2])).value_or(-1);
      if (f->size > 0) f->request->SetMaxBodySize(static_cast<uint64_t>(f->size));
    }
    f->request->SetDownloadToFile(f->tempPath);
    f->request->Send();
    run.requests.push_back(std::move(f));
    ++run.fileIdx;
  }
  return true;
}

}  // namespace AppFramework
