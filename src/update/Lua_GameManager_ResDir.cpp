// Resource-folder lookup: the gate server first, then the content network's folder file.
#include "update/Lua_GameManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

void Lua_GameManager::StartCheckAndGetServerResDir() { Pipeline().StartCheckAndGetServerResDir(); }

}  // namespace AppFramework
