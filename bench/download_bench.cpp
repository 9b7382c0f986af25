// The update's download run in net mode against a real HTTP server, on the engine's real clock at
// the settings' frame rate: every file is streamed to a temporary file, checked (size and MD5) off
// the main thread and renamed into place. bench/download_bench.sh serves the files with nginx and
// compares with curl; run alone it needs:
//   DOWNLOAD_BENCH_BASE  base address, e.g. http://127.0.0.1:8080/  (files under android/v12/r7/)
//   DOWNLOAD_BENCH_TREE  the served folder, holding <set>.list ("name|md5|size" lines) per file set
// Benchmarks: BM_Download/large (200 x 1 MB) and BM_Download/small (2,000 x 4 KB), one run each.
// Counters: files_per_second, bytes_per_second, frames, peak_rss_mb (whole process) and
// rss_growth_mb (peak minus the resident size before the run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/Lua_NetworkManager.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/FileVerifier.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/UpdateState.h"

namespace fs = std::filesystem;
using namespace AppFramework;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double ResidentMb() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The stages' host for a bare download run: messages and reports go nowhere.
class BenchHost : public engine::Component, public QuietUpdateHost {
 public:
  BenchHost() : QuietUpdateHost(this) {}
  void Update() override {
    if (run && run.IsDone()) engine::Engine::Current().Quit();
  }
  engine::Coroutine run;
};

void BM_Download(benchmark::State& state, const std::string& set) {
  const std::string base = Env("DOWNLOAD_BENCH_BASE");
  const fs::path tree = Env("DOWNLOAD_BENCH_TREE");
  if (base.empty() || tree.empty()) {
    state.SkipWithError("set DOWNLOAD_BENCH_BASE and DOWNLOAD_BENCH_TREE (bench/download_bench.sh does)");
    return;
  }
  auto list = pipeline::ReadFileList(ReadAll(tree / (set + ".list")), pipeline::ListKind::Server);
  if (list.entries.empty()) {
    state.SkipWithError(("no entries in " + (tree / (set + ".list")).string()).c_str());
    return;
  }
  int64_t totalBytes = 0;
  for (auto& e : list.entries) totalBytes += e.size;

  for (auto _ : state) {
    state.PauseTiming();
    std::string tmpl = (fs::temp_directory_path() / "downloadbench-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    engine::EngineOptions o;
    o.manualClock = false;
    o.builtinDir = std::string(CLIENT_SOURCE_DIR) + "/content/builtin";
    o.device.persistentDataPath = (dir / "persistent").string();
    o.settingsFile = (dir / "prefs.json").string();
    double rssBefore = 0, seconds = 0;
    long long frames = 0;
    int frameRate = 0, requestSize = 0;
    size_t wrong = 0;
    {
      engine::Engine engine(o);
      engine::Log::SetPrintToStderr(false);
      GameSettingsAsset::Reset();
      auto& settings = GameSettingsAsset::Get();
      settings.AppName = "Bench";
      settings.DebugMode = false;
      settings.UpdateMode = true;
      settings.UpdateWebUrl = base;
      settings.BackUpWebUrl = "";
      frameRate = settings.GameFrameRate;
      engine.set_targetFrameRate(frameRate);

      auto go = engine.CreateObject("GameManager");
      auto host = go->AddComponent<BenchHost>();
      UpdateState run;
      HotUpdatePipeline pipeline(*host, run);
      run.serverResourceDir = "v12/r7/";
      requestSize = run.RequestSize;  // transfers at once, as the update runs them
      run.persistFile = (dir / "persistent/bench/files.txt").string();
      std::vector<std::string> names;
      for (auto& e : list.entries) {
        run.NetResInfoDic.Set(ResInfo{e.name, e.md5, e.size});
        names.push_back(e.name);
      }
      rssBefore = ResidentMb();
      state.ResumeTiming();
      auto start = std::chrono::steady_clock::now();
      long long firstFrame = engine.frameCount();
      host->run = host->StartCoroutine(pipeline.Download(
          std::move(names), [&](const std::string& name) { return pipeline.GetUpdatePath(name, "0"); }, {}, true));
      engine.Run();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      frames = engine.frameCount() - firstFrame;
      state.PauseTiming();
      // Judged by the disk, not by the run's own account.
      for (auto& e : list.entries) {
        int64_t size = 0;
        auto md5 = pipeline::FileVerifier::Md5OfFile((dir / "persistent/bench" / e.name).string(), &size, nullptr);
        if (!md5 || *md5 != e.md5 || size != e.size) ++wrong;
      }
      GameSettingsAsset::Reset();
      Facade::ResetRegistry();
    }
    fs::remove_all(dir);
    state.ResumeTiming();
    if (wrong) state.SkipWithError((std::to_string(wrong) + " files wrong on disk").c_str());
    state.SetIterationTime(seconds);
    state.counters["files_per_second"] = static_cast<double>(list.entries.size()) / seconds;
    state.counters["bytes_per_second"] = static_cast<double>(totalBytes) / seconds;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frame_rate"] = static_cast<double>(frameRate);
    state.counters["request_size"] = static_cast<double>(requestSize);
    state.counters["peak_rss_mb"] = PeakMb();
    state.counters["rss_growth_mb"] = PeakMb() - rssBefore;
  }
  state.SetBytesProcessed(totalBytes * state.iterations());
}

BENCHMARK_CAPTURE(BM_Download, large, std::string("large"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Download, small, std::string("small"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
