// One script function per event kind (sixteen kinds), each called with the event record and the
// listener's own scene object. The event-trigger base's own entries never run.
#pragma once
#include <string>

#include "platform/engine/ui/EventTrigger.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

// Routes each event override through Forward to the script function in the matching field. A field
// may be left unset, and its event is then dropped. The functions are held until they are replaced
// or OnDestroy releases them.
class LuaEventTriggerListener : public engine::EventTrigger {
 public:
  std::string TypeName() const override { return "LuaEventTriggerListener"; }

  // The click-type names LuaHelper.SetBtnEvent maps onto the fields below.
  static constexpr const char* GScrolType = "ScrollType";
  // From here to onUpdateSelect the names pair with the sixteen fields in declaration order: on
  // becomes onLua, so onBeginDrag stands for onLuaBeginDrag.
  static constexpr const char* GonBeginDrag = "onBeginDrag";
  static constexpr const char* GonCancel = "onCancel";
  static constexpr const char* GonDeselect = "onDeselect";
  static constexpr const char* GonDrag = "onDrag";
  static constexpr const char* GonDrop = "onDrop";
  static constexpr const char* GonEndDrag = "onEndDrag";
  static constexpr const char* GonMove = "onMove";
  static constexpr const char* GonClick = "onClick";
  static constexpr const char* GonDown = "onDown";
  static constexpr const char* GonEnter = "onEnter";
  static constexpr const char* GonExit = "onExit";
  static constexpr const char* GonUp = "onUp";
  static constexpr const char* GonScroll = "onScroll";
  static constexpr const char* GonSelect = "onSelect";
  static constexpr const char* GonSubmit = "onSubmit";
  static constexpr const char* GonUpdateSelect = "onUpdateSelect";
  // A long press is not among the sixteen kinds; no field below goes with this name.
  static constexpr const char* GonLongPress = "onLongPress";

  // In declaration order (the order they are released in).
  luab::FunctionRef onLuaBeginDrag, onLuaCancel, onLuaDeselect, onLuaDrag, onLuaDrop, onLuaEndDrag, onLuaMove,
      onLuaClick, onLuaDown, onLuaEnter, onLuaExit, onLuaUp, onLuaScroll, onLuaSelect, onLuaSubmit,
      onLuaUpdateSelect;

  // The object's listener, added when it has none.
  static engine::Ptr<LuaEventTriggerListener> LuaGet(const engine::Ptr<engine::GameObject>& go);

  // None of these overrides calls the base, so a kind with no function set does nothing.
  void OnPointerEnter(engine::PointerEventData& e) override { Forward(onLuaEnter, e); }
  void OnPointerExit(engine::PointerEventData& e) override { Forward(onLuaExit, e); }
  void OnDrag(engine::PointerEventData& e) override { Forward(onLuaDrag, e); }
  void OnDrop(engine::PointerEventData& e) override { Forward(onLuaDrop, e); }
  void OnPointerDown(engine::PointerEventData& e) override { Forward(onLuaDown, e); }
  void OnPointerUp(engine::PointerEventData& e) override { Forward(onLuaUp, e); }
  void OnPointerClick(engine::PointerEventData& e) override { Forward(onLuaClick, e); }
  // Select, deselect, update, submit and cancel pass the plain base record, so their functions
  // must not count on pointer data.
  void OnSelect(engine::BaseEventData& e) override { Forward(onLuaSelect, e); }
  void OnDeselect(engine::BaseEventData& e) override { Forward(onLuaDeselect, e); }
  void OnScroll(engine::PointerEventData& e) override { Forward(onLuaScroll, e); }
  // The function gets an axis record here, not a pointer record.
  void OnMove(engine::AxisEventData& e) override { Forward(onLuaMove, e); }
  // The override ends in Selected, its field and name constant in Select.
  void OnUpdateSelected(engine::BaseEventData& e) override { Forward(onLuaUpdateSelect, e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Forward(onLuaBeginDrag, e); }
  void OnEndDrag(engine::PointerEventData& e) override { Forward(onLuaEndDrag, e); }
  void OnSubmit(engine::BaseEventData& e) override { Forward(onLuaSubmit, e); }
  void OnCancel(engine::BaseEventData& e) override { Forward(onLuaCancel, e); }
  void OnDestroy() override;

 private:
  // R keeps the record's own type up to the call, so pointer, axis and base records are passed as
  // what they are.
  template <class R>
  void Forward(const luab::FunctionRef& fn, R& record) {
    // The second argument lets one script function serve several objects and tell them apart.
    if (fn.IsSet()) fn.Call(record, gameObject());
  }
};

}  // namespace AppFramework
