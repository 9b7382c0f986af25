// Version check and file-list comparison.
#include "platform/engine/Log.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void Lua_GameManager::StartGetServerVersionTime() {
  engine::Log::Warning("[GameManager] version check is not built yet");
}

}  // namespace AppFramework
