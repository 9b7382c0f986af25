#include "ClientOptions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Text.h"

namespace client {

const char* const kUsage =
    "usage: client [options]\n"
    "\n"
    "Runs the game client: the boot, the hot update of the content and the game's Lua scripts, in\n"
    "real time until the scripts quit or the client is stopped.\n"
    "\n"
    "Options:\n"
    "  --package FILE       the installed package: a zip with an assets/ folder, as the content packer\n"
    "                       writes it (default client.apk)\n"
    "  --data-dir DIR       the persistent-data folder; the writable copy of the content lives below it\n"
    "                       (default data)\n"
    "  --builtin DIR        the built-in resources (default: content/builtin of the source tree, else\n"
    "                       of the working folder)\n"
    "  --project DIR        the engine's project data folder in place of the package; a debug build\n"
    "                       (DebugMode, as shipped) runs the scripts in DIR/Lua as they are, no packing\n"
    "  --settings FILE      a JSON object of settings-asset fields that override the shipped asset,\n"
    "                       e.g. {\"DebugMode\": false, \"UpdateWebUrl\": \"http://127.0.0.1:8080/\"}\n"
    "  --android-answers FILE\n"
    "                       the simulated Android side's answers: a JSON list of rules\n"
    "                       {\"class\", \"method\", \"object\", \"message\", \"text\", \"frames\"}: when the class's\n"
    "                       method is called, post text to the object's method after that many frames\n"
    "                       (default: a login, a payment, a currency query and a binding succeed)\n"
    "  --android-journal FILE\n"
    "                       write every call of the simulated Android side to FILE, one JSON line each:\n"
    "                       {\"class\", \"static\", \"method\", \"args\": [{\"type\", \"value\"}]}\n"
    "  --input FILE         a JSON list of timed pointer actions, fed to the event system:\n"
    "                       [{\"t\": 5.0, \"action\": \"down\", \"x\": 960, \"y\": 540}, ...], t in seconds\n"
    "                       since the start, action down, move or up, x and y in screen pixels from the\n"
    "                       bottom left\n"
    "  --offline            start with the network unreachable\n"
    "  --quit-after SECONDS quit cleanly after this many seconds\n"
    "  --log-level LEVEL    debug, info, warning or error: the lowest level printed (default info)\n"
    "  --screen WxH         the screen size in pixels (default 1920x1080)\n"
    "  --help               this text\n"
    "\n"
    "Script print goes to standard output; the engine log and the loading panel go to standard error.\n"
    "SIGINT and SIGTERM quit cleanly; SIGUSR1 brings the network back, SIGUSR2 takes it away.\n"
    "\n"
    "Exit status: 0 a clean quit (or the code the scripts quit with), 1 the boot stopped or the\n"
    "scripts did not start, 2 wrong usage or unusable option files.\n";

namespace {

bool ParseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  std::string copy(text);
  char* end = nullptr;
  double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(std::string_view text, int& out) {
  auto v = engine::ParseInt<int>(text);
  if (!v) return false;
  out = *v;
  return true;
}

std::optional<engine::LogLevel> ParseLevel(std::string_view text) {
  if (text == "debug") return engine::LogLevel::Debug;
  if (text == "info") return engine::LogLevel::Info;
  if (text == "warning") return engine::LogLevel::Warning;
  if (text == "error") return engine::LogLevel::Error;
  return std::nullopt;
}

}  // namespace

std::optional<ClientOptions> ParseOptions(int argc, char** argv, std::string* error) {
  ClientOptions o;
  auto fail = [&](const std::string& why) -> std::optional<ClientOptions> {
    *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options that take a value read the next argument.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--offline") {
      o.offline = true;
    } else if (arg == "--package" || arg == "--data-dir" || arg == "--builtin" || arg == "--settings" ||
               arg == "--project" || arg == "--android-answers" || arg == "--android-journal" ||
               arg == "--input") {
      auto v = value();
      if (!v || v->empty()) return fail(std::string(arg) + " needs a path");
      if (arg == "--package") o.package = *v;
      else if (arg == "--data-dir") o.dataDir = *v;
      else if (arg == "--builtin") o.builtinDir = *v;
      else if (arg == "--project") o.projectDir = *v;
      else if (arg == "--android-answers") o.androidAnswers = *v;
      else if (arg == "--android-journal") o.androidJournal = *v;
      else if (arg == "--input") o.inputFile = *v;
      else o.settingsFile = *v;
    } else if (arg == "--quit-after") {
      auto v = value();
      double seconds = 0;
      if (!v || !ParseNumber(*v, seconds) || seconds <= 0) return fail("--quit-after needs a positive number of seconds");
      o.quitAfter = seconds;
    } else if (arg == "--log-level") {
      auto v = value();
      auto level = v ? ParseLevel(*v) : std::nullopt;
      if (!level) return fail("--log-level needs debug, info, warning or error");
      o.logLevel = *level;
    } else if (arg == "--screen") {
      auto v = value();
      auto x = v ? v->find('x') : std::string::npos;
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(std::string_view(*v).substr(0, x), w) ||
          !ParseInt(std::string_view(*v).substr(x + 1), h) || w <= 0 || h <= 0)
        return fail("--screen needs WIDTHxHEIGHT in pixels, e.g. 1920x1080");
      o.screenWidth = w;
      o.screenHeight = h;
    } else {
      return fail("unknown option " + std::string(arg));
    }
  }
  return o;
}

}  // namespace client
