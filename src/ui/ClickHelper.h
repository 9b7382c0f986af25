// Single and list script callbacks for pointer click, pointer down and pointer up ("cancel") on
// its object. It owns every reference it holds and releases them when removed, cleared or destroyed.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/lua/Reference.h"
#include "ui/ScriptCall.h"

namespace AppFramework {

class ClickHelper : public engine::Component,
                    public engine::IPointerClickHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  std::string TypeName() const override { return "ClickHelper"; }

  luab::FunctionRef clickEvent, downEvent, cancelEvent;
  std::vector<luab::FunctionRef> clickEvents, downEvents, cancelEvents;

  // Logs "ClickHelper AddEvents", then appends each live argument to its list.
  void AddEvents(luab::FunctionRef click, luab::FunctionRef down, luab::FunctionRef cancel);
  // For each live argument, removes the first entry of its list that is the same function.
  void RemoveEvents(const luab::FunctionRef& click, const luab::FunctionRef& down, const luab::FunctionRef& cancel);
  // Releases and empties the three lists (clicks, downs, ups); the single fields stay.
  void ClearEvents();

  void OnPointerClick(engine::PointerEventData&) override { Fire(clickEvent, clickEvents, CallMode::Dispatch); }
  void OnPointerDown(engine::PointerEventData&) override { Fire(downEvent, downEvents, CallMode::Dispatch); }
  void OnPointerUp(engine::PointerEventData&) override { Fire(cancelEvent, cancelEvents, CallMode::Dispatch); }
  void OnDestroy() override;

  // The single function, then each live list entry by index; the list's count is read before each
  // step, so entries a callback adds or removes count for the rest of the walk.
  static void Fire(const luab::FunctionRef& single, const std::vector<luab::FunctionRef>& list, CallMode mode);
};

}  // namespace AppFramework
