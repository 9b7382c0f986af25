// The web client of an engine (owned by the engine, stepped once per frame before Update).
#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"

namespace engine {

WebClient& EngineWebClient(Engine& e);
// The current engine's client.
inline WebClient& EngineWebClient() { return EngineWebClient(Engine::Current()); }

}  // namespace engine
