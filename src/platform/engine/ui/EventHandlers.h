// The event kinds of the event system and one receiver interface per kind. A component receives a
// kind by implementing its interface; the event system calls it only while it is active and enabled.
#pragma once
#include <string_view>

#include "platform/engine/ui/EventData.h"

namespace engine {

// Values run from 0 without gaps because EventKindName uses them as indexes into its table of
// names. A new kind needs a name at the same place there, a higher count, a receiver interface,
// and cases in the Receives and Deliver switches.
enum class EventKind {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
  Drop,
  Scroll,
  UpdateSelected,
  Select,
  Deselect,
  Move,
  Submit,
  Cancel,
};
// Sizes the name table, so it has to equal the number of enumerators above.
constexpr int kEventKindCount = 17;
std::string_view EventKindName(EventKind kind);

// Receivers inherit this virtually, so a component implementing several kinds holds one shared
// base.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

// Ancestors of the hovered object get this too, except those shared with the previous object, so a
// parent is not entered again when the pointer moves between its children.
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
// Goes to the press receiver wherever the pointer is by then, and also when a drag on another
// object cancels the press.
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent during the press, before any movement; a receiver may clear useDragThreshold here to start
// dragging at the next move.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// Runs before the end of the drag, while pointerDrag still names the dragged object.
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnCancel(BaseEventData& eventData) = 0;
};

}  // namespace engine
