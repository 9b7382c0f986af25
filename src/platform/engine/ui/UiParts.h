// The UI parts of one scene object that the canvas walks (drawing and raycasting) read: the first
// live canvas (only when enabled), graphic, rect transform and canvas group among its components.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

struct UiParts {
  Canvas* canvas = nullptr;
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
};

inline UiParts FindUiParts(GameObject& go) {
  UiParts parts;
  for (auto& c : go.componentList()) {
    if (c->IsDestroyed()) continue;
    Component* p = c.get();
    if (!parts.canvas) parts.canvas = dynamic_cast<Canvas*>(p);
    if (!parts.graphic) parts.graphic = dynamic_cast<Graphic*>(p);
    if (!parts.rect) parts.rect = dynamic_cast<RectTransform*>(p);
    if (!parts.group) parts.group = dynamic_cast<CanvasGroup*>(p);
  }
  if (parts.canvas && !parts.canvas->enabled()) parts.canvas = nullptr;
  return parts;
}

}  // namespace engine
