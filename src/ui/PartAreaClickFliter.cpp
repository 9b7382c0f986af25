/*
 * Answers the raycast question for the overlay by testing the pointer against three lists of
 * holes. Each test first converts the screen point to the overlay's local space through Local, and
 * one hit in any list is enough to let the pointer through. The lists decide input only: the Add
 * methods leave the material alone, so whoever adds a hole must also set the matching material
 * slot to have it drawn.
 */
#include "ui/PartAreaClickFliter.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/RectLayout.h"

namespace AppFramework {

namespace {
float Dist(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// Both components are fetched first because the clearing needs the image and throws without one.
void PartAreaClickFliter::Awake() {
  selfRect = GetComponent<engine::RectTransform>();
  selfImage = GetComponent<engine::Image>();
  ClearAllThollowOut();
}

// Clones at most once per default material: after the clone is set, later calls find it on the
// image and return it. Another material is used as it stands.
engine::Ptr<engine::Material> PartAreaClickFliter::OwnMaterial() {
  auto m = selfImage->material();
  // The engine's default material is shared by every graphic; the hole slots are this overlay's.
  if (m.get() == engine::Graphic::DefaultMaterial().get()) {
    m = m->Clone();
    selfImage->set_material(m);
  }
  return m;
}

// The lists are emptied before the image check, so they are empty even when this throws.
void PartAreaClickFliter::ClearAllThollowOut() {
  RectThollowOutList = {};
  CycleThollowOutList = {};
  EllipseThollowOutList = {};
  if (!selfImage) throw std::runtime_error("PartAreaClickFliter: no image on " + (gameObject() ? gameObject()->name() : std::string()));
  auto m = OwnMaterial();
  for (const char* name : {"_RectSwitch1", "_RectSwitch2", "_CycleSwitch1", "_CycleSwitch2", "_EllipseSwitch1",
                           "_EllipseSwitch2"})
    m->SetFloat(name, 0);
}

void PartAreaClickFliter::Update() {
  // Debug aid: the middle button opens a fixed rectangle.
  if (engine::Input::GetMouseButtonDown(2)) {
    // The list entry opens the hole for input and the material values below draw the same
    // rectangle.
    AddRectThollowOut({-100, 100}, {200, -100});
    if (selfImage) {
      auto m = OwnMaterial();
      m->SetVector("_RectThollowOutPos1", {-100, 100, 200, -100});
      m->SetFloat("_RectSwitch1", 1);
    }
  }
  (void)engine::Input::GetMouseButtonDown(1);
}

// `p` is meaningful only on true. On false the hole tests answer false as well, so the overlay
// catches the pointer.
bool PartAreaClickFliter::Local(engine::Vec2 s, engine::Camera* camera, engine::Vec2& p) const {
  if (!selfRect || !selfRect->gameObject()) return false;
  return engine::RectLayout::ScreenPointToLocalPointInRectangle(selfRect->gameObject(), s, camera, p);
}

bool PartAreaClickFliter::IsRaycastLocationValid(engine::Vec2 s, engine::Camera* camera) {
  bool in = IsInCycleThollowOutPos(s, camera);
  if (!in) in = IsInRectThollowOutPos(s, camera);
  if (!in) in = IsInEllipseThollowOutPos(s, camera);
  engine::Log::Info(in ? "True" : "False");
  return !in;
}

// The comparisons are strict, so a point on an edge is outside, and a rectangle with swapped
// corners contains nothing.
bool PartAreaClickFliter::IsInRectThollowOutPos(engine::Vec2 s, engine::Camera* camera) const {
  engine::Vec2 p;
  if (!Local(s, camera, p)) return false;
  for (auto& r : RectThollowOutList)
    if (r.UpLeftConsor.x < p.x && p.x < r.DownRightConsor.x && r.DownRightConsor.y < p.y && p.y < r.UpLeftConsor.y)
      return true;
  return false;
}

bool PartAreaClickFliter::IsInCycleThollowOutPos(engine::Vec2 s, engine::Camera* camera) const {
  engine::Vec2 p;
  if (!Local(s, camera, p)) return false;
  for (auto& c : CycleThollowOutList) {
    // Compares squared distances, which needs no root. Center (0, 0) and rim point (3, 4) give 25:
    // (4, 2) with 20 is inside, the rim point itself is not.
    const float dx = p.x - c.Center.x, dy = p.y - c.Center.y;
    const float rx = c.CyclePoint.x - c.Center.x, ry = c.CyclePoint.y - c.Center.y;
    if (dx * dx + dy * dy < rx * rx + ry * ry) return true;
  }
  return false;
}

// With foci (-3, 0) and (3, 0) and length 10, the point (0, 4) sums to 5 + 5 = 10 and is outside,
// while (0, 3) sums to about 8.5 and is inside.
bool PartAreaClickFliter::IsInEllipseThollowOutPos(engine::Vec2 s, engine::Camera* camera) const {
  engine::Vec2 p;
  if (!Local(s, camera, p)) return false;
  for (auto& e : EllipseThollowOutList)
    if (e.length > Dist(e.Left, e.Right) && Dist(p, e.Left) + Dist(p, e.Right) < e.length) return true;
  return false;
}

}  // namespace AppFramework
