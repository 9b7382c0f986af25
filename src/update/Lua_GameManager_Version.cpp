// Version check and file-list comparison.
#include "update/Lua_GameManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

void Lua_GameManager::StartGetServerVersionTime() { StartCoroutine(Pipeline().GetServerVersionTime()); }

}  // namespace AppFramework
