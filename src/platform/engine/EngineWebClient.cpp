/*
 * Forwards to Engine::web(), so the reference is the engine's own client.
 */
#include "platform/engine/EngineWebClient.h"

namespace engine {

WebClient& EngineWebClient(Engine& e) { return e.web(); }

}  // namespace engine
