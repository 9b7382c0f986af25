// Package extraction: compares the package's and the writable copy's version stamps and copies the
// packaged resources into the writable data folder when needed.
#include "platform/engine/Log.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void Lua_GameManager::StartExtractResource() { engine::Log::Warning("[GameManager] package extraction is not built yet"); }

}  // namespace AppFramework
