// Watches the boot for the outcomes that end it without the game: a stopped update (failed
// extraction, no local file list, failed update) and a script start that ended without the
// scripts' frame loop (an error in "main.lua" or Main). Either quits with status 1.
#pragma once
#include <functional>
#include <mutex>
#include <string>

namespace client {

class BootWatch {
 public:
  // panelText: the loading panel's current text, for the reason line.
  explicit BootWatch(std::function<std::string()> panelText);
  ~BootWatch();
  BootWatch(const BootWatch&) = delete;
  BootWatch& operator=(const BootWatch&) = delete;

  // Once per frame; asks the engine to quit with 1 once an outcome is final.
  void Frame();
  // Why the boot ended, empty while it has not.
  const std::string& reason() const { return reason_; }

 private:
  void OnLog(int level, const std::string& text);
  bool ScriptsFailed() const;

  std::function<std::string()> panelText_;
  int hook_ = 0;
  std::mutex mutex_;
  std::string lastError_;
  double stopAt_ = -1;
  std::string reason_;
};

}  // namespace client
