// Package extraction: compares the package's and the writable copy's version stamps and copies the
// packaged resources into the writable data folder when needed.
#include "update/Lua_GameManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

void Lua_GameManager::StartExtractResource() { StartCoroutine(Pipeline().ExtractResource()); }

}  // namespace AppFramework
