// Named points of the update where tests stop the engine or take a picture of the disk, to show
// that an interruption at that moment loses nothing. No effect unless a test installs a hook, or
// the process is started with CLIENT_CRASH_POINT naming a point: it then aborts there, as a crash
// or a pulled plug would stop it.
//   CLIENT_CRASH_POINT=file-complete  the point's name
//   CLIENT_CRASH_HIT=3                abort at its third pass (default: the first)
//   CLIENT_CRASH_DETAIL=files.txt     count only passes whose detail ends with this text
#pragma once
#include <functional>
#include <string_view>

namespace AppFramework::pipeline {

struct Probe {
  using Hook = std::function<void(std::string_view point, std::string_view detail)>;
  static void Set(Hook hook);
  // Main thread: the crash point, then the hook, which sees the disk after every write handed to
  // a background writer before it (they are finished first, see SetSettle). On a thread that
  // relays its hooks: the crash point at once, then, when a hook is installed, the relay.
  static void Hit(std::string_view point, std::string_view detail = {});
  // Any thread: the crash point only (hooks run on the main thread).
  static void CrashIfNamed(std::string_view point, std::string_view detail = {});

  // From now on the calling thread's hits hand their hook to `relay` ({}: none), which has it run
  // on the main thread (RunHook) while this thread waits.
  using Relay = std::function<void(std::string_view point, std::string_view detail)>;
  static void RelayHooksOfThisThread(Relay relay);
  // Main thread: the installed hook alone, for a relayed hit.
  static void RunHook(std::string_view point, std::string_view detail);
  // Main thread, before a hook of Hit runs: finishes the writes under way on other threads.
  static void SetSettle(std::function<void()> settle);
};

// The points the pipeline passes.
namespace probe_point {
constexpr const char* PackageCopy = "package-copy";           // a package file has been copied
constexpr const char* StampSaved = "stamp-saved";             // "versiontime.txt" is in place
constexpr const char* ServerListArriving = "server-list";     // the server's list is arriving
constexpr const char* FileArriving = "file-arriving";         // bytes of a download are arriving
constexpr const char* BodyWritten = "body-written";           // a download is whole and checked, not yet renamed
constexpr const char* FileComplete = "file-complete";         // a file is in place, index not written yet
constexpr const char* ReplaceHalf = "replace-half";           // half of a replacement's bytes are written
constexpr const char* ReplaceWritten = "replace-written";     // a replacement is written, not yet renamed
constexpr const char* IndexHandedIn = "index-handed-in";      // the run has handed a snapshot of the index to its writer (crash point only)
constexpr const char* IndexWritten = "index-written";         // the download run has written the index
constexpr const char* ListSaved = "list-saved";               // the server's list is saved, the stamp not yet
}  // namespace probe_point

}  // namespace AppFramework::pipeline
