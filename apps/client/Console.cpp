#include "Console.h"

#include <algorithm>
#include <cmath>

namespace client {

namespace {

constexpr int kBarWidth = 20;

const char* LevelName(engine::LogLevel l) {
  switch (l) {
    case engine::LogLevel::Debug: return "D";
    case engine::LogLevel::Info: return "I";
    case engine::LogLevel::Warning: return "W";
    case engine::LogLevel::Error: return "E";
  }
  return "?";
}

}  // namespace

Console::Console(std::FILE* out, std::FILE* err, bool errIsTerminal) : out_(out), err_(err), terminal_(errIsTerminal) {}

Console::~Console() {
  DetachLog();
  EndStatus();
}

void Console::AttachLog(engine::LogLevel level) {
  {
    std::lock_guard lock(mutex_);
    level_ = level;
  }
  if (hook_) return;
  engine::Log::SetPrintToStderr(false);
  hook_ = engine::Log::AddHook([this](engine::LogLevel l, const std::string& text) { LogLine(l, text); });
}

void Console::DetachLog() {
  if (!hook_) return;
  engine::Log::RemoveHook(hook_);
  hook_ = 0;
  engine::Log::SetPrintToStderr(true);
}

std::string Console::StatusLine(const std::string& text, float progress, const std::string& prompt) {
  const float p = std::clamp(std::isfinite(progress) ? progress : 0.f, 0.f, 1.f);
  // Rounded down, so a full bar and 100% mean done.
  const int filled = static_cast<int>(std::floor(p * kBarWidth + 1e-4f));
  std::string line = text.empty() ? std::string("...") : text;
  line += "  [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  line += std::to_string(static_cast<int>(std::floor(p * 100 + 1e-4f))) + "%";
  if (!prompt.empty()) line += "  | " + prompt;
  return line;
}

void Console::ClearLineLocked() {
  if (terminal_ && drawn_) {
    std::fputs("\r\x1b[K", err_);
    drawn_ = false;
  }
}

void Console::DrawLocked() {
  if (!terminal_ || !statusActive_) return;
  std::fputs("\r\x1b[K", err_);
  std::fputs(line_.c_str(), err_);
  std::fflush(err_);
  drawn_ = true;
}

void Console::Print(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearLineLocked();
  std::fflush(err_);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
  DrawLocked();
}

void Console::LogLine(engine::LogLevel level, const std::string& text) {
  std::lock_guard lock(mutex_);
  if (level < level_) return;
  ClearLineLocked();
  std::fprintf(err_, "[%s] %s\n", LevelName(level), text.c_str());
  DrawLocked();
  std::fflush(err_);
}

void Console::Note(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearLineLocked();
  std::fprintf(err_, "%s\n", text.c_str());
  DrawLocked();
  std::fflush(err_);
}

void Console::SetStatus(const std::string& text, float progress, const std::string& prompt) {
  std::lock_guard lock(mutex_);
  const bool changed = !statusActive_ || text != text_ || prompt != prompt_;
  statusActive_ = true;
  text_ = text;
  prompt_ = prompt;
  progress_ = progress;
  std::string line = StatusLine(text, progress, prompt);
  if (terminal_) {
    if (line != line_ || !drawn_) {
      line_ = std::move(line);
      DrawLocked();
    }
  } else if (changed) {
    line_ = std::move(line);
    std::fprintf(err_, "[panel] %s\n", line_.c_str());
    std::fflush(err_);
  }
}

void Console::EndStatus() {
  std::lock_guard lock(mutex_);
  if (!statusActive_) return;
  statusActive_ = false;
  if (terminal_ && drawn_) {
    std::fputc('\n', err_);  // the last state stays on screen
    std::fflush(err_);
    drawn_ = false;
  }
}

}  // namespace client
