// Zip throughput of the archive utilities beside the zip and unzip commands on the same files, in
// the same run: 100 MB in 1,000 files of text-like content (about 3:1 under deflate).
//   compress: CompressFile of every file (one archive each, deflate level 6) vs one "zip -6" run
//   extract:  UncompressFile of an archive of all files (made by zip) vs "unzip -o"
// Wall time (the commands run in child processes). After the runs the ratios are printed (of the
// medians with --benchmark_repetitions); the goal is >= 0.8x the commands' throughput.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "services/SharpZipAdapter.h"

namespace fs = std::filesystem;
using AppFramework::SharpZipAdapter;

namespace {

constexpr int kFiles = 1000;
constexpr size_t kFileSize = 100 * 1000;
constexpr int64_t kTotal = static_cast<int64_t>(kFiles) * kFileSize;

struct Workspace {
  fs::path root, files, archive;
  Workspace() {
    root = fs::temp_directory_path() / ("archive-bench-" + std::to_string(::getpid()));
    files = root / "files";
    archive = root / "all.zip";
    fs::create_directories(files);
    std::mt19937 rng(7);
    std::vector<std::string> words;
    for (int i = 0; i < 4000; ++i) {
      std::string w;
      for (int n = 3 + rng() % 8; n > 0; --n) w += static_cast<char>('a' + rng() % 26);
      words.push_back(w);
    }
    for (int f = 0; f < kFiles; ++f) {
      std::string text;
      while (text.size() < kFileSize) text += words[rng() % words.size()] + (rng() % 12 ? " " : "\n");
      text.resize(kFileSize);
      std::ofstream(files / ("f" + std::to_string(f) + ".txt"), std::ios::binary) << text;
    }
    Run("cd '" + files.string() + "' && zip -q -6 -r '" + archive.string() + "' .");
  }
  ~Workspace() { fs::remove_all(root); }
  static void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "archive_bench: command failed: %s\n", command.c_str());
      std::exit(1);
    }
  }
};

Workspace& W() {
  static Workspace w;
  return w;
}

// Each side starts from nothing at `path`, outside the timing: overwriting files costs more than
// making them on some file systems.
void Fresh(benchmark::State& state, const fs::path& path, bool folder) {
  state.PauseTiming();
  fs::remove_all(path);
  if (folder) fs::create_directories(path);
  state.ResumeTiming();
}

void BM_CompressFile(benchmark::State& state) {
  auto& w = W();
  const fs::path out = w.root / "ours";
  for (auto _ : state) {
    Fresh(state, out, true);
    for (int f = 0; f < kFiles; ++f) {
      const std::string name = "f" + std::to_string(f);
      SharpZipAdapter::CompressFile((w.files / (name + ".txt")).string(), (out / (name + ".zip")).string());
    }
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
  fs::remove_all(out);
}

void BM_ZipCommand(benchmark::State& state) {
  auto& w = W();
  const fs::path out = w.root / "cmd.zip";
  for (auto _ : state) {
    Fresh(state, out, false);
    Workspace::Run("cd '" + w.files.string() + "' && zip -q -6 -r '" + out.string() + "' .");
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
  fs::remove(out);
}

void BM_UncompressFile(benchmark::State& state) {
  auto& w = W();
  const fs::path out = w.root / "ours-out";
  for (auto _ : state) {
    Fresh(state, out, false);
    SharpZipAdapter::UncompressFile(w.archive.string(), out.string(), nullptr);
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
  fs::remove_all(out);
}

void BM_UnzipCommand(benchmark::State& state) {
  auto& w = W();
  const fs::path out = w.root / "cmd-out";
  for (auto _ : state) {
    Fresh(state, out, false);
    Workspace::Run("unzip -q -o '" + w.archive.string() + "' -d '" + out.string() + "'");
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
  fs::remove_all(out);
}

BENCHMARK(BM_CompressFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UncompressFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Keeps each run's throughput so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // With --benchmark_repetitions the median stands for the benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rates[r.run_name.str()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

void PrintRatio(const RatioReporter& r, const char* what, const std::string& ours, const std::string& theirs) {
  auto a = r.rates.find(ours), b = r.rates.find(theirs);
  if (a == r.rates.end() || b == r.rates.end() || b->second <= 0) return;
  std::printf("%s: %.1f MB/s vs %.1f MB/s, ratio %.2fx (goal >= 0.80x)\n", what, a->second / 1e6, b->second / 1e6,
              a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "compress", "BM_CompressFile/iterations:3/real_time", "BM_ZipCommand/iterations:3/real_time");
  PrintRatio(reporter, "extract", "BM_UncompressFile/iterations:3/real_time", "BM_UnzipCommand/iterations:3/real_time");
  benchmark::Shutdown();
  return 0;
}
