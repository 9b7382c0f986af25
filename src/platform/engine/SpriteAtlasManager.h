// The engine's sprite-atlas request event: raised when a UI sprite refers to an atlas that is not
// loaded, so whoever loads content can supply it. A subscriber answers through the reply at once.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/Ptr.h"

namespace engine {

class SpriteAtlas;

class SpriteAtlasManager {
 public:
  using Reply = std::function<void(const Ptr<SpriteAtlas>& atlas)>;
  using Handler = std::function<void(const std::string& atlasName, const Reply& reply)>;

  // Returns the subscription's id for RemoveAtlasRequested.
  static int AddAtlasRequested(Handler handler);
  static void RemoveAtlasRequested(int id);
  // Raises the event for every subscriber in subscription order; false when nobody listens.
  static bool RequestAtlas(const std::string& atlasName, const Reply& reply);
  static int subscriberCount();
};

}  // namespace engine
