/*
 * Copies an object with its descendants and components, then wakes the copy as a whole.
 * Instantiate takes a snapshot of the original, CopyTree builds an inactive twin with one copier
 * per component type, and the queued fixes then point references inside the tree at their copies.
 * Only after that is the root activated. The scope in g_scope ties these steps together, since
 * copiers reach it through CopyOf and AfterTree.
 */
#include "platform/engine/Instantiate.h"

#include <functional>
#include <map>
#include <typeinfo>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace {

// A local static, so the map exists as soon as anyone registers a copier, even during static
// initialisation.
std::map<std::string, ComponentCopier::Copy>& Copiers() {
  static std::map<std::string, ComponentCopier::Copy> map;
  return map;
}

// The copy under way: each original object's copy, and the fixes that need the whole tree.
struct CopyScope {
  std::map<const GameObject*, Ptr<GameObject>> copies;
  std::vector<std::function<void()>> fixes;
};
// Null when no copy is running; otherwise the innermost one.
CopyScope* g_scope = nullptr;

// The part shared by Image, RawImage and Text, whose copiers call it before setting their own
// fields.
void CopyGraphic(const Graphic& from, Graphic& to) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
  to.set_material(from.material());
}

// A component reference into the copied tree: the same kind of component on the copy.
template <class T>
Ptr<T> CopiedComponent(const Ptr<T>& original) {
  if (!original) return original;
  auto go = original->gameObject();
  auto copy = ComponentCopier::CopyOf(go);
  // CopyOf returns its argument for an object outside the copied tree; such a reference keeps
  // pointing at the original.
  if (!copy || copy.get() == go.get()) return original;
  // GetComponent returns the first match, so with two components of this type on one object the
  // reference lands on the first.
  auto mapped = copy->template GetComponent<T>();
  return mapped ? mapped : original;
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
    t.alignment = f.alignment;
    t.supportRichText = f.supportRichText;
    t.wrap = f.wrap;
    t.lineSpacing = f.lineSpacing;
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
    t.fillRectPath = f.fillRectPath;
    // The fill usually sits on a child, which is copied after this component, so its twin does not
    // exist yet. The fix captures handles by value because it runs after this function has
    // returned.
    Ptr<RectTransform> fill = f.fillRect;
    Ptr<Slider> to = t.Self<Slider>();
    ComponentCopier::AfterTree([fill, to] {
      if (to) to->fillRect = CopiedComponent(fill);
    });
  });
  ComponentCopier::Register<ScrollRect>([](const ScrollRect& f, ScrollRect& t) {
    t.horizontal = f.horizontal;
    t.vertical = f.vertical;
    t.scrollSensitivity = f.scrollSensitivity;
    Ptr<GameObject> content = f.content;
    Ptr<ScrollRect> to = t.Self<ScrollRect>();
    // Waits for the whole tree for the same reason as the slider's fill: content may be an object
    // not yet copied.
    ComponentCopier::AfterTree([content, to] {
      if (to) to->content = ComponentCopier::CopyOf(content);
    });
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
  // A copied source has the settings and is silent.
  ComponentCopier::Register<AudioSource>([](const AudioSource& f, AudioSource& t) {
    t.clip = f.clip;
    t.loop = f.loop;
    t.set_volume(f.volume());
    t.set_pitch(f.pitch());
  });
  // Nothing to carry over, but the entry is needed: without it CopyTree would warn and leave the
  // listener out.
  ComponentCopier::Register<AudioListener>([](const AudioListener&, AudioListener&) {});
}

// The original's tree as it was before the copy began: the parent of the copy may lie inside it.
struct Node {
  // A plain pointer: the original must stay alive until the copy is built.
  const GameObject* go;
  std::vector<Node> children;
};

// Copying A under A itself adds the new object to A's children; walking the live list would then
// meet the copy and copy it again without end. Destroyed children are left out.
Node Snapshot(const GameObject& go) {
  Node n{&go, {}};
  for (auto& child : go.childList())
    if (!child->IsDestroyed()) n.children.push_back(Snapshot(*child));
  return n;
}

// Built inactive, so the copy's components are created only once the whole tree is there.
Ptr<GameObject> CopyTree(const Node& node, const Ptr<GameObject>& parent) {
  const GameObject& from = *node.go;
  auto to = GameObject::Create(from.name(), parent);
  // Must come before the first component is added, as Attach would otherwise run its awake step at
  // once.
  to->SetActive(false);
  // Recorded before components and children, so that CopyOf can already map this object for them.
  if (g_scope) g_scope->copies[&from] = to;
  // Local values are taken unchanged, so under another parent the copy may stand elsewhere in the
  // world.
  to->localPosition = from.localPosition;
  to->localScale = from.localScale;
  to->localEulerAngles = from.localEulerAngles;
  to->tag = from.tag;
  to->layer = from.layer;
  for (auto& c : from.componentList()) {
    if (c->IsDestroyed()) continue;
    // A component type without a copier costs a warning and is missing from the copy; the rest
    // goes on.
    if (const auto* copy = ComponentCopier::Find(*c)) (*copy)(*c, *to);
    else Log::Warning("Instantiate: a " + c->TypeName() + " is not copied");
  }
  for (auto& child : node.children) {
    auto copy = CopyTree(child, to);
    // Sets only the child's own flag: the parent copy is still inactive, so no component wakes
    // here.
    if (child.go->activeSelf()) copy->SetActive(true);
  }
  return to;
}

}  // namespace

// A later entry for the same type name replaces the earlier one.
void ComponentCopier::Add(const std::string& typeName, Copy fn) { Copiers()[typeName] = std::move(fn); }

const ComponentCopier::Copy* ComponentCopier::Find(const Component& c) {
  RegisterBuiltinCopiers();
  // Looks up the exact runtime type, so a copier for a base class does not serve a class derived
  // from it.
  auto it = Copiers().find(typeid(c).name());
  return it == Copiers().end() ? nullptr : &it->second;
}

Ptr<GameObject> ComponentCopier::CopyOf(const Ptr<GameObject>& original) {
  if (!g_scope || !original) return original;
  auto it = g_scope->copies.find(original.get());
  return it == g_scope->copies.end() ? original : it->second;
}

void ComponentCopier::AfterTree(std::function<void()> fn) {
  if (g_scope) g_scope->fixes.push_back(std::move(fn));
  else fn();
}

Ptr<GameObject> Instantiate(const Ptr<GameObject>& original, const Ptr<GameObject>& parent) {
  if (!original) return {};
  Ptr<GameObject> copy;
  {
    CopyScope scope;
    struct Enter {
      CopyScope* outer;
      // Remembers the scope it replaces, so an Instantiate called from within a copier has its own
      // map and fixes, and the outer copy resumes with its own even if an exception leaves the
      // block.
      explicit Enter(CopyScope* s) : outer(g_scope) { g_scope = s; }
      ~Enter() { g_scope = outer; }
    } enter(&scope);
    copy = CopyTree(Snapshot(*original), parent);
    // Goes by index and moves each fix out first, because a fix may call AfterTree and make the
    // vector reallocate. Fixes added that way run in this same loop.
    for (size_t i = 0; i < scope.fixes.size(); ++i) {
      auto fix = std::move(scope.fixes[i]);
      fix();
    }
  }
  // The scope is closed and the references are fixed by now, so awake code sees a finished tree.
  // This one call wakes the root and each descendant whose flags are on; a copy of an inactive
  // original stays inactive.
  if (original->activeSelf()) copy->SetActive(true);
  return copy;
}

}  // namespace engine
