/*
 * Gives the basic UI parts their behaviour and builds them from prefab JSON. A pointer event on a
 * slider becomes a fraction of its laid-out rect, then a value, then the fill's anchor, and
 * listeners hear of it last. The camera functions turn screen points into world points and search
 * the scene tree for the main camera. The prefab readers overlay JSON fields on a component's
 * defaults, and the registered factories call them after adding the component.
 */
#include "platform/engine/ui/Widgets.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefabFields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RectLayout.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto rt = GetComponent<RectTransform>()) rt->sizeDelta = {sprite->rect.width, sprite->rect.height};
}

void Slider::set_value(float v) {
  // std::clamp requires that minValue is not above maxValue.
  v = std::clamp(v, minValue, maxValue);
  // Also ends the recursion when a listener writes the same value back.
  if (v == value_) return;
  value_ = v;
  // The fill moves before the listeners run, so they see a slider that already matches its value.
  UpdateVisuals();
  onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  // The path is looked up on first need and tried again at each update until the child is found;
  // after that fillRect is kept.
  if (!fillRect && !fillRectPath.empty() && gameObject())
    if (auto child = gameObject()->FindChild(fillRectPath)) fillRect = child->GetComponent<RectTransform>();
  if (!fillRect) return;
  // A range of 2 to 10 with value 4 gives 0.25; an empty range gives 0 instead of dividing by
  // zero.
  const float t = maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
  fillRect->anchorMax.x = Clamp01(t);
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!IsInteractable() || !gameObject()) return;
  const Rect r = RectLayout::RectOf(gameObject());
  if (r.width <= 0) return;
  // With r.x 100 and width 200, a pointer at 150 gives 0.25, which is 2 in a range of 0 to 8. A
  // drag past either end stays at that end.
  set_value(Lerp(minValue, maxValue, Clamp01((e.position.x - r.x) / r.width)));
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

void Button::Click() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) Click();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Rect s = RectLayout::ScreenRect();
  const Rect vp{rect.x * s.width, rect.y * s.height, rect.width * s.width, rect.height * s.height};
  Vec3 pos = gameObject() ? gameObject()->localPosition : Vec3{};
  // Without a viewport height there is no scale, so the camera's own x and y are returned.
  if (vp.height <= 0) return {pos.x, pos.y, screen.z};
  // A size of 5 over a viewport 1000 pixels high gives 0.01 units per pixel, so a point 100 pixels
  // right of the viewport's centre lies 1 unit right of the camera.
  const float unitsPerPixel = orthographicSize * 2 / vp.height;
  return {pos.x + (screen.x - (vp.x + vp.width / 2)) * unitsPerPixel,
          pos.y + (screen.y - (vp.y + vp.height / 2)) * unitsPerPixel, screen.z};
}

namespace {
// Depth first, parent before children. An inactive object hides its whole subtree, while a tagged
// object without a Camera does not stop the search.
Ptr<Camera> FindMainCamera(const Ptr<GameObject>& go) {
  if (!go || !go->activeInHierarchy()) return {};
  if (go->tag == "MainCamera")
    if (auto c = go->GetComponent<Camera>()) return c;
  for (auto& ch : go->children())
    if (auto c = FindMainCamera(ch)) return c;
  return {};
}
}  // namespace

Ptr<Camera> Camera::main() {
  for (auto& r : Engine::Current().Roots())
    if (auto c = FindMainCamera(r)) return c;
  return {};
}

void ReadPrefabFields(Graphic& c, const nlohmann::json& f) { c.color = FieldColor(f, c.color); }

void ReadPrefabFields(Image& c, const nlohmann::json& f) {
  ReadPrefabFields(static_cast<Graphic&>(c), f);
  // A missing type reads as Simple, and a name not matched below leaves c.type unchanged.
  std::string type = Field<std::string>(f, "imageType", "Simple");
  if (type == "Filled") c.type = Image::Type::Filled;
  else if (type == "Sliced") c.type = Image::Type::Sliced;
  else if (type == "Tiled") c.type = Image::Type::Tiled;
  c.set_fillAmount(Field(f, "fillAmount", c.fillAmount()));
  c.raycastTarget = Field(f, "raycastTarget", c.raycastTarget);
}

void ReadPrefabFields(Text& c, const nlohmann::json& f) {
  ReadPrefabFields(static_cast<Graphic&>(c), f);
  c.text = Field(f, "text", c.text);
  c.fontSize = Field(f, "fontSize", c.fontSize);
  // Clamped to the nine anchors before the cast, so 12 becomes LowerRight.
  c.alignment = static_cast<TextAnchor>(std::clamp(Field(f, "alignment", static_cast<int>(c.alignment)), 0, 8));
}

void RegisterBuiltinComponents() {
  using nlohmann::json;
  ComponentRegistry::Register("RectTransform", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<RectTransform>();
    c->anchorMin = Field2(f, "anchorMin", c->anchorMin);
    c->anchorMax = Field2(f, "anchorMax", c->anchorMax);
    c->pivot = Field2(f, "pivot", c->pivot);
    c->anchoredPosition = Field2(f, "anchoredPosition", c->anchoredPosition);
    c->sizeDelta = Field2(f, "sizeDelta", c->sizeDelta);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Canvas", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Canvas>();
    c->sortingOrder = Field(f, "sortingOrder", 0);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("CanvasScaler", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<CanvasScaler>();
    c->referenceResolution = Field2(f, "referenceResolution", c->referenceResolution);
    c->set_matchWidthOrHeight(Field(f, "matchWidthOrHeight", 0.f));
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("CanvasGroup", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<CanvasGroup>();
    c->set_alpha(Field(f, "alpha", 1.f));
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Image", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Image>();
    ReadPrefabFields(*c, f);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("RawImage", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<RawImage>();
    ReadPrefabFields(*c, f);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Text", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Text>();
    ReadPrefabFields(*c, f);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Slider", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Slider>();
    c->minValue = Field(f, "minValue", 0.f);
    c->maxValue = Field(f, "maxValue", 1.f);
    c->fillRectPath = Field<std::string>(f, "fillRect", "");
    // Comes last because set_value clamps to the range and may look up the fill by its path. With
    // a range of 2 to 10 and no value given, the 0 becomes 2. A result equal to the initial 0
    // returns early, and Start then places the fill.
    c->set_value(Field(f, "value", 0.f));
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Button", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Button>();
    c->interactable = Field(f, "interactable", true);
    return Ptr<Component>(c);
  });
  ComponentRegistry::Register("Camera", [](GameObject& go, const json& f) {
    auto c = go.AddComponent<Camera>();
    (void)f;
    return Ptr<Component>(c);
  });
  RegisterControlComponents();
}

}  // namespace engine
