#include "platform/engine/Browser.h"

#include <mutex>

#include "platform/engine/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_opened;
}  // namespace

void Browser::OpenURL(const std::string& url) {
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
