/*
 * Finds the components that receive an event and calls them. Receives tests a component for the
 * interface of a kind, RecordFits tests the type of the record, and Deliver makes the call.
 * Execute joins these for one object, while GetEventHandler climbs the parents to the nearest
 * object able to take the kind and ExecuteHierarchy delivers there. Receives and Deliver have to
 * cover the same kinds.
 */
#include "platform/engine/ui/ExecuteEvents.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

std::string_view EventKindName(EventKind kind) {
  // Same order as EventKind, since the value is the index: Drag is 7 and reads names[7].
  static constexpr std::array<std::string_view, kEventKindCount> names = {
      "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick", "InitializePotentialDrag",
      "BeginDrag",    "Drag",        "EndDrag",     "Drop",      "Scroll",       "UpdateSelected",
      "Select",       "Deselect",    "Move",        "Submit",    "Cancel"};
  // A negative value becomes a huge one here, so the single bound test catches both ends.
  auto i = static_cast<size_t>(kind);
  return i < names.size() ? names[i] : "Unknown";
}

namespace {

template <class H>
bool Is(Component* c) {
  // A cast across the class tree: Component does not derive from the interfaces, so only the
  // runtime type can tell whether the object has one.
  return dynamic_cast<H*>(c) != nullptr;
}

bool Receives(Component* c, EventKind kind) {
  switch (kind) {
    case EventKind::PointerEnter: return Is<IPointerEnterHandler>(c);
    case EventKind::PointerExit: return Is<IPointerExitHandler>(c);
    case EventKind::PointerDown: return Is<IPointerDownHandler>(c);
    case EventKind::PointerUp: return Is<IPointerUpHandler>(c);
    case EventKind::PointerClick: return Is<IPointerClickHandler>(c);
    case EventKind::InitializePotentialDrag: return Is<IInitializePotentialDragHandler>(c);
    case EventKind::BeginDrag: return Is<IBeginDragHandler>(c);
    case EventKind::Drag: return Is<IDragHandler>(c);
    case EventKind::EndDrag: return Is<IEndDragHandler>(c);
    case EventKind::Drop: return Is<IDropHandler>(c);
    case EventKind::Scroll: return Is<IScrollHandler>(c);
    case EventKind::UpdateSelected: return Is<IUpdateSelectedHandler>(c);
    case EventKind::Select: return Is<ISelectHandler>(c);
    case EventKind::Deselect: return Is<IDeselectHandler>(c);
    case EventKind::Move: return Is<IMoveHandler>(c);
    case EventKind::Submit: return Is<ISubmitHandler>(c);
    case EventKind::Cancel: return Is<ICancelHandler>(c);
  }
  // Reached only by a value outside the enumerators, which no component receives.
  return false;
}

bool IsPointerKind(EventKind kind) {
  switch (kind) {
    case EventKind::UpdateSelected:
    case EventKind::Select:
    case EventKind::Deselect:
    case EventKind::Move:
    case EventKind::Submit:
    case EventKind::Cancel: return false;
    // A kind added to the enum without a case above is taken to need a pointer record.
    default: return true;
  }
}

void Deliver(Component* c, BaseEventData& data, EventKind kind) {
  // Null for other records. Execute has already applied RecordFits and Receives, so p is set
  // wherever it is dereferenced and the interface casts below succeed.
  auto* p = dynamic_cast<PointerEventData*>(&data);
  switch (kind) {
    case EventKind::PointerEnter: dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(*p); break;
    case EventKind::PointerExit: dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(*p); break;
    case EventKind::PointerDown: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(*p); break;
    case EventKind::PointerUp: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(*p); break;
    case EventKind::PointerClick: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(*p); break;
    case EventKind::InitializePotentialDrag:
      dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(*p);
      break;
    case EventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(*p); break;
    case EventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(*p); break;
    case EventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(*p); break;
    case EventKind::Drop: dynamic_cast<IDropHandler*>(c)->OnDrop(*p); break;
    case EventKind::Scroll: dynamic_cast<IScrollHandler*>(c)->OnScroll(*p); break;
    case EventKind::UpdateSelected: dynamic_cast<IUpdateSelectedHandler*>(c)->OnUpdateSelected(data); break;
    case EventKind::Select: dynamic_cast<ISelectHandler*>(c)->OnSelect(data); break;
    case EventKind::Deselect: dynamic_cast<IDeselectHandler*>(c)->OnDeselect(data); break;
    case EventKind::Move: dynamic_cast<IMoveHandler*>(c)->OnMove(*dynamic_cast<AxisEventData*>(&data)); break;
    case EventKind::Submit: dynamic_cast<ISubmitHandler*>(c)->OnSubmit(data); break;
    case EventKind::Cancel: dynamic_cast<ICancelHandler*>(c)->OnCancel(data); break;
  }
}

bool RecordFits(BaseEventData& data, EventKind kind) {
  if (kind == EventKind::Move) return dynamic_cast<AxisEventData*>(&data) != nullptr;
  if (IsPointerKind(kind)) return dynamic_cast<PointerEventData*>(&data) != nullptr;
  // Selection, submit and cancel events accept any record: Press passes its pointer record along
  // with Select.
  return true;
}

}  // namespace

namespace ExecuteEvents {

bool CanHandle(const Ptr<GameObject>& go, EventKind kind) {
  if (!go) return false;
  // Makes the same tests as Execute, so an object found by the search has a receiver ready at that
  // moment.
  for (auto& c : go->componentList())
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && Receives(c.get(), kind)) return true;
  return false;
}

bool Execute(const Ptr<GameObject>& target, BaseEventData& data, EventKind kind) {
  if (!target || !RecordFits(data, kind)) return false;
  // A receiver may add or remove components; the ones present at the start are asked.
  std::vector<std::shared_ptr<Component>> receivers;
  // The shared pointers keep each component alive through the calls, even if one receiver removes
  // another from the object.
  for (auto& c : target->componentList())
    if (Receives(c.get(), kind)) receivers.push_back(c);
  bool any = false;
  for (auto& c : receivers) {
    // Tested just before delivery, as an earlier receiver may have destroyed or disabled this one.
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    any = true;
    Deliver(c.get(), data, kind);
  }
  return any;
}

Ptr<GameObject> GetEventHandler(const Ptr<GameObject>& root, EventKind kind) {
  // The root itself is tried first; an object whose receivers are all disabled does not stop the
  // climb.
  for (Ptr<GameObject> go = root; go; go = go->parent())
    if (CanHandle(go, kind)) return go;
  return {};
}

Ptr<GameObject> ExecuteHierarchy(const Ptr<GameObject>& root, BaseEventData& data, EventKind kind) {
  auto handler = GetEventHandler(root, kind);
  // The event stops at this object: its active receivers are called, those of its ancestors are
  // not. An empty result means that no object on the way up could take it.
  if (handler) Execute(handler, data, kind);
  return handler;
}

}  // namespace ExecuteEvents

}  // namespace engine
