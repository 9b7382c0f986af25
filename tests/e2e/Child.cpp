#include "Child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace e2e {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(20);

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Tail(const std::string& text, size_t n = 6000) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}
}  // namespace

Child::Child(const std::string& exe, const std::vector<std::string>& args, std::filesystem::path out,
             std::filesystem::path err, const std::vector<std::string>& env)
    : out_(std::move(out)), err_(std::move(err)) {
  std::vector<std::string> argvStore{exe};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) {
    argv.push_back(a.data());
    command_ += (command_.empty() ? "" : " ") + a;
  }
  argv.push_back(nullptr);
  std::vector<std::string> envStore(env);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + exe);
}

Child::~Child() {
  if (!status_) Kill9();
}

void Child::Reap(int status) {
  if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) status_ = 128 + WTERMSIG(status);
  else status_ = -1;
}

bool Child::Running() {
  if (status_) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) Reap(status);
  return !status_;
}

std::optional<int> Child::Wait(double seconds) {
  const double end = Now() + seconds;
  while (Running()) {
    if (Now() >= end) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
  return status_;
}

bool Child::WaitFor(const std::function<bool()>& done, double seconds) {
  const double end = Now() + seconds;
  for (;;) {
    if (done()) return true;
    if (!Running() || Now() >= end) return done();
    std::this_thread::sleep_for(kPoll);
  }
}

bool Child::WaitForErr(const std::string& text, double seconds) {
  return WaitFor([&] { return Err().find(text) != std::string::npos; }, seconds);
}

bool Child::WaitForOut(const std::string& text, double seconds) {
  return WaitFor([&] { return Out().find(text) != std::string::npos; }, seconds);
}

void Child::Signal(int sig) {
  if (Running()) kill(pid_, sig);
}

void Child::Kill9() {
  if (status_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_) Reap(status);
  else status_ = -1;
}

std::string Child::Out() const { return testing_support::ReadFile(out_); }
std::string Child::Err() const { return testing_support::ReadFile(err_); }

std::string Child::Describe() const {
  return "$ " + command_ + "\n--- stdout ---\n" + Tail(Out()) + "\n--- stderr ---\n" + Tail(Err());
}

}  // namespace e2e
