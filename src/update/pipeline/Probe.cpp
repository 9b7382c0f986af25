/*
 * Counts the passes of one point named by the environment and aborts at the chosen pass, then
 * delivers the hit to a hook. A thread with a relay passes the hit to that relay; elsewhere the
 * pending writes are settled first and the installed hook runs directly. Hook and settle function
 * sit in plain statics without a lock, while the installed flag and the pass counter are atomic
 * because other threads use them.
 */
#include "update/pipeline/Probe.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

namespace AppFramework::pipeline {
namespace {
Probe::Hook& Installed() {
  static Probe::Hook hook;
  return hook;
}
// Read by relaying threads, which never touch the hook itself.
std::atomic<bool> g_hookInstalled{false};
thread_local Probe::Relay* t_relay = nullptr;
std::function<void()>& Settle() {
  static std::function<void()> settle;
  return settle;
}

// The crash point the environment names, read once.
struct CrashPoint {
  std::string point, detail;
  long hit = 1;
  std::atomic<long> passes{0};
};
CrashPoint* Named() {
  static CrashPoint* named = [] () -> CrashPoint* {
    const char* point = std::getenv("CLIENT_CRASH_POINT");
    if (!point || !*point) return nullptr;
    auto* c = new CrashPoint;  // lives as long as the process
    c->point = point;
    if (const char* detail = std::getenv("CLIENT_CRASH_DETAIL")) c->detail = detail;
    // Text that is not a number parses as 0 and is raised to 1, so the first pass aborts.
    if (const char* hit = std::getenv("CLIENT_CRASH_HIT")) c->hit = std::max(1L, std::strtol(hit, nullptr, 10));
    return c;
  }();
  return named;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
}  // namespace

void Probe::Set(Hook hook) {
  g_hookInstalled = static_cast<bool>(hook);
  Installed() = std::move(hook);
}

void Probe::RelayHooksOfThisThread(Relay relay) {
  static thread_local Relay held;
  // The relay is stored before its address is published; an empty one resets the pointer, and Hit
  // then takes the direct path again.
  held = std::move(relay);
  t_relay = held ? &held : nullptr;
}

void Probe::RunHook(std::string_view point, std::string_view detail) {
  if (auto& hook = Installed()) hook(point, detail);
}

void Probe::SetSettle(std::function<void()> settle) { Settle() = std::move(settle); }

void Probe::CrashIfNamed(std::string_view point, std::string_view detail) {
  CrashPoint* c = Named();
  // The counter moves only when point and detail both match; an empty detail matches every text.
  // With hit 3, the first two matches pass and the third aborts.
  if (c && point == c->point && EndsWith(detail, c->detail) && ++c->passes == c->hit) {
    // A deliberate crash leaves no core file behind.
    struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);
    std::abort();
  }
}

void Probe::Hit(std::string_view point, std::string_view detail) {
  CrashIfNamed(point, detail);
  if (t_relay) {
    if (g_hookInstalled) (*t_relay)(point, detail);
    return;
  }
  // Without a hook nothing is settled, so an ordinary run does not wait here.
  if (!Installed()) return;
  if (auto& settle = Settle()) settle();
  RunHook(point, detail);
}

}  // namespace AppFramework::pipeline
