/*
 * Re-sends one event to what lies under the pointer. Execute may land on another pass-on object,
 * which calls PassEvent again inside this call; the list shared by all instances is what makes
 * those nested calls skip objects already busy.
 */
#include "ui/EventPenetrate.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ExecuteEvents.h"

namespace AppFramework {

namespace {
// The objects passing an event on right now, innermost last.
std::vector<const engine::GameObject*>& Passing() {
  static std::vector<const engine::GameObject*> list;
  return list;
}
}  // namespace

void EventPenetrate::PassEvent(engine::PointerEventData& e, engine::EventKind kind) {
  auto es = engine::EventSystem::current();
  auto self = gameObject();
  if (!es || !self) return;
  auto& passing = Passing();
  passing.push_back(self.get());
  // Pops on each way out, exceptions included, so no object stays marked as passing.
  struct Pop {
    std::vector<const engine::GameObject*>& list;
    ~Pop() { list.pop_back(); }
  } pop{passing};

  std::vector<engine::RaycastResult> results;
  es->RaycastAll(e, results);
  for (auto& r : results) {
    const engine::GameObject* go = r.gameObject.get();
    if (!r.gameObject || std::find(passing.begin(), passing.end(), go) != passing.end()) continue;
    if (engine::ExecuteEvents::Execute(r.gameObject, e, kind)) break;
  }
  results.clear();
}

}  // namespace AppFramework
