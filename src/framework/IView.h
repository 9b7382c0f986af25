// Receivers of the messages they subscribed to.
#pragma once
#include "framework/Message.h"

namespace AppFramework {

class IView {
 public:
  virtual ~IView() = default;
  virtual void OnMessage(IMessage& message) = 0;
};

// Marker of manager components.
class IManager {
 public:
  virtual ~IManager() = default;
};

}  // namespace AppFramework
