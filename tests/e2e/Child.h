// Real executables as child processes: standard output and error go to files the test reads while
// the child runs. The children run on their own real clocks, so waits poll with a deadline.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class Child {
 public:
  // Starts `exe` with `args`; stdout and stderr go to `out` and `err` (replaced). `env` entries
  // ("NAME=value") are added to the test's own environment.
  Child(const std::string& exe, const std::vector<std::string>& args, std::filesystem::path out,
        std::filesystem::path err, const std::vector<std::string>& env = {});
  // A child still running is killed and reaped, so no test leaves one behind.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // The exit status (128 + signal number when a signal ended it), or nothing after `seconds`.
  std::optional<int> Wait(double seconds);
  // Polls `done` while the child runs; false when it exits first or `seconds` pass.
  bool WaitFor(const std::function<bool()>& done, double seconds);
  bool WaitForErr(const std::string& text, double seconds);
  bool WaitForOut(const std::string& text, double seconds);
  void Signal(int sig);
  // SIGKILL, then reaped.
  void Kill9();

  std::string Out() const;
  std::string Err() const;
  // What a failing check should print.
  std::string Describe() const;

 private:
  void Reap(int status);

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path out_, err_;
  std::string command_;
};

}  // namespace e2e
