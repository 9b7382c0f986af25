// The main thread's share of the update's local index writes: a net-mode download run over 2,000
// and 20,000 small files (read from a local folder through "file://" addresses, so the network
// plays no part), with the index written at the run's interval, on the engine's real clock. Every
// frame is timed on its own; the process's fsync calls are counted by the thread that made them.
// Run in a Release build: build-rel/bench/index_write_bench --benchmark_counters_tabular=true
// Counters: longest_frame_ms and p99_frame_ms (main-thread work of one frame), frames,
// main_fsyncs and other_fsyncs, index_bytes (bytes of index and list written), index_writes and
// writes_skipped (snapshots superseded before they were written).
#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/bundle/Md5.h"
#include "update/pipeline/FileVerifier.h"
#include "update/pipeline/HotUpdatePipeline.h"
#include "update/pipeline/UpdateState.h"

namespace fs = std::filesystem;
using namespace AppFramework;

namespace {

std::atomic<std::thread::id> g_mainThread;
std::atomic<long> g_mainFsyncs{0}, g_otherFsyncs{0};

void CountFsync() {
  if (std::this_thread::get_id() == g_mainThread.load()) ++g_mainFsyncs;
  else ++g_otherFsyncs;
}

}  // namespace

// Every flush in the process goes through these (the executable's definitions come first).
extern "C" int fsync(int fd) {
  CountFsync();
  return static_cast<int>(syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  CountFsync();
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

class BenchHost : public engine::Component, public QuietUpdateHost {
 public:
  BenchHost() : QuietUpdateHost(this) {}
  engine::Coroutine run;
};

void BM_IndexWrites(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::string tmpl = (fs::temp_directory_path() / "indexbench-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    fs::path source = dir / "source";
    std::vector<ResInfo> records;
    for (int i = 0; i < files; ++i) {
      std::string name = "bundles/set" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".bytes";
      std::string body(1024 + (i * 37) % 3072, static_cast<char>('a' + i % 26));
      fs::create_directories((source / name).parent_path());
      std::ofstream(source / name, std::ios::binary) << body;
      records.push_back(ResInfo{name, engine::Md5Hex(body), static_cast<int64_t>(body.size())});
    }
    engine::EngineOptions o;
    o.manualClock = false;
    o.builtinDir = std::string(CLIENT_SOURCE_DIR) + "/content/builtin";
    o.device.persistentDataPath = (dir / "persistent").string();
    o.settingsFile = (dir / "prefs.json").string();
    std::vector<double> frameMs;
    size_t wrong = 0;
    pipeline::IndexWriter::Stats written;
    {
      engine::Engine engine(o);
      engine::Log::SetPrintToStderr(false);
      GameSettingsAsset::Reset();
      auto& settings = GameSettingsAsset::Get();
      settings.AppName = "Bench";
      settings.DebugMode = false;
      settings.UpdateMode = true;
      const int frameRate = settings.GameFrameRate;
      auto go = engine.CreateObject("GameManager");
      auto host = go->AddComponent<BenchHost>();
      UpdateState run;
      HotUpdatePipeline pipeline(*host, run);
      run.persistFile = (dir / "persistent/bench/files.txt").string();
      run.persistVersionTimePath = (dir / "persistent/bench/versiontime.txt").string();
      std::vector<std::string> names;
      for (auto& r : records) {
        run.NetResInfoDic.Set(r);
        names.push_back(r.ResName);
      }
      const std::string base = "file://" + source.string() + "/";
      g_mainThread = std::this_thread::get_id();
      g_mainFsyncs = 0;
      g_otherFsyncs = 0;
      state.ResumeTiming();
      host->run = host->StartCoroutine(
          pipeline.Download(std::move(names), [base](const std::string& name) { return base + name; }, {}, true));
      // The engine's loop by hand, so each frame's work is timed apart from the wait for the next.
      const auto period = std::chrono::duration<double>(1.0 / frameRate);
      auto next = std::chrono::steady_clock::now();
      while (!host->run.IsDone()) {
        auto start = std::chrono::steady_clock::now();
        engine.Step();
        auto end = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        if (next > end) std::this_thread::sleep_until(next);
        else next = end;
      }
      // The list and stamp that close an update, as the comparison saves them.
      pipeline.SaveVersion(run.localStrBuilder);
      pipeline.SaveVersionTime(2);
      pipeline.FinishWrites();
      state.PauseTiming();
      written = pipeline.WriteStats();
      for (auto& r : records) {
        int64_t size = 0;
        auto md5 = pipeline::FileVerifier::Md5OfFile((dir / "persistent/bench" / r.ResName).string(), &size, nullptr);
        if (!md5 || *md5 != r.ResMD5 || size != r.ResSize) ++wrong;
      }
      GameSettingsAsset::Reset();
      Facade::ResetRegistry();
    }
    fs::remove_all(dir);
    state.ResumeTiming();
    if (wrong) state.SkipWithError((std::to_string(wrong) + " files wrong on disk").c_str());
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["longest_frame_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["p99_frame_ms"] = p99;
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["main_fsyncs"] = static_cast<double>(g_mainFsyncs.load());
    state.counters["other_fsyncs"] = static_cast<double>(g_otherFsyncs.load());
    state.counters["index_bytes"] = static_cast<double>(written.bytes);
    state.counters["index_writes"] = static_cast<double>(written.landed);
    state.counters["writes_skipped"] = static_cast<double>(written.skipped);
  }
}

BENCHMARK(BM_IndexWrites)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
