#include "platform/engine/Instantiate.h"

#include <map>
#include <typeinfo>

#include "platform/engine/Log.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace {

std::map<std::string, ComponentCopier::Copy>& Copiers() {
  static std::map<std::string, ComponentCopier::Copy> map;
  return map;
}

void CopyGraphic(const Graphic& from, Graphic& to) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
}

// The engine's own components; registered on first use.
void RegisterBuiltinCopiers() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentCopier::Register<RectTransform>([](const RectTransform& f, RectTransform& t) {
    t.anchorMin = f.anchorMin;
    t.anchorMax = f.anchorMax;
    t.pivot = f.pivot;
    t.anchoredPosition = f.anchoredPosition;
    t.sizeDelta = f.sizeDelta;
  });
  ComponentCopier::Register<Canvas>([](const Canvas& f, Canvas& t) {
    t.sortingOrder = f.sortingOrder;
    t.overrideSorting = f.overrideSorting;
    t.worldCamera = f.worldCamera;
  });
  ComponentCopier::Register<CanvasGroup>([](const CanvasGroup& f, CanvasGroup& t) {
    t.set_alpha(f.alpha());
    t.interactable = f.interactable;
    t.blocksRaycasts = f.blocksRaycasts;
  });
  ComponentCopier::Register<Image>([](const Image& f, Image& t) {
    CopyGraphic(f, t);
    t.sprite = f.sprite;
    t.type = f.type;
    t.set_fillAmount(f.fillAmount());
  });
  ComponentCopier::Register<RawImage>([](const RawImage& f, RawImage& t) {
    CopyGraphic(f, t);
    t.texture = f.texture;
  });
  ComponentCopier::Register<Text>([](const Text& f, Text& t) {
    CopyGraphic(f, t);
    t.text = f.text;
    t.fontSize = f.fontSize;
  });
  ComponentCopier::Register<Button>([](const Button& f, Button& t) { t.interactable = f.interactable; });
  ComponentCopier::Register<Toggle>([](const Toggle& f, Toggle& t) {
    t.interactable = f.interactable;
    t.set_isOn(f.isOn());
  });
  ComponentCopier::Register<Slider>([](const Slider& f, Slider& t) {
    t.interactable = f.interactable;
    t.minValue = f.minValue;
    t.maxValue = f.maxValue;
    t.set_value(f.value());
  });
  ComponentCopier::Register<InputField>([](const InputField& f, InputField& t) {
    t.interactable = f.interactable;
    t.characterLimit = f.characterLimit;
    t.set_text(f.text());
  });
  ComponentCopier::Register<Dropdown>([](const Dropdown& f, Dropdown& t) {
    t.interactable = f.interactable;
    t.options = f.options;
    t.set_value(f.value());
  });
}

Ptr<GameObject> CopyTree(const GameObject& from, const Ptr<GameObject>& parent) {
  auto to = GameObject::Create(from.name(), parent);
  to->localPosition = from.localPosition;
  to->localScale = from.localScale;
  to->localEulerAngles = from.localEulerAngles;
  to->tag = from.tag;
  to->layer = from.layer;
  for (auto& c : from.componentList()) {
    if (c->IsDestroyed()) continue;
    if (const auto* copy = ComponentCopier::Find(*c)) (*copy)(*c, *to);
    else Log::Warning("Instantiate: a " + c->TypeName() + " is not copied");
  }
  for (auto& child : from.childList())
    if (!child->IsDestroyed()) CopyTree(*child, to);
  if (!from.activeSelf()) to->SetActive(false);
  return to;
}

}  // namespace

void ComponentCopier::Add(const std::string& typeName, Copy fn) { Copiers()[typeName] = std::move(fn); }

const ComponentCopier::Copy* ComponentCopier::Find(const Component& c) {
  RegisterBuiltinCopiers();
  auto it = Copiers().find(typeid(c).name());
  return it == Copiers().end() ? nullptr : &it->second;
}

Ptr<GameObject> Instantiate(const Ptr<GameObject>& original, const Ptr<GameObject>& parent) {
  if (!original) return {};
  return CopyTree(*original, parent);
}

}  // namespace engine
