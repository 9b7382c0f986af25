/*
 * Keeps one string for the whole process behind a mutex; Get returns a copy made under the lock.
 */
#include "platform/engine/Clipboard.h"

#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::string g_text;
}  // namespace

std::string Clipboard::Get() {
  std::lock_guard lock(g_mutex);
  return g_text;
}

void Clipboard::Set(const std::string& text) {
  std::lock_guard lock(g_mutex);
  g_text = text;
}

}  // namespace engine
