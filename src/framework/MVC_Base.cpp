/*
 * Subscribes views to controller messages by turning a raw IView pointer into a shared one. A
 * subscribed component stays alive until its subscription is removed.
 */
#include "framework/MVC_Base.h"

#include "platform/engine/Log.h"

namespace AppFramework {

// The controller keeps views alive by shared ownership; a view component shares its own.
std::shared_ptr<IView> MVC_Base::Share(IView* view) {
  if (!view) return {};
  auto* obj = dynamic_cast<engine::Object*>(view);
  if (!obj) {
    engine::Log::Error("RegisterMessage: the view is not an engine object");
    return {};
  }
  // The aliasing constructor shares the component's ownership count but points at its IView part.
  // Removal works with a newly made pointer because the controller compares addresses.
  return std::shared_ptr<IView>(obj->shared_from_this(), view);
}

void MVC_Base::RegisterMessage(IView* view, const std::string& message) {
  if (message.empty()) return;
  if (auto shared = Share(view)) Controller::Instance().RegisterViewCommand(shared, message);
}

void MVC_Base::RemoveMessage(IView* view, const std::string& message) {
  if (message.empty()) return;
  if (auto shared = Share(view)) Controller::Instance().RemoveViewCommand(shared, message);
}

}  // namespace AppFramework
