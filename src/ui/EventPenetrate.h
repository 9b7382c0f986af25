// Passes pointer and drag events on to the first other UI object under the pointer that takes them.
// An object that is already passing an event on is never handed it back, so overlapping pass-on
// objects end instead of passing the event between each other for ever.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventHandlers.h"

namespace AppFramework {

class EventPenetrate : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  std::string TypeName() const override { return "EventPenetrate"; }

  void OnPointerDown(engine::PointerEventData& e) override { PassEvent(e, engine::EventKind::PointerDown); }
  void OnPointerUp(engine::PointerEventData& e) override { PassEvent(e, engine::EventKind::PointerUp); }
  // While dragging, the object underneath gets the end of the drag instead of the click.
  void OnPointerClick(engine::PointerEventData& e) override {
    PassEvent(e, e.dragging ? engine::EventKind::EndDrag : engine::EventKind::PointerClick);
  }
  void OnBeginDrag(engine::PointerEventData& e) override { PassEvent(e, engine::EventKind::BeginDrag); }
  void OnDrag(engine::PointerEventData& e) override { PassEvent(e, engine::EventKind::Drag); }
  void OnEndDrag(engine::PointerEventData& e) override { PassEvent(e, engine::EventKind::EndDrag); }

  // Raycasts under e's pointer (nearest first) and executes kind on each result that is neither this
  // object nor one passing the event already, stopping after the first that has a receiver.
  void PassEvent(engine::PointerEventData& e, engine::EventKind kind);
};

}  // namespace AppFramework
