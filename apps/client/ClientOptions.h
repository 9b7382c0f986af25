// The client's command line.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/Log.h"

namespace client {

struct ClientOptions {
  std::string package = "client.apk";  // the package archive (a zip with assets/)
  std::string dataDir = "data";         // the persistent-data folder
  std::string builtinDir;               // empty: content/builtin of the source tree, else of the working folder
  std::string settingsFile;             // JSON object of settings-asset fields overriding the shipped asset
  std::string projectDir;               // the engine's project data folder (debug builds: scripts in DIR/Lua); empty: the package
  std::string androidAnswers;           // JSON list of the simulated Android side's answer rules
  std::string androidJournal;           // file receiving one JSON line per call of the Android side
  std::string inputFile;                // JSON list of timed pointer actions fed to the event system
  bool offline = false;
  double quitAfter = 0;                 // seconds; 0 = no limit
  engine::LogLevel logLevel = engine::LogLevel::Info;
  int screenWidth = 1920, screenHeight = 1080;
  bool help = false;
};

extern const char* const kUsage;

// The options, or nothing with *error set.
std::optional<ClientOptions> ParseOptions(int argc, char** argv, std::string* error);

}  // namespace client
