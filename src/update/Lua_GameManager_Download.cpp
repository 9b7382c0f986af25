// Parallel download run and the addresses of the resource servers.
#include "framework/AppConst.h"
#include "platform/engine/Log.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

std::string Lua_GameManager::GetPlatformWebUrl() const {
  // Odd tries go to the primary base, even ones to the backup when there is one.
  std::string backup = AppConst::BackUpWebUrl();
  bool primary = (downCount > 0 && downCount % 2 == 1) || backup.empty();
  return (primary ? AppConst::WebUrl() : backup) + GetPlatformFolder();
}

engine::Routine Lua_GameManager::Download(std::vector<std::string> files,
                                          std::function<std::string(const std::string&)> getUrlFunc,
                                          std::function<void(const std::string&)> callback, bool isNet) {
  (void)getUrlFunc, (void)callback, (void)isNet;
  engine::Log::Warning("[GameManager] download run is not built yet (" + std::to_string(files.size()) + " entries)");
  co_return;
}

}  // namespace AppFramework
