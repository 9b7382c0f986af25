// The update's download run and package extraction on the engine's real clock at the settings'
// frame rate: every file is streamed to a temporary file, checked (size and MD5) off the main
// thread and renamed into place. bench/download_bench.sh serves the files with nginx (through a
// link-emulating relay for the network figures) and compares with curl and unzip; run alone the
// benchmarks read:
//   DOWNLOAD_BENCH_BASE     base address, e.g. http://127.0.0.1:8080/  (files under android/v12/r7/)
//   DOWNLOAD_BENCH_TREE     the served folder, holding <set>.list ("name|md5|size" lines) per file set
//   DOWNLOAD_BENCH_PACKAGE  BM_Scale: the package (a zip with assets/files.txt, assets/versiontime.txt
//                           and the files under assets/)
//   DOWNLOAD_BENCH_SET      BM_Scale: the file set of the package (its <set>.list is the package's
//                           list; the same files are served under android/v12/r7/)
// Benchmarks, one run each:
//   BM_Download/large, BM_Download/small  the net-mode run over that set's list
//   BM_Scale         the package extracted into an empty writable folder, then an update whose list
//                    matches the install (every file hashed again, none fetched), then every file
//                    updated from the server with the package's list as the local index
// Counters: seconds of each phase, files_per_second, frames, longest_frame_ms, p99_frame_ms and
// mean_frame_ms (the main thread's work in a frame), index_writes and index_bytes (the local index
// writes that landed on disk and their bytes, from the index writer), index_handed_in and
// index_skipped (snapshots handed to the writer, and those superseded before they were written),
// io_write_bytes (every byte the process handed to write calls), peak_rss_mb (whole process) and
// rss_growth_mb (peak minus the resident size before the run). No probe hook is installed: a
// hook would make the index writes wait for the main thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/Device.h"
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

using Clock = std::chrono::steady_clock;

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

int64_t TotalBytes(const std::vector<pipeline::ListEntry>& entries) {
  int64_t n = 0;
  for (auto& e : entries) n += e.size;
  return n;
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

// Bytes this process has handed to write calls so far ("wchar" of /proc/self/io).
double WrittenBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

// The stages' host for a bare run: messages and reports go nowhere.
class BenchHost : public engine::Component, public QuietUpdateHost {
 public:
  BenchHost() : QuietUpdateHost(this) {}
};

// One engine on the real clock over a fresh folder, with the settings an update on Android reads.
struct Bench {
  fs::path dir;
  std::unique_ptr<engine::Engine> engine;
  BenchHost* host = nullptr;
  UpdateState run;
  std::unique_ptr<HotUpdatePipeline> pipeline;
  int frameRate = 0;
  std::vector<double> frameMs;  // main-thread work of each frame run, ms

  explicit Bench(const std::string& packagePath) {
    std::string tmpl = (fs::temp_directory_path() / "downloadbench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    engine::EngineOptions o;
    o.manualClock = false;
    o.builtinDir = std::string(CLIENT_SOURCE_DIR) + "/content/builtin";
    o.device.persistentDataPath = (dir / "persistent").string();
    o.settingsFile = (dir / "prefs.json").string();
    if (!packagePath.empty()) {
      o.device.platform = engine::platform_code::Android;
      o.device.isMobilePlatform = true;
      o.device.isEditor = false;
      o.device.dataPath = packagePath;
      o.device.streamingAssetsPath = "jar:file://" + packagePath + "!/assets";
    }
    engine = std::make_unique<engine::Engine>(o);
    engine::Log::SetPrintToStderr(false);
    GameSettingsAsset::Reset();
    auto& settings = GameSettingsAsset::Get();
    settings.AppName = "Bench";
    settings.DebugMode = false;
    settings.UpdateMode = false;
    settings.UpdateWebUrl = Env("DOWNLOAD_BENCH_BASE");
    settings.BackUpWebUrl = "";
    frameRate = settings.GameFrameRate;
    engine->set_targetFrameRate(frameRate);
    auto go = engine->CreateObject("GameManager");
    host = go->AddComponent<BenchHost>().get();
    pipeline = std::make_unique<HotUpdatePipeline>(*host, run);
    run.serverResourceDir = "v12/r7/";
    run.persistFile = (Writable() / "files.txt").string();
  }
  ~Bench() {
    pipeline.reset();
    GameSettingsAsset::Reset();
    Facade::ResetRegistry();
    engine.reset();
    fs::remove_all(dir);
  }
  fs::path Writable() const { return dir / "persistent/bench"; }

  // Runs the routine frame by frame at the frame rate, as the engine's real-time loop does, until
  // it ends; seconds taken. Each frame's work is kept (frameMs). `watch`, when given, is called
  // every millisecond of the waits between frames.
  double RunRoutine(engine::Routine routine, const std::function<void()>& watch = {}) {
    auto start = Clock::now();
    auto next = start;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameRate));
    engine::Coroutine running = host->StartCoroutine(std::move(routine));
    while (!running.IsDone()) {
      engine->Step();
      frameMs.push_back(1000 * engine->frameWork().last);
      next += frame;
      if (next < Clock::now() - std::chrono::milliseconds(250)) next = Clock::now();
      for (;;) {
        if (watch) watch();
        auto now = Clock::now();
        if (now >= next) break;
        std::this_thread::sleep_until(watch ? std::min(next, now + std::chrono::milliseconds(1)) : next);
      }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  void ResetFrames() {
    engine->ResetFrameWork();
    frameMs.clear();
  }

  // The net-mode run over these entries of the server's list.
  double Update(const std::vector<pipeline::ListEntry>& entries) {
    GameSettingsAsset::Get().UpdateMode = true;
    std::vector<std::string> names;
    for (auto& e : entries) {
      run.NetResInfoDic.Set(ResInfo{e.name, e.md5, e.size});
      names.push_back(e.name);
    }
    HotUpdatePipeline* p = pipeline.get();
    return RunRoutine(p->Download(
        std::move(names), [p](const std::string& name) { return p->GetUpdatePath(name, "0"); }, {}, true));
  }

  // Files of the list missing or different on disk.
  size_t Wrong(const std::vector<pipeline::ListEntry>& entries) const {
    size_t wrong = 0;
    for (auto& e : entries) {
      int64_t size = 0;
      auto md5 = pipeline::FileVerifier::Md5OfFile((Writable() / e.name).string(), &size, nullptr);
      if (!md5 || *md5 != e.md5 || size != e.size) ++wrong;
    }
    return wrong;
  }
};

std::optional<pipeline::ParsedList> LoadList(benchmark::State& state, const fs::path& file) {
  auto list = pipeline::ReadFileList(ReadAll(file), pipeline::ListKind::Server);
  if (list.entries.empty()) {
    state.SkipWithError(("no entries in " + file.string()).c_str());
    return std::nullopt;
  }
  return list;
}

void FrameCounters(benchmark::State& state, const Bench& b, const std::string& prefix) {
  const auto& w = b.engine->frameWork();
  std::vector<double> sorted = b.frameMs;
  std::sort(sorted.begin(), sorted.end());
  state.counters[prefix + "longest_frame_ms"] = 1000 * w.longest;
  state.counters[prefix + "p99_frame_ms"] =
      sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters[prefix + "mean_frame_ms"] = w.frames ? 1000 * w.total / static_cast<double>(w.frames) : 0;
  state.counters[prefix + "frames"] = static_cast<double>(w.frames);
}

// The index writes of a phase: what landed on disk, and what was handed in or superseded.
void IndexCounters(benchmark::State& state, const pipeline::IndexWriter::Stats& before,
                   const pipeline::IndexWriter::Stats& after) {
  state.counters["index_writes"] = static_cast<double>(after.landed - before.landed);
  state.counters["index_bytes"] = static_cast<double>(after.bytes - before.bytes);
  state.counters["index_handed_in"] = static_cast<double>(after.handedIn - before.handedIn);
  state.counters["index_skipped"] = static_cast<double>(after.skipped - before.skipped);
  state.counters["index_failed"] = static_cast<double>(after.failed - before.failed);
}

void BM_Download(benchmark::State& state, const std::string& set) {
  const fs::path tree = Env("DOWNLOAD_BENCH_TREE");
  if (Env("DOWNLOAD_BENCH_BASE").empty() || tree.empty()) {
    state.SkipWithError("set DOWNLOAD_BENCH_BASE and DOWNLOAD_BENCH_TREE (bench/download_bench.sh does)");
    return;
  }
  auto list = LoadList(state, tree / (set + ".list"));
  if (!list) return;
  int64_t totalBytes = 0;
  for (auto& e : list->entries) totalBytes += e.size;

  for (auto _ : state) {
    state.PauseTiming();
    double seconds = 0, rssBefore = 0, written = 0;
    size_t wrong = 0;
    {
      Bench b("");
      rssBefore = ResidentMb();
      written = WrittenBytes();
      const auto writesBefore = b.pipeline->WriteStats();
      b.ResetFrames();
      state.ResumeTiming();
      seconds = b.Update(list->entries);  // ends once its index writes have landed
      state.PauseTiming();
      written = WrittenBytes() - written;
      FrameCounters(state, b, "");
      state.counters["frame_rate"] = b.frameRate;
      state.counters["request_size"] = b.run.RequestSize;
      IndexCounters(state, writesBefore, b.pipeline->WriteStats());
      state.counters["io_write_bytes"] = written;
      wrong = b.Wrong(list->entries);  // judged by the disk, not by the run's own account
    }
    state.ResumeTiming();
    if (wrong) state.SkipWithError((std::to_string(wrong) + " files wrong on disk").c_str());
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["files_per_second"] = static_cast<double>(list->entries.size()) / seconds;
    state.counters["bytes_per_second"] = static_cast<double>(totalBytes) / seconds;
    state.counters["peak_rss_mb"] = PeakMb();
    state.counters["rss_growth_mb"] = PeakMb() - rssBefore;
  }
  state.SetBytesProcessed(totalBytes * state.iterations());
}

void BM_Scale(benchmark::State& state) {
  const fs::path tree = Env("DOWNLOAD_BENCH_TREE");
  const std::string package = Env("DOWNLOAD_BENCH_PACKAGE"), set = Env("DOWNLOAD_BENCH_SET");
  if (tree.empty() || package.empty() || set.empty()) {
    state.SkipWithError("set DOWNLOAD_BENCH_TREE, DOWNLOAD_BENCH_PACKAGE and DOWNLOAD_BENCH_SET");
    return;
  }
  auto list = LoadList(state, tree / (set + ".list"));
  if (!list) return;
  const bool update = !Env("DOWNLOAD_BENCH_BASE").empty();

  for (auto _ : state) {
    state.PauseTiming();
    double extractSeconds = 0, updateSeconds = 0, rssBefore = ResidentMb();
    size_t wrong = 0;
    std::string failure;
    {
      Bench b(package);
      b.ResetFrames();
      // Up to the stamp on disk: the run's half-second pause after it is the design's, not work.
      const fs::path stamp = b.Writable() / "versiontime.txt";
      std::optional<Clock::time_point> stampSaved;
      auto watchStamp = [&] {
        std::error_code ec;
        if (!stampSaved && fs::exists(stamp, ec)) stampSaved = Clock::now();
      };
      state.ResumeTiming();
      auto start = Clock::now();
      b.RunRoutine(b.pipeline->ExtractResource(), watchStamp);
      state.PauseTiming();
      if (!stampSaved || b.run.isDownloadError) failure = "the extraction failed";
      else extractSeconds = std::chrono::duration<double>(*stampSaved - start).count();
      FrameCounters(state, b, "extract_");
      if (failure.empty()) wrong = b.Wrong(list->entries);
      if (failure.empty() && !wrong) {
        // An update whose list matches the install: every file listed with the server's MD5 is
        // read and hashed again before anything is fetched, and nothing is. The design's
        // half-second pause after the list and stamp are saved is left out.
        for (auto& e : list->entries) {
          b.run.localResInfoDic.Set(ResInfo{e.name, e.md5, e.size});
          b.run.NetResInfoDic.Set(ResInfo{e.name, e.md5, e.size});
        }
        b.run.downResInfoText = ReadAll(tree / (set + ".list"));
        b.run.serverVersionTime = b.run.persistPathVersionTime;
        GameSettingsAsset::Get().UpdateMode = true;
        b.ResetFrames();
        const double checkSeconds = b.RunRoutine(b.pipeline->CompareResInfoDics()) - 0.5;
        state.counters["check_seconds"] = checkSeconds;
        state.counters["check_mb_per_second"] = checkSeconds > 0 ? static_cast<double>(TotalBytes(list->entries)) / 1048576 / checkSeconds : 0;
        FrameCounters(state, b, "check_");
        wrong = b.Wrong(list->entries);
      }
      if (failure.empty() && !wrong && update) {
        // Every extracted file comes again from the server, the package's list the local index.
        for (auto& e : list->entries) b.run.localResInfoDic.Set(ResInfo{e.name, e.md5, e.size});
        b.ResetFrames();
        double written = WrittenBytes();
        const auto writesBefore = b.pipeline->WriteStats();
        state.ResumeTiming();
        updateSeconds = b.Update(list->entries);
        state.PauseTiming();
        state.counters["update_io_write_bytes"] = WrittenBytes() - written;
        FrameCounters(state, b, "update_");
        IndexCounters(state, writesBefore, b.pipeline->WriteStats());
        wrong = b.Wrong(list->entries);
      }
    }
    state.ResumeTiming();
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    else if (wrong) state.SkipWithError((std::to_string(wrong) + " files wrong on disk").c_str());
    state.SetIterationTime(extractSeconds + updateSeconds);
    double n = static_cast<double>(list->entries.size());
    state.counters["files"] = n;
    state.counters["extract_seconds"] = extractSeconds;
    state.counters["extract_files_per_second"] = extractSeconds > 0 ? n / extractSeconds : 0;
    state.counters["update_seconds"] = updateSeconds;
    state.counters["update_files_per_second"] = updateSeconds > 0 ? n / updateSeconds : 0;
    state.counters["peak_rss_mb"] = PeakMb();
    state.counters["rss_growth_mb"] = PeakMb() - rssBefore;
  }
}

BENCHMARK_CAPTURE(BM_Download, large, std::string("large"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Download, small, std::string("small"))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
