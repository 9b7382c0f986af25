// Resource-folder lookup: the gate server first, then the content network's folder file.
#include "platform/engine/Log.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void Lua_GameManager::StartCheckAndGetServerResDir() {
  engine::Log::Warning("[GameManager] resource-folder lookup is not built yet");
}

}  // namespace AppFramework
