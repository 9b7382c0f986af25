// The web client of an engine: the engine owns it (Engine::web()), steps it once per frame before
// Update on the engine clock and tells it the device's reachability. Kept for callers that reach
// it by this name.
#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"

namespace engine {

inline WebClient& EngineWebClient(Engine& e) { return e.web(); }
inline WebClient& EngineWebClient() { return Engine::Current().web(); }

}  // namespace engine
