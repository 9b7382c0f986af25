// A component that receives every event kind and runs the entries set for that kind, in order.
// Subclasses override the receivers they handle differently.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {

// Each receiver hands its record to Run with its own kind, and Run calls the matching entries.
// Because the class implements every interface, an enabled trigger counts as a receiver of each
// kind even without entries: the search up the hierarchy stops at its object, so a scroll view
// above it gets no scroll or drag events unless a subclass or an entry passes them on.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  // Several entries may share a kind; each has its own list of listeners.
  struct Entry {
    EventKind eventID;
    // Listeners should not keep the pointer: SendMove, for one, passes a record that lives on its
    // stack. For Move it can be cast to AxisEventData, for pointer kinds to PointerEventData.
    Event<BaseEventData*> callback;
  };
  std::string TypeName() const override { return "EventTrigger"; }
  std::vector<Entry> triggers;

  void OnPointerEnter(PointerEventData& e) override { Run(EventKind::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventKind::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventKind::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventKind::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventKind::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventKind::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventKind::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventKind::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventKind::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Run(EventKind::Drop, e); }
  void OnScroll(PointerEventData& e) override { Run(EventKind::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { Run(EventKind::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { Run(EventKind::Select, e); }
  void OnDeselect(BaseEventData& e) override { Run(EventKind::Deselect, e); }
  void OnMove(AxisEventData& e) override { Run(EventKind::Move, e); }
  void OnSubmit(BaseEventData& e) override { Run(EventKind::Submit, e); }
  void OnCancel(BaseEventData& e) override { Run(EventKind::Cancel, e); }

 protected:
  // A subclass that overrides a receiver calls this to keep the entries of that kind running.
  void Run(EventKind kind, BaseEventData& e) {
    // The size is read afresh each time round, so a callback may append to triggers; an appended
    // entry of the same kind runs in this pass.
    for (size_t i = 0; i < triggers.size(); ++i)
      if (triggers[i].eventID == kind) triggers[i].callback.Invoke(&e);
  }
};

}  // namespace engine
