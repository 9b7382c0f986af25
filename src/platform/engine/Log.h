// Engine log: levels, an on/off switch, and hooks that see every line (tests capture through them).
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Hook = std::function<void(LogLevel, const std::string&)>;

  static void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
  static void Info(const std::string& text) { Write(LogLevel::Info, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, const std::string& text);

  // The switch the settings' log mode turns off; hooks still see nothing while off.
  static void SetEnabled(bool on);
  static bool Enabled();
  // Lines below this level are not printed to standard error (hooks see them all).
  static void SetPrintLevel(LogLevel level);
  static void SetPrintToStderr(bool on);

  static int AddHook(Hook hook);
  static void RemoveHook(int id);
};

// Collects log lines while alive; used by tests and tools.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  std::vector<Line> Lines() const;
  bool Contains(const std::string& part) const;
  int Count(const std::string& part) const;
  int CountLevel(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int id_;
};

}  // namespace engine
