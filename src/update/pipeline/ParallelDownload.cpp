// The download run: up to RequestSize transfers at once, progress every frame, failed net-mode
// files queued again with a raised try number. Each body streams into a temporary file beside its
// target; a worker checks it (size and MD5 from the server's list in net mode), flushes it and
// renames it into place, and only then does the file count as finished.
#include <cstdio>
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

constexpr double kFileTimeout = 55;
constexpr double kStallSeconds = 120;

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
  std::string error;
};

double ProgressOf(const InFlight& f) { return f.verifying ? 1.0 : f.request->downloadProgress(); }

}  // namespace

engine::Routine HotUpdatePipeline::Download(std::vector<std::string> files, UrlFunc getUrlFunc, TextFunc callback,
                                            bool isNet) {
  state_.isDownloadError = false;
  Log::Info("Length:" + std::to_string(files.size()));
  const std::string dataPath = Util::PersistDataPath();
  bool isNetErr = false;
  size_t fileIdx = 0;
  int totalWriteCount = 0;
  state_.writeTofileCount = WriteInterval(files.size());
  std::vector<std::shared_ptr<InFlight>> requests;
  std::unique_ptr<pipeline::FileVerifier> verifier;
  uint64_t nextJob = 1;
  auto& engineRef = engine::Engine::Current();

  for (;;) {
    const size_t N = files.size();
    // 1. End
    if (fileIdx >= N && requests.empty()) {
      Log::Info("fileIdx:" + std::to_string(fileIdx));
      Log::Info("totalWriteCount:" + std::to_string(totalWriteCount));
      co_return;
    }

    // Transfers that ended go to the checker; checked files come back.
    for (auto& f : requests) {
      if (f->verifying || f->finished || !f->request->isDone()) continue;
      const auto& r = *f->request;
      if (r.isNetworkError() || r.isHttpError() || r.responseCode() >= 400) {
        f->finished = true;
        f->error = r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error();
        pipeline::RemoveQuietly(f->tempPath);
        continue;
      }
      pipeline::VerifyJob job;
      job.id = f->job = nextJob++;
      job.tempPath = f->tempPath;
      job.finalPath = f->finalPath;
      if (isNet) {
        if (const ResInfo* listed = state_.NetResInfoDic.Find(f->name)) {
          job.expectedMd5 = listed->ResMD5;
          if (listed->ResSize > 0) job.expectedSize = listed->ResSize;  // a size of 0 is covered by the MD5
        } else {
          f->finished = true;  // the record went away while it downloaded
          f->error = "not in the server's list";
          pipeline::RemoveQuietly(f->tempPath);
          continue;
        }
      }
      if (!verifier) verifier = std::make_unique<pipeline::FileVerifier>();
      verifier->Submit(std::move(job));
      f->verifying = true;
    }
    if (verifier) {
      for (auto& result : verifier->TakeResults()) {
        for (auto& f : requests) {
          if (f->verifying && f->job == result.id) {
            f->finished = true;
            f->ok = result.ok;
            f->error = result.error;
          }
        }
      }
    }
    for (auto& f : requests) {
      if (f->verifying || f->arrivalSeen || f->request->isDone() || f->request->downloadedBytes() == 0) continue;
      f->arrivalSeen = true;
      pipeline::Probe::Hit(pipeline::probe_point::FileArriving, f->name);
    }

    // 2. Progress
    if (!requests.empty() && !isNetErr) {
      double sum = 0;
      for (auto& f : requests) sum += ProgressOf(*f);
      if (isNet) Send(NotiConst::UPDATE_MINIPROGRESS, static_cast<float>(ProgressOf(*requests.front())));
      double k = static_cast<double>(requests.size());
      double e = (sum / k + (static_cast<double>(fileIdx) - k)) / static_cast<double>(N);
      std::string text = isNet ? "(" + std::to_string(static_cast<long long>(fileIdx) - static_cast<long long>(requests.size())) +
                                     "/" + std::to_string(N) + ") " + Percent(100 * e) + "%"
                               : Percent(100 * e) + "%";
      if (callback) callback(text);
      Send(NotiConst::UPDATE_PROGRESS, static_cast<float>(e));
    }

    // 3. Completions, newest first
    for (size_t i = requests.size(); i-- > 0;) {
      auto f = requests[i];
      if (!f->finished) continue;
      if (f->ok) {
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
        isNetErr = false;
        UpdateState::downNormalTime = static_cast<float>(engineRef.time());
        size_t d = fileIdx - requests.size();
        double share = static_cast<double>(d) / static_cast<double>(files.size());
        std::string percent = Percent(100 * share) + "%";
        if (callback) callback(isNet ? "(" + std::to_string(d) + "/" + std::to_string(files.size()) + ") " + percent : percent);
        Send(NotiConst::UPDATE_PROGRESS, static_cast<float>(share));
        if (isNet) {
          pipeline::Probe::Hit(pipeline::probe_point::FileComplete, f->name);
          bool write = (state_.writeTofileCount > 0 && d % static_cast<size_t>(state_.writeTofileCount) == 0) || d == files.size();
          UpdateLocalResInfo(f->name, write);
          if (write) ++totalWriteCount;
        } else {
          pipeline::Probe::Hit(pipeline::probe_point::PackageCopy, f->name);
        }
        continue;
      }
      Log::Error("Error:" + f->error);
      isNetErr = true;
      if (!isNet) {
        Send(NotiConst::UPDATE_MESSAGE, Text("Installing Failed!", "UnpackFail") + f->error);
        state_.isDownloadError = true;
        for (auto& other : requests)
          if (!other->request->isDone()) other->request->Abort();
        co_return;
      }
      Log::Error("下载失败:" + f->name);
      requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
      int t = ToInt(f->request->GetRequestHeader("count"), 1);
      files.insert(files.begin() + static_cast<std::ptrdiff_t>(fileIdx), f->name + "|abc|123|" + std::to_string(t + 1));
      Send(NotiConst::UPDATE_MESSAGE, Text("The current network is unstable!", "NetInstable"));
      double now = engineRef.time();
      if (now - UpdateState::downNormalTime >= kStallSeconds) {
        Send(NotiConst::UPDATE_TIP);
        UpdateState::downNormalTime = static_cast<float>(now);
      }
    }

    // 4. Starts
    if (isNet && !NetworkReachable()) {
      Log::Info("网络不可用");
      host_.SendNetErr();
    } else {
      auto transferring = [&] {
        size_t n = 0;
        for (auto& f : requests) n += !f->verifying;
        return n;
      };
      while (static_cast<int32_t>(transferring()) < state_.RequestSize && fileIdx < files.size()) {
        auto fields = Fields(files[fileIdx]);
        const std::string& name = fields[0];
        if (isNet) state_.downCount = fields.size() >= 4 ? ToInt(fields[3], 1) : 1;
        std::string why;
        if (!pipeline::IsSafeListName(name, &why)) {
          // Never a path outside the writable folder; dropped, it is not fetched.
          Log::Error("refused file name (" + why + "): " + name.substr(0, 200));
          ++fileIdx;
          if (!isNet) {
            Send(NotiConst::UPDATE_MESSAGE, Text("Installing Failed!", "UnpackFail") + why);
            state_.isDownloadError = true;
            for (auto& other : requests)
              if (!other->request->isDone()) other->request->Abort();
            co_return;
          }
          continue;
        }
        if (isNet && !state_.NetResInfoDic.Find(name)) {
          // Nothing to check its bytes against, so it could never be put in place.
          Log::Error("no server record to check " + name + " against; not fetched");
          ++fileIdx;
          continue;
        }
        Log::Info(name + " count:" + std::to_string(state_.downCount));
        std::string url = getUrlFunc(name);
        Log::Info("url:" + url);
        auto f = std::make_shared<InFlight>();
        f->name = name;
        f->finalPath = dataPath + name;
        f->tempPath = pipeline::TempPathFor(f->finalPath);
        f->request = engine::WebRequest::Get(url);
        f->request->SetRequestHeader("file", name);
        if (isNet) f->request->SetRequestHeader("count", std::to_string(state_.downCount));
        f->request->SetTimeout(kFileTimeout);
        f->request->SetDownloadToFile(f->tempPath);
        f->request->Send();
        requests.push_back(std::move(f));
        ++fileIdx;
      }
    }

    // 5.
    co_await engine::EndOfFrame();
  }
}

}  // namespace AppFramework
