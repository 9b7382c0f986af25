/*
 * Checks an address's scheme and, for http and https, logs the address and adds it to a journal
 * shared by the whole process under one mutex; nothing is launched.
 */
#include "platform/engine/Browser.h"

#include <cctype>
#include <mutex>

#include "platform/engine/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_opened;
}  // namespace

bool Browser::IsWebAddress(const std::string& url) {
  auto starts = [&url](const char* scheme) {
    const std::string s = scheme;
    if (url.size() <= s.size()) return false;
    for (size_t k = 0; k < s.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(url[k])) != s[k]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

void Browser::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Error("OpenURL: not an http or https address, not opened (" + std::to_string(url.size()) + " characters)");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opened.push_back(url);
  }
  Log::Info("OpenURL: " + url);
}

std::vector<std::string> Browser::Opened() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_opened;
}

void Browser::ClearJournal() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opened.clear();
}

}  // namespace engine
