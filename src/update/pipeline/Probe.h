// Named points of the update where tests stop the engine or take a picture of the disk, to show
// that an interruption at that moment loses nothing. No effect unless a test installs a hook.
#pragma once
#include <functional>
#include <string_view>

namespace AppFramework::pipeline {

struct Probe {
  using Hook = std::function<void(std::string_view point, std::string_view detail)>;
  static void Set(Hook hook);
  static void Hit(std::string_view point, std::string_view detail = {});
};

// The points the pipeline passes.
namespace probe_point {
constexpr const char* PackageCopy = "package-copy";           // a package file has been copied
constexpr const char* StampSaved = "stamp-saved";             // "versiontime.txt" is in place
constexpr const char* ServerListArriving = "server-list";     // the server's list is arriving
constexpr const char* FileArriving = "file-arriving";         // bytes of a download are arriving
constexpr const char* FileComplete = "file-complete";         // a file is in place, index not written yet
constexpr const char* ReplaceWritten = "replace-written";     // a replacement is written, not yet renamed
}  // namespace probe_point

}  // namespace AppFramework::pipeline
