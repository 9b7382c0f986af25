/*
 * Each value setter settles the new value, compares it with the stored one and stores it before
 * telling the listeners, so a listener reading the control sees the new value. The scroll view
 * stores no position and works it out from the laid-out rects. RegisterControlComponents lets the
 * registry build these controls, and the event system, from JSON fields.
 */
#include "platform/engine/ui/Controls.h"

#include <algorithm>

#include "platform/engine/Resources.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectLayout.h"

namespace engine {

void Toggle::set_isOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

void Dropdown::set_value(int v) {
  // With no options last is 0, so the range stays valid for the clamp; with three options a
  // request for 7 gives 2.
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  v = std::clamp(v, 0, last);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void InputField::set_text(std::string t) {
  // Cut before comparing: with a limit of 3 and "abc" stored, "abcd" becomes "abc" and raises no
  // event.
  if (characterLimit > 0 && t.size() > static_cast<size_t>(characterLimit)) t.resize(characterLimit);
  if (t == text_) return;
  text_ = std::move(t);
  onValueChanged.Invoke(text_);
}

Vec2 ScrollRect::normalizedPosition() const {
  if (!content || !gameObject()) return {};
  const Rect view = RectLayout::RectOf(gameObject());
  const Rect c = RectLayout::RectOf(content);
  // View at 0 sized 100 over content at -50 sized 300 gives 50 / 200 = 0.25. Content that fits
  // gives 0, which also avoids dividing by zero.
  auto axis = [](float viewPos, float viewSize, float pos, float size) {
    const float room = size - viewSize;
    return room <= 0 ? 0.f : Clamp01((viewPos - pos) / room);
  };
  return {axis(view.x, view.width, c.x, c.width), axis(view.y, view.height, c.y, c.height)};
}

void ScrollRect::MoveContent(Vec2 delta) {
  if (!content) return;
  auto rt = content->GetComponent<RectTransform>();
  if (!rt) return;
  const Vec2 before = normalizedPosition();
  if (horizontal) rt->anchoredPosition.x += delta.x;
  if (vertical) rt->anchoredPosition.y += delta.y;
  const Vec2 after = normalizedPosition();
  // Both positions are clamped, so content pushed further past its edge shifts its anchor but
  // raises no event.
  if (!(after == before)) onValueChanged.Invoke(after);
}

void RegisterControlComponents() {
  using nlohmann::json;
  ComponentRegistry::Register("Toggle", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Toggle>();
    if (f.contains("isOn") && f["isOn"].is_boolean()) c->set_isOn(f["isOn"].get<bool>());
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Dropdown", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Dropdown>();
    // Entries that are not strings are skipped and later ones move up: ["A", 1, "B"] puts B at
    // index 1.
    if (f.contains("options") && f["options"].is_array())
      for (auto& o : f["options"])
        if (o.is_string()) c->options.push_back(o.get<std::string>());
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("InputField", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<InputField>();
    if (f.contains("text") && f["text"].is_string()) c->set_text(f["text"].get<std::string>());
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("ScrollRect", [](GameObject& go, const json&) {
    return Ptr<Component>(go.AddComponent<ScrollRect>());
  });
  ComponentRegistry::Register("EventSystem", [](GameObject& go, const json&) {
    return Ptr<Component>(go.AddComponent<EventSystem>());
  });
}

}  // namespace engine
