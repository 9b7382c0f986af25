/*
 * Turns pointer actions and navigation input into events on game objects. Actions wait in a queue
 * until Update or go straight to Process; each one first moves the pointer, which raycasts and
 * settles hovering, and then presses, drags, releases or scrolls with that hit. These steps share
 * one pointer record: what Press stores there decides what Drag and Release do. The selection is
 * kept apart from it and receives move, submit, cancel and the per-frame update.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Raycast.h"

namespace engine {

namespace {
// Each enabled event system, oldest first; the last one is current.
std::vector<Ptr<EventSystem>>& Enabled() {
  static std::vector<Ptr<EventSystem>> list;
  return list;
}

// Nearest object on both parent chains, counting the objects themselves: for a parent and its
// child it is the parent. Empty when either is empty or the chains never meet.
Ptr<GameObject> CommonRoot(const Ptr<GameObject>& a, const Ptr<GameObject>& b) {
  for (Ptr<GameObject> x = a; x; x = x->parent())
    for (Ptr<GameObject> y = b; y; y = y->parent())
      if (x == y) return x;
  return {};
}

// The larger axis wins and a tie goes to the vertical one: (0.6, -0.5) is Right, (1, 1) is Up.
MoveDirection DirectionOf(Vec2 v) {
  if (v.x == 0 && v.y == 0) return MoveDirection::None;
  if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}
}  // namespace

// Asks the current event system, which need not be the one that sent this record.
Ptr<GameObject> BaseEventData::selectedObject() const {
  auto es = EventSystem::current();
  return es ? es->currentSelectedGameObject() : Ptr<GameObject>();
}

Ptr<EventSystem> EventSystem::current() {
  auto& list = Enabled();
  while (!list.empty() && !list.back()) list.pop_back();
  return list.empty() ? Ptr<EventSystem>() : list.back();
}

void EventSystem::OnEnable() {
  auto& list = Enabled();
  auto self = Self<EventSystem>();
  // Taking out an earlier entry first keeps each system listed once and puts the newest enabled
  // one last, hence current.
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  list.push_back(self);
}

void EventSystem::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ptr<EventSystem>& e) { return e.get() == this || !e; }),
             list.end());
}

void EventSystem::SetSelectedGameObject(const Ptr<GameObject>& go) {
  BaseEventData data;
  SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(const Ptr<GameObject>& go, BaseEventData& data) {
  if (selecting_) return;  // a select receiver selecting again would recurse
  if (go == selected_ && go.Alive() == selected_.Alive()) return;
  selecting_ = true;
  // The old object is told before selected_ changes and the new one after, so each finds itself in
  // currentSelectedGameObject.
  if (selected_) ExecuteEvents::Execute(selected_, data, EventKind::Deselect);
  selected_ = go;
  if (selected_) ExecuteEvents::Execute(selected_, data, EventKind::Select);
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
  Raycaster::RaycastAll(data.position, results);
}

void EventSystem::MovePointer(Vec2 position) {
  auto& d = pointer_;
  d.Reset();
  // Taken before position is overwritten: from (10, 10) to (13, 14) gives (3, 4).
  d.delta = {position.x - d.position.x, position.y - d.position.y};
  d.position = position;
  Input::set_mousePosition({position.x, position.y, 0});
  raycastScratch_.clear();
  RaycastAll(d, raycastScratch_);
  if (raycastScratch_.empty()) d.pointerCurrentRaycast.Clear();
  else d.pointerCurrentRaycast = raycastScratch_.front();
  raycastScratch_.clear();
  HandleEnterExit(d.pointerCurrentRaycast.gameObject);
}

void EventSystem::HandleEnterExit(const Ptr<GameObject>& newEnter) {
  auto& d = pointer_;
  if (!newEnter || !d.pointerEnter) {
    // Innermost first: the hovered object up to its root, then anything left over.
    auto old = hovered_;
    hovered_.clear();
    // hovered_ is not always in hierarchy order: moving from child A to its sibling B under P
    // turns [A, P] into [P, B]. Walking up the parents gives innermost first, and erasing from old
    // prevents a second exit below.
    for (Ptr<GameObject> t = d.pointerEnter; t; t = t->parent()) {
      auto at = std::find(old.begin(), old.end(), t);
      if (at == old.end()) continue;
      old.erase(at);
      ExecuteEvents::Execute(t, d, EventKind::PointerExit);
    }
    for (auto& go : old) ExecuteEvents::Execute(go, d, EventKind::PointerExit);
    if (!newEnter) {
      d.pointerEnter = {};
      return;
    }
  }
  if (d.pointerEnter == newEnter && d.pointerEnter.Alive()) return;
  Ptr<GameObject> root = CommonRoot(d.pointerEnter, newEnter);
  if (d.pointerEnter) {
    for (Ptr<GameObject> t = d.pointerEnter; t && !(t == root); t = t->parent()) {
      ExecuteEvents::Execute(t, d, EventKind::PointerExit);
      hovered_.erase(std::remove(hovered_.begin(), hovered_.end(), t), hovered_.end());
    }
  }
  d.pointerEnter = newEnter;
  for (Ptr<GameObject> t = newEnter; t && !(t == root); t = t->parent()) {
    ExecuteEvents::Execute(t, d, EventKind::PointerEnter);
    hovered_.push_back(t);
  }
}

void EventSystem::Press() {
  auto& d = pointer_;
  Ptr<GameObject> hit = d.pointerCurrentRaycast.gameObject;
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  // Set before the receivers run, so one that turns the threshold off does so for this press only.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  pressed_ = true;

  SetSelectedGameObject(ExecuteEvents::GetEventHandler(hit, EventKind::Select), d);

  Ptr<GameObject> pressedGo = ExecuteEvents::ExecuteHierarchy(hit, d, EventKind::PointerDown);
  if (!pressedGo) pressedGo = ExecuteEvents::GetEventHandler(hit, EventKind::PointerClick);
  const float now = static_cast<float>(Time::unscaledTime());
  // The time runs from press to press: presses on the same receiver at 10.0 s and 10.2 s give 2, a
  // further one at 10.6 s starts again at 1. A press cancelled by a drag leaves lastPress empty,
  // which also restarts the count.
  if (pressedGo && pressedGo == d.lastPress && now - d.clickTime < 0.3f) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressedGo;
  d.rawPointerPress = hit;
  d.pointerDrag = ExecuteEvents::GetEventHandler(hit, EventKind::Drag);
  if (d.pointerDrag) ExecuteEvents::Execute(d.pointerDrag, d, EventKind::InitializePotentialDrag);
}

void EventSystem::Drag() {
  auto& d = pointer_;
  if (!d.pointerDrag) return;
  if (!d.dragging) {
    const float dx = d.position.x - d.pressPosition.x, dy = d.position.y - d.pressPosition.y;
    const float t = static_cast<float>(pixelDragThreshold);
    // Squares save a root: with the threshold at 10, a move of (6, 8) gives 36 + 64 = 100 and
    // starts the drag.
    if (!d.useDragThreshold || dx * dx + dy * dy >= t * t) {
      ExecuteEvents::Execute(d.pointerDrag, d, EventKind::BeginDrag);
      d.dragging = true;
    }
  }
  if (!d.dragging || !d.pointerDrag) return;
  // Emptying pointerPress keeps this from running again in the same drag. When one object receives
  // both press and drag, the press stays eligible, so a click can still follow the drag.
  if (d.pointerPress && !(d.pointerPress == d.pointerDrag)) {
    ExecuteEvents::Execute(d.pointerPress, d, EventKind::PointerUp);
    d.eligibleForClick = false;
    d.pointerPress = {};
    d.rawPointerPress = {};
  }
  ExecuteEvents::Execute(d.pointerDrag, d, EventKind::Drag);
}

void EventSystem::Release() {
  auto& d = pointer_;
  Ptr<GameObject> hit = d.pointerCurrentRaycast.gameObject;
  ExecuteEvents::Execute(d.pointerPress, d, EventKind::PointerUp);
  // Looked up under the pointer now: press on A and release over B finds B, so A gets pointer up
  // but no click.
  Ptr<GameObject> clickHandler = ExecuteEvents::GetEventHandler(hit, EventKind::PointerClick);
  if (d.pointerPress && d.pointerPress == clickHandler && d.eligibleForClick)
    ExecuteEvents::Execute(d.pointerPress, d, EventKind::PointerClick);
  if (d.pointerDrag && d.dragging) ExecuteEvents::ExecuteHierarchy(hit, d, EventKind::Drop);
  d.eligibleForClick = false;
  // Saved before pointerPress is cleared, so that the next press can count clicks.
  d.lastPress = d.pointerPress;
  d.pointerPress = {};
  d.rawPointerPress = {};
  if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag, d, EventKind::EndDrag);
  d.dragging = false;
  d.pointerDrag = {};
  pressed_ = false;
}

void EventSystem::Process(const PointerAction& action) {
  switch (action.kind) {
    case PointerAction::Kind::Down:
      MovePointer(action.position);
      if (pressed_) Release();  // a down without its up: the old press ends first
      Press();
      break;
    case PointerAction::Kind::Move:
      MovePointer(action.position);
      if (pressed_) Drag();
      break;
    case PointerAction::Kind::Up:
      MovePointer(action.position);
      if (pressed_) Release();
      break;
    case PointerAction::Kind::Scroll:
      MovePointer(action.position);
      pointer_.scrollDelta = action.scrollDelta;
      ExecuteEvents::ExecuteHierarchy(pointer_.pointerEnter, pointer_, EventKind::Scroll);
      // The record is shared, so the scroll amount is taken out before later events reuse it.
      pointer_.scrollDelta = {};
      break;
  }
}

void EventSystem::SendMove(Vec2 moveVector) {
  AxisEventData data;
  data.moveVector = moveVector;
  data.moveDir = DirectionOf(moveVector);
  if (selected_) ExecuteEvents::Execute(selected_, data, EventKind::Move);
}

void EventSystem::SendSubmit() {
  BaseEventData data;
  if (selected_) ExecuteEvents::Execute(selected_, data, EventKind::Submit);
}

void EventSystem::SendCancel() {
  BaseEventData data;
  if (selected_) ExecuteEvents::Execute(selected_, data, EventKind::Cancel);
}

void EventSystem::Update() {
  // An action fed by a receiver during this loop is handled in the same loop, as it runs until the
  // queue is empty.
  while (!queue_.empty()) {
    PointerAction a = queue_.front();
    queue_.pop_front();
    Process(a);
  }
  if (selected_) {
    BaseEventData data;
    ExecuteEvents::Execute(selected_, data, EventKind::UpdateSelected);
  }
}

}  // namespace engine
