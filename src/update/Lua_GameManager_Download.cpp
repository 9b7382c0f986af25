// Parallel download run and the addresses of the resource servers.
#include "framework/AppConst.h"
#include "update/Lua_GameManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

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
  engine::Routine run = Pipeline().Download(std::move(files), std::move(getUrlFunc), std::move(callback), isNet);
  co_await std::move(run);
}

}  // namespace AppFramework
