// Delivery of one event to one object: every active and enabled receiver of that kind among the
// object's components, in the order they were added. Nothing bubbles: callers that want the nearest
// receiver up the hierarchy find it with GetEventHandler first.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {

namespace ExecuteEvents {

// Calls every receiver of kind on target with data; true when target had at least one. The record
// must be of the kind's type (a pointer record for pointer, drag and scroll kinds, an axis record for
// Move); a record of the wrong type reaches no receiver and gives false.
bool Execute(const Ptr<GameObject>& target, BaseEventData& data, EventKind kind);
// Whether the object has an active and enabled receiver of kind.
bool CanHandle(const Ptr<GameObject>& go, EventKind kind);
// The object itself or its nearest ancestor that can handle kind; empty when none.
Ptr<GameObject> GetEventHandler(const Ptr<GameObject>& root, EventKind kind);
// Execute on GetEventHandler(root, kind); returns the object that received it.
Ptr<GameObject> ExecuteHierarchy(const Ptr<GameObject>& root, BaseEventData& data, EventKind kind);

}  // namespace ExecuteEvents

}  // namespace engine
