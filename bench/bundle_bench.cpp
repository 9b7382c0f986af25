// Bundle opens and loads against plain reads of the same files: one 50 MB bundle (stored and
// deflated) and 1,000 small bundles. Goal: within 2x of the plain read. bytes_per_second counts the
// file's bytes; a deflated bundle's file is far smaller than what it holds, so its rate is bound by
// inflating and is shown as asset_bytes_per_second too.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/BundleWriter.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Corpus {
  fs::path dir;
  std::string large;          // 50 x 1 MiB of random bytes: stored as is
  std::string largeDeflated;  // 50 x 1 MiB of text: deflated
  std::vector<std::string> small;

  Corpus() {
    std::string tmpl = (fs::temp_directory_path() / "bundlebench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::mt19937_64 rng(42);
    BundleWriter random, text;
    for (int i = 0; i < 50; ++i) {
      std::string bytes(1 << 20, '\0');
      for (size_t j = 0; j < bytes.size(); j += 8) {
        uint64_t v = rng();
        std::memcpy(bytes.data() + j, &v, 8);
      }
      random.Add("chunk" + std::to_string(i) + ".bytes", AssetType::TextAsset, std::move(bytes));
      std::string lines;
      while (lines.size() < (1u << 20)) lines += "line " + std::to_string(rng() % 100000) + " of the level table\n";
      lines.resize(1 << 20);
      text.Add("table" + std::to_string(i) + ".txt", AssetType::TextAsset, std::move(lines));
    }
    large = (dir / "large").string();
    largeDeflated = (dir / "large_deflated").string();
    if (!random.WriteFile(large) || !text.WriteFile(largeDeflated)) std::abort();
    for (int i = 0; i < 1000; ++i) {
      BundleWriter w;
      std::string bytes(1024, '\0');
      for (auto& c : bytes) c = static_cast<char>(rng());
      w.Add("data.bytes", AssetType::TextAsset, std::move(bytes));
      w.Add("item.prefab.json", AssetType::Prefab,
            R"({"name":"Item)" + std::to_string(i) + R"(","components":[{"type":"Image","sprite":"icon"}]})");
      small.push_back((dir / ("small/b" + std::to_string(i))).string());
      if (!w.WriteFile(small.back())) std::abort();
    }
  }
  ~Corpus() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Corpus& C() {
  static Corpus c;
  return c;
}

size_t PlainRead(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(bytes.data());
  return n;
}

// Bytes of the loaded text assets (the others are counted as one byte each).
size_t LoadAll(const std::string& path) {
  auto bundle = AssetBundle::LoadFromFile(path);
  if (!bundle) std::abort();
  size_t bytes = 0;
  for (auto& a : bundle->LoadAllAssets()) bytes += a.As<TextAsset>() ? a.As<TextAsset>()->bytes.size() : 1;
  bundle->Unload(true);
  return bytes;
}

const std::string& Large(bool deflated) { return deflated ? C().largeDeflated : C().large; }

void BM_PlainRead_Large(benchmark::State& state, bool deflated) {
  const std::string& path = Large(deflated);
  size_t size = fs::file_size(path);
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Bundle_Large(benchmark::State& state, bool deflated) {
  const std::string& path = Large(deflated);
  size_t size = fs::file_size(path);
  size_t assetBytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(assetBytes = LoadAll(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  // What the assets hold once loaded: differs from the file size when the entries are deflated.
  state.counters["asset_bytes_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * assetBytes), benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

void SmallRun(benchmark::State& state, size_t (*each)(const std::string&)) {
  size_t bytes = 0;
  for (auto& p : C().small) bytes += fs::file_size(p);
  for (auto _ : state)
    for (auto& p : C().small) benchmark::DoNotOptimize(each(p));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * C().small.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_PlainRead_Small1000(benchmark::State& state) { SmallRun(state, PlainRead); }
void BM_Bundle_Small1000(benchmark::State& state) { SmallRun(state, LoadAll); }

}  // namespace

BENCHMARK_CAPTURE(BM_PlainRead_Large, stored, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bundle_Large, stored, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainRead_Large, deflated, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bundle_Large, deflated, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead_Small1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundle_Small1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
