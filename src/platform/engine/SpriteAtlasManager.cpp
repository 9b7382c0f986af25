/*
 * Keeps the request handlers in one process-wide list and calls them in order for each atlas
 * request.
 */
#include "platform/engine/SpriteAtlasManager.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
struct Subscription {
  int id;
  SpriteAtlasManager::Handler handler;
};
// Built on first use, so it is ready even for a caller that runs during static initialization.
std::vector<Subscription>& Subscriptions() {
  static std::vector<Subscription> list;
  return list;
}
int g_nextId = 1;
}  // namespace

int SpriteAtlasManager::AddAtlasRequested(Handler handler) {
  int id = g_nextId++;
  Subscriptions().push_back({id, std::move(handler)});
  return id;
}

void SpriteAtlasManager::RemoveAtlasRequested(int id) {
  auto& list = Subscriptions();
  std::erase_if(list, [id](const Subscription& s) { return s.id == id; });
}

bool SpriteAtlasManager::RequestAtlas(const std::string& atlasName, const Reply& reply) {
  // A copy: a handler may subscribe or unsubscribe.
  auto list = Subscriptions();
  for (auto& s : list)
    if (s.handler) s.handler(atlasName, reply);
  // Tells whether anyone was subscribed when the request began, not whether a handler replied.
  return !list.empty();
}

int SpriteAtlasManager::subscriberCount() { return static_cast<int>(Subscriptions().size()); }

}  // namespace engine
