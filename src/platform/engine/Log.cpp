/*
 * Sends each log line to standard error and to the registered hooks, with one process-wide state
 * behind a mutex. Write checks the switch and prints under that mutex, then calls the hooks after
 * releasing it. LogCapture is built on the same path: its constructor adds a hook that appends to
 * its own list, guarded by its own mutex, and its destructor removes that hook.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::recursive_mutex mutex;
  std::map<int, Log::Hook> hooks;
  int nextId = 1;
  bool enabled = true;
  bool toStderr = true;
  LogLevel printLevel = LogLevel::Debug;
};
LogState& State() {
  static LogState* s = new LogState();  // never destroyed: logging may happen during static teardown
  return *s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  auto& s = State();
  std::map<int, Hook> hooks;
  {
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    // The print level filters standard error alone: at Warning, an Info line (1 < 2) is not
    // printed but still goes on to the hooks.
    if (s.toStderr && level >= s.printLevel) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    }
    // Hooks run from a copy, so one that adds or removes hooks does not change the map being
    // looped over.
    hooks = s.hooks;
  }
  for (auto& [id, hook] : hooks) hook(level, text);
}

void Log::SetEnabled(bool on) {
  std::lock_guard lock(State().mutex);
  State().enabled = on;
}
bool Log::Enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}
void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().printLevel = level;
}
void Log::SetPrintToStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}
int Log::AddHook(Hook hook) {
  std::lock_guard lock(State().mutex);
  // Ids count up and are not reused, so the map calls hooks in the order they were added.
  int id = State().nextId++;
  State().hooks[id] = std::move(hook);
  return id;
}
void Log::RemoveHook(int id) {
  std::lock_guard lock(State().mutex);
  State().hooks.erase(id);
}

LogCapture::LogCapture() {
  id_ = Log::AddHook([this](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, text});
  });
}
LogCapture::~LogCapture() { Log::RemoveHook(id_); }
std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
bool LogCapture::Contains(const std::string& part) const { return Count(part) > 0; }
// Counts matching lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(const std::string& part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(part) != std::string::npos) ++n;
  return n;
}
int LogCapture::CountLevel(LogLevel level) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level) ++n;
  return n;
}
void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
