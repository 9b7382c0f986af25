// Cost of loading one script file through the host's reader: scrambled text against raw bytes, with
// plain luaL_loadfile of the same source as the floor. Each load reads the file and compiles it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/GameSettingsAsset.h"
#include "platform/engine/Log.h"
#include "platform/lua/Reader.h"
#include "platform/lua/State.h"
#include "script_host/LuaLoader.h"
#include "script_host/MD5Tools.h"

namespace {
namespace fs = std::filesystem;
using AppFramework::GameSettingsAsset;

// A game script as they come: mostly ASCII code, comments and strings partly in Chinese, an emoji here and there.
std::string MakeScript() {
  std::string s = "local Panel = {}\n";
  // Each pass adds one function of eight lines. The number goes into its name, constants and
  // comment, so the compiler meets 600 different functions. The output depends on nothing outside,
  // so a second call returns the same bytes.
  for (int i = 0; i < 600; ++i) {
    const std::string n = std::to_string(i);
    s += "-- 登录面板 " + n + "：处理玩家的点击 (click handler)\n";
    s += "function Panel.OnClick" + n + "(self, btn)\n";
    s += "  local name = \"按钮\" .. tostring(btn and btn.name or " + n + ")\n";
    s += "  if self.state == " + n + " then\n";
    s += "    self:Show(\"确定 ✓\", { x = " + n + ", y = 2, tip = \"😀 ok\" })\n";
    s += "  elseif self.count > " + n + " then self.count = self.count - 1 end\n";
    s += "  return name\nend\n";
  }
  return s + "return Panel\n";
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before any load can open it.
  std::ofstream(p, std::ios::binary) << bytes;
}

struct Fixture {
  fs::path root;
  std::unique_ptr<AppFramework::LuaLoader> loader;
  std::unique_ptr<luab::State> lua;
  size_t bytes = 0;

  Fixture() {
    engine::Log::SetPrintToStderr(false);
    GameSettingsAsset::Instance = std::make_unique<GameSettingsAsset>();
    GameSettingsAsset::Get().DebugMode = false;
    // The process id keeps two runs at the same time from sharing a folder, which the destructor
    // of either would delete.
    root = fs::temp_directory_path() / ("script_load_bench_" + std::to_string(::getpid()));
    const std::string source = MakeScript();
    // Size of the plain source. The load benchmarks all report throughput against it, so their
    // rates compare directly even if the scrambled file has another length.
    bytes = source.size();
    WriteFile(root / "raw" / "panel.lua", source);
    // Both forms have the same file name in separate folders, so changing the search path is
    // enough to choose between them.
    WriteFile(root / "text" / "panel.lua", AppFramework::MD5Tools::MD5Encrypt(std::string_view(source)));
    loader = std::make_unique<AppFramework::LuaLoader>();
    lua = std::make_unique<luab::State>();
  }
  ~Fixture() {
    // The state closes while the loader still exists, and both are gone before the folder is
    // removed.
    lua.reset();
    loader.reset();
    std::error_code ec;
    // The error_code overload reports a file system failure through ec instead of throwing, which
    // would end the program if it happened in a destructor.
    fs::remove_all(root, ec);
  }
  // Reads and compiles panel.lua from folder in the given mode.
  void Use(const char* folder, bool byteMode) {
    // Loops over a copy, since RemoveSearchPath changes the loader's list during the loop.
    // Afterwards the given folder is the one path left, so panel.lua cannot be found in the other
    // form's folder.
    for (const auto& p : std::vector<std::string>(loader->SearchPaths())) loader->RemoveSearchPath(p);
    loader->AddSearchPath((root / folder).string());
    // The mode has to match the folder: "raw" goes with true and "text" with false.
    GameSettingsAsset::Get().LuaByteMode = byteMode;
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void RunLoads(benchmark::State& st) {
  lua_State* L = Shared().lua->L();
  std::string error;
  for (auto _ : st) {
    // Success leaves the compiled chunk on the stack. It is popped without being run, so the time
    // covers reading and compiling alone.
    if (!luab::detail::LoadScriptFile(L, "panel.lua", &error)) {
      st.SkipWithError(error.c_str());
      break;
    }
    lua_pop(L, 1);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * Shared().bytes));
}

void BM_LoadPlainLoadfile(benchmark::State& st) {
  lua_State* L = Shared().lua->L();
  // The path is built before the loop to keep string work out of the floor measurement.
  const std::string path = (Shared().root / "raw" / "panel.lua").string();
  for (auto _ : st) {
    if (luaL_loadfile(L, path.c_str()) != 0) {
      st.SkipWithError(lua_tostring(L, -1));
      break;
    }
    lua_pop(L, 1);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * Shared().bytes));
}
void BM_LoadRawMode(benchmark::State& st) {
  // The switch happens before the timed loop, so changing paths and mode adds nothing to the
  // result.
  Shared().Use("raw", true);
  RunLoads(st);
}
void BM_LoadTextMode(benchmark::State& st) {
  Shared().Use("text", false);
  RunLoads(st);
}
// The descrambler alone, over the same file.
void BM_Descramble(benchmark::State& st) {
  const std::string scrambled = AppFramework::MD5Tools::MD5Encrypt(std::string_view(MakeScript()));
  for (auto _ : st) benchmark::DoNotOptimize(AppFramework::MD5Tools::MD5Decrypt(std::string_view(scrambled)));
  // The rate counts scrambled bytes, the descrambler's input, where the load benchmarks count
  // source bytes.
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * scrambled.size()));
}

// Text and raw mode in alternation, each load timed on its own: the median of the ratios holds
// while the machine's load changes.
void BM_LoadTextOverRaw(benchmark::State& st) {
  lua_State* L = Shared().lua->L();
  std::string error;
  auto timed = [&](const char* folder, bool byteMode) {
    // Switching comes before the clock starts, as it happens for each single load here.
    Shared().Use(folder, byteMode);
    auto start = std::chrono::steady_clock::now();
    // A steady clock never gives a negative duration, so -1 can stand for failure; the message is
    // left in error.
    if (!luab::detail::LoadScriptFile(L, "panel.lua", &error)) return -1.0;
    lua_pop(L, 1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  bool textFirst = true;
  for (auto _ : st) {
    double text, raw;
    // Swapping the order each iteration keeps either mode from always gaining by running second.
    if (textFirst) {
      text = timed("text", false);
      raw = timed("raw", true);
    } else {
      raw = timed("raw", true);
      text = timed("text", false);
    }
    // Checked before dividing, so a failed load's -1 never enters the ratios.
    if (text < 0 || raw < 0) {
      st.SkipWithError(error.c_str());
      break;
    }
    ratios.push_back(text / raw);
    textFirst = !textFirst;
  }
  std::sort(ratios.begin(), ratios.end());
  // The middle ratio after sorting, or 0 if there were no iterations. A value of 1.5 means a text
  // load took half as long again as a raw one.
  st.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

BENCHMARK(BM_LoadPlainLoadfile);
BENCHMARK(BM_LoadRawMode);
BENCHMARK(BM_LoadTextMode);
BENCHMARK(BM_Descramble);
BENCHMARK(BM_LoadTextOverRaw);

}  // namespace

BENCHMARK_MAIN();
