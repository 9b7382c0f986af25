// client: the game client. Builds the first scene, sets the device from the options and turns the
// engine's frame loop in real time until the scripts quit, the boot ends without them, or a signal.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "AndroidSide.h"
#include "ScriptBindings.h"
#include "BootWatch.h"
#include "ClientOptions.h"
#include "Console.h"
#include "FirstScene.h"
#include "InputFeed.h"
#include "PanelView.h"
#include "Screenshot.h"
#include "ServicesReport.h"
#include "SettingsOverride.h"
#include "boot/LuaCommonFun.h"
#include "platform/engine/Engine.h"
#include "script_host/Lua_LuaManager.h"
#include "services/ResourceManager.h"

#ifndef CLIENT_SOURCE_DIR
#define CLIENT_SOURCE_DIR ""
#endif

namespace fs = std::filesystem;

namespace {

// The handlers only set these flags, because printing or calling the engine is not allowed inside
// a signal handler. A BeforeUpdate hook in RunClient reads and clears them.
volatile std::sig_atomic_t g_quitSignal = 0;
// Holds the latest change only: gone and then back between two frames is seen as back.
volatile std::sig_atomic_t g_network = 0;  // 1 back, 2 gone

void OnQuitSignal(int) {
  g_quitSignal = 1;
  // A second signal ends the process at once, should a clean quit hang.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}
void OnNetworkSignal(int sig) { g_network = sig == SIGUSR1 ? 1 : 2; }

void InstallSignals() {
  // The zeroed flags leave out SA_RESTART, so a blocking system call interrupted by one of these
  // signals can fail with EINTR.
  struct sigaction sa = {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sa.sa_handler = OnNetworkSignal;
  sigaction(SIGUSR1, &sa, nullptr);
  sigaction(SIGUSR2, &sa, nullptr);
  // Writing to a closed pipe or socket then fails with EPIPE instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
}

// Prefers the source tree's folder when it exists, else names one below the working directory. The
// result may not exist; RunClient tests it.
fs::path DefaultBuiltin() {
  std::error_code ec;
  fs::path source = fs::path(CLIENT_SOURCE_DIR) / "content" / "builtin";
  if (!std::string(CLIENT_SOURCE_DIR).empty() && fs::is_directory(source, ec)) return source;
  return fs::current_path(ec) / "content" / "builtin";
}

// The clean-up is lexical, so the path need not exist and symbolic links are not resolved:
// "a/../b" in /w gives /w/b. On an error the path as given is cleaned up instead.
fs::path Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p).lexically_normal();
}

engine::DeviceProfile MakeDevice(const client::ClientOptions& o, const fs::path& package, const fs::path& data,
                                 const fs::path& project) {
  engine::DeviceProfile d;
  d.platform = engine::platform_code::Android;
  d.isMobilePlatform = true;
  d.isEditor = false;
  d.persistentDataPath = data.string();
  d.temporaryCachePath = (data / "cache").string();
  // On the Android player the installed package is the archive itself; a project folder stands in
  // for it while the scripts are worked on.
  d.dataPath = project.empty() ? package.string() : project.string();
  // Names the package even when a project folder supplies dataPath.
  d.streamingAssetsPath = "jar:file://" + package.string() + "!/assets";
  d.screenWidth = o.screenWidth;
  d.screenHeight = o.screenHeight;
  d.internetReachability = o.offline ? engine::NetworkReachability::NotReachable
                                     : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  return d;
}

}  // namespace

// Returns 2 when an option, folder or setting is refused, 0 after the help text, and otherwise the
// engine loop's code. Folders and input are checked before the engine is built.
static int RunClient(int argc, char** argv) {
  std::string error;
  auto parsed = client::ParseOptions(argc, argv, &error);
  if (!parsed) {
    std::fprintf(stderr, "client: %s (see client --help)\n", error.c_str());
    return 2;
  }
  const client::ClientOptions& o = *parsed;
  if (o.help) {
    std::fputs(client::kUsage, stdout);
    return 0;
  }

  const fs::path package = Absolute(o.package);
  const fs::path data = Absolute(o.dataDir);
  const fs::path builtin = o.builtinDir.empty() ? DefaultBuiltin() : Absolute(o.builtinDir);
  std::error_code ec;
  if (!fs::is_directory(builtin, ec)) {
    std::fprintf(stderr, "client: the built-in resources %s are not a folder\n", builtin.string().c_str());
    return 2;
  }
  // An existing folder is no failure here, so the test below looks at the outcome rather than at
  // this call's result.
  fs::create_directories(data, ec);
  if (!fs::is_directory(data, ec)) {
    std::fprintf(stderr, "client: cannot make the data folder %s\n", data.string().c_str());
    return 2;
  }
  const fs::path project = o.projectDir.empty() ? fs::path() : Absolute(o.projectDir);
  if (!project.empty() && !fs::is_directory(project, ec)) {
    std::fprintf(stderr, "client: --project %s is not a folder\n", project.string().c_str());
    return 2;
  }
  // Unlike the folder checks this only warns, and a project folder makes it needless because
  // dataPath then points there.
  if (project.empty() && !fs::is_regular_file(package, ec))
    std::fprintf(stderr, "client: warning: the package %s does not exist\n", package.string().c_str());

  // Declared outside the engine's block because a frame hook keeps a reference to it; stays empty
  // without an input file.
  std::optional<client::InputFeed> input;
  if (!o.inputFile.empty()) {
    auto actions = client::LoadInput(o.inputFile, &error);
    if (!actions) {
      std::fprintf(stderr, "client: --input %s\n", error.c_str());
      return 2;
    }
    input.emplace(std::move(*actions));
  }

  // Also outlives the engine, so what the scripts print while the scene goes down still has a
  // console to reach.
  client::Console console(stdout, stderr, isatty(STDERR_FILENO) == 1);
  console.AttachLog(o.logLevel);

  client::InstallScriptBindings();
  AppFramework::Lua_LuaManager::IsLoadSAssets = [] { return AppFramework::ResourceManager::IsLoadSAssets(); };
  AppFramework::Lua_LuaManager::GetSystemLanguage = [] { return AppFramework::LuaCommonFun::GetSystemLanguage(); };
  AppFramework::Lua_LuaManager::PrintSink = [&console](const std::string& text) { console.Print(text); };

  engine::EngineOptions eo;
  eo.manualClock = false;
  eo.builtinDir = builtin.string();
  eo.settingsFile = (data / "prefs.json").string();  // inside the data folder, so a fresh folder is a fresh install
  eo.device = MakeDevice(o, package, data, project);
  eo.drawUi = true;
  std::vector<client::ScreenshotSpec> shots;
  // Dereferenced without a test: the options must hold only texts that ParseScreenshot accepts.
  for (auto& text : o.screenshots) shots.push_back(*client::ParseScreenshot(text));
  client::Screenshots screenshots(std::move(shots));

  int code = 0;
  std::string reason;
  {
    engine::Engine eng(eo);
    if (!o.settingsFile.empty() && !client::ApplySettingsOverride(o.settingsFile, &error)) {
      console.Note("client: --settings " + error);
      return 2;
    }
    // Runs without an override too, since the shipped AppName has to pass as well.
    if (!client::CheckStartupSettings(&error)) {
      console.Note("client: " + error);
      return 2;
    }
    // After the settings: the publisher SDK's class name is one of them.
    if (!client::SetUpAndroidSide(o, &error)) {
      console.Note("client: " + error);
      return 2;
    }
    // Placed after the checks that can refuse to start: from here SIGINT and SIGTERM only raise a
    // flag, which needs running frames to be noticed.
    InstallSignals();

    client::BuildFirstScene();
    // The hooks below keep references to these three objects, so they must live for the whole of
    // eng.Run().
    client::PanelView panel(console);
    client::BootWatch watch([&panel] { return panel.text(); });
    client::ServicesReport services([&console](const std::string& line) { console.Note(line); });
    if (input) eng.AddFrameHook(engine::FramePhase::BeforeUpdate, [&eng, &input] { input->Frame(eng.unscaledTime()); });
    eng.AddFrameHook(engine::FramePhase::BeforeUpdate, [&eng, &console] {
      if (g_quitSignal) {
        g_quitSignal = 0;
        console.Note("client: stopping");
        eng.Quit(0);
      }
      // Works on a copy, so a signal landing after the test cannot change which way this branch
      // goes.
      if (int net = g_network) {
        g_network = 0;
        eng.set_reachability(net == 1 ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                      : engine::NetworkReachability::NotReachable);
        console.Note(net == 1 ? "client: network back" : "client: network gone");
      }
    });
    // The watch reads panel.text() through its callback, so the panel takes its turn first in each
    // frame.
    eng.AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
      panel.Frame();
      watch.Frame();
      services.Frame();
      screenshots.Frame(eng.unscaledTime(), [&console](const std::string& line) { console.Note(line); });
      // Zero or less means no limit. With 5, the first frame whose end finds the clock at 5 s or
      // later asks to quit; the QuitRequested test keeps the note from repeating while a quit is
      // pending.
      if (o.quitAfter > 0 && eng.unscaledTime() >= o.quitAfter && !eng.QuitRequested()) {
        char text[64];
        std::snprintf(text, sizeof text, "client: quitting after %g s", o.quitAfter);
        console.Note(text);
        eng.Quit(0);
      }
    });
    code = eng.Run();
    // The watch ends with this block, so its reason is copied out for the note printed after the
    // shutdown. The sound state is likewise printed while the engine still exists.
    reason = watch.reason();
    services.PrintSoundState();
  }  // the scene goes down here: AppQuit reaches the scripts, requests end

  client::EndAndroidSide();
  console.EndStatus();
  if (!reason.empty()) console.Note("client: " + reason);
  // The sink is static and refers to console, which ends with this function.
  AppFramework::Lua_LuaManager::PrintSink = {};
  console.DetachLog();
  return code;
}

// Turns a standard exception into a message and exit code 1, distinct from the 2 of a refused
// start.
int main(int argc, char** argv) {
  try {
    return RunClient(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "client: %s\n", e.what());
    return 1;
  }
}
