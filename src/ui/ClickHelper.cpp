/*
 * Stores script callbacks and runs them for pointer events. The engine's handlers and the script
 * entry points both end in Fire and differ only in the call mode they pass. The lists change
 * through AddEvents, RemoveEvents and ClearEvents, or directly, since they are public.
 */
#include "ui/ClickHelper.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace AppFramework {

namespace {
// An unset function leaves the list alone. Only one entry goes per call, so a function added twice
// must be removed twice.
void RemoveFirst(std::vector<luab::FunctionRef>& list, const luab::FunctionRef& fn) {
  if (!fn.IsSet()) return;
  auto it = std::find_if(list.begin(), list.end(), [&](const luab::FunctionRef& e) { return e.IsSet() && e == fn; });
  if (it != list.end()) list.erase(it);  // the entry's own reference goes with it
}
void Clear(std::vector<luab::FunctionRef>& list) {
  for (auto& e : list) e.Release();
  list.clear();
}
}  // namespace

void ClickHelper::AddEvents(luab::FunctionRef click, luab::FunctionRef down, luab::FunctionRef cancel) {
  engine::Log::Warning("ClickHelper AddEvents");
  if (click.IsSet()) clickEvents.push_back(std::move(click));
  if (down.IsSet()) downEvents.push_back(std::move(down));
  if (cancel.IsSet()) cancelEvents.push_back(std::move(cancel));
}

void ClickHelper::RemoveEvents(const luab::FunctionRef& click, const luab::FunctionRef& down,
                               const luab::FunctionRef& cancel) {
  RemoveFirst(clickEvents, click);
  RemoveFirst(downEvents, down);
  RemoveFirst(cancelEvents, cancel);
}

void ClickHelper::ClearEvents() {
  Clear(clickEvents);
  Clear(downEvents);
  Clear(cancelEvents);
}

void ClickHelper::OnDestroy() {
  clickEvent.Release();
  downEvent.Release();
  cancelEvent.Release();
  ClearEvents();
}

// A false result from CallLive ends the walk, so later entries do not run. The walk goes by
// position: if entry 0 of three removes itself, index 1 then holds the former third entry.
void ClickHelper::Fire(const luab::FunctionRef& single, const std::vector<luab::FunctionRef>& list, CallMode mode) {
  if (!CallLive(single, mode)) return;
  for (size_t i = 0; i < list.size(); ++i) {
    // A callback may change the list: call through a reference of our own.
    luab::FunctionRef fn = list[i].IsSet() ? list[i].Clone() : luab::FunctionRef();
    if (!CallLive(fn, mode)) return;
  }
}

}  // namespace AppFramework
