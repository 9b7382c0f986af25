// The client's terminal: script print on standard output, the engine log and the loading panel's
// status line on standard error. On a terminal the status line is redrawn in place and log lines
// scroll above it; otherwise the status is a plain line printed whenever its text changes.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/engine/Log.h"

namespace client {

class Console {
 public:
  // out: script print; err: log and status; errIsTerminal: redraw the status line in place.
  Console(std::FILE* out, std::FILE* err, bool errIsTerminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Takes over printing the engine log (levels from `level` up) until destroyed.
  void AttachLog(engine::LogLevel level);
  void DetachLog();

  void Print(const std::string& text);                       // one line on standard output
  void LogLine(engine::LogLevel level, const std::string& text);
  void Note(const std::string& text);                        // the client's own line on standard error

  // The panel's state; shown when it differs from what is shown.
  void SetStatus(const std::string& text, float progress, const std::string& prompt);
  // The panel is gone: a terminal keeps its last state as an ordinary line.
  void EndStatus();

  // "Text  [#####-----]  50%" for a status.
  static std::string StatusLine(const std::string& text, float progress, const std::string& prompt);

 private:
  void ClearLineLocked();
  void DrawLocked();

  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;
  std::mutex mutex_;
  int hook_ = 0;
  engine::LogLevel level_ = engine::LogLevel::Info;
  bool statusActive_ = false;
  bool drawn_ = false;
  std::string text_, prompt_, line_;
  float progress_ = 0;
};

}  // namespace client
