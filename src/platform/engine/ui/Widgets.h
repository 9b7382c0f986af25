// UI basics: rect layout, canvas, canvas group, images, texts, sliders, buttons, and the camera.
// The other controls are in Controls.h; the event system in EventSystem.h.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Event.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/Material.h"
#include "platform/engine/ui/Mesh.h"
#include "platform/engine/ui/TextGenerator.h"

namespace engine {

class Camera;

class RectTransform : public Component {
 public:
  std::string TypeName() const override { return "RectTransform"; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  Rect rect() const { return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y}; }
};

class Canvas : public Component {
 public:
  std::string TypeName() const override { return "Canvas"; }
  int sortingOrder = 0;
  bool overrideSorting = false;
  // Screen pixels per canvas unit; the layout here places canvases at 1, effects may read others.
  float scaleFactor = 1;
  // Screen points reach the canvas through this camera's viewport; none: the whole screen.
  Ptr<Camera> worldCamera;
};

class CanvasScaler : public Component {
 public:
  std::string TypeName() const override { return "CanvasScaler"; }
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight() const { return match_; }
  void set_matchWidthOrHeight(float v) { match_ = Clamp01(v); }

 private:
  float match_ = 0;
};

class CanvasGroup : public Component {
 public:
  std::string TypeName() const override { return "CanvasGroup"; }
  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = Clamp01(a); }
  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float alpha_ = 1;
};

// Base of drawn UI elements; the raycast finds them (Raycast.h) and the canvas renderer draws them
// (CanvasRenderer.h). A graphic keeps its mesh until something marks its vertices dirty; the
// renderer then rebuilds it: OnPopulateMesh fills a fresh vertex helper in the graphic's local
// space (origin at the rect's pivot) and every enabled mesh modifier on the object rewrites it.
class Graphic : public Component {
 public:
  // Read at each draw: a changed colour rebuilds the mesh without marking it dirty.
  Color color;
  bool raycastTarget = true;
  void set_alpha(float a) { color.a = Clamp01(a); }
  // The element's own test of a point already inside its rect (canvas coordinates); shaped
  // elements override it.
  virtual bool IsRaycastLocationValid(Vec2 /*canvasPoint*/, const Rect& /*screenRect*/) const { return true; }

  // The material set on the graphic, or the shared default one.
  Ptr<Material> material() const;
  static Ptr<Material> DefaultMaterial();
  void set_material(const Ptr<Material>& m);
  // The texture drawn: the material's main texture, else white. Graphics with their own texture
  // override it.
  virtual Ptr<Texture2D> mainTexture() const;

  // Marks the mesh for a rebuild and runs the vertices-dirty callbacks. A content change that a
  // rebuild finds (ContentChanged: a field written directly) counts as a marking too.
  virtual void SetVerticesDirty();
  void RegisterDirtyVerticesCallback(std::function<void()> fn) { dirtyVerticesCallbacks_.push_back(std::move(fn)); }
  void UnregisterDirtyVerticesCallbacks() { dirtyVerticesCallbacks_.clear(); }
  void SetMaterialDirty() { materialDirty_ = true; }
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
  }
  // Dirty vertices, or a colour that differs from the one the mesh was built with.
  bool verticesDirty() const { return verticesDirty_ || !(color == builtColor_) || ContentChanged(); }
  bool materialDirty() const { return materialDirty_; }

  // The rect in the graphic's local space, from its place on the screen: (-w px, -h py, w, h).
  Rect GetPixelAdjustedRect() const;
  Vec2 pivot() const;

  // Builds the mesh now from `rect` (local space) and clears the dirty flags.
  void Rebuild(const Rect& rect);
  void Rebuild() { Rebuild(GetPixelAdjustedRect()); }
  const VertexHelper& mesh() const { return mesh_; }
  // The rect the last rebuild used.
  const Rect& builtRect() const { return builtRect_; }

  void OnEnable() override { SetAllDirty(); }

 protected:
  // Default: one quad over the rect in the graphic's colour, UVs 0..1.
  virtual void OnPopulateMesh(VertexHelper& vh, const Rect& rect);
  // Fields that scripts write directly (a text, a fill amount) differ from the last build.
  virtual bool ContentChanged() const { return false; }
  // Called by Rebuild after the mesh is built, to remember what ContentChanged compares.
  virtual void OnRebuilt() {}
  // The graphic's colour converted to 8 bits.
  Color32 color32() const { return ToColor32(color); }

 private:
  Ptr<Material> material_;
  std::vector<std::function<void()>> dirtyVerticesCallbacks_;
  VertexHelper mesh_;
  Rect builtRect_{};
  Color builtColor_{};
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
};

// A graphic that masks can clip; nothing here clips yet, so it only names the base.
class MaskableGraphic : public Graphic {};

class Image : public MaskableGraphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  std::string TypeName() const override { return "Image"; }
  Ptr<Sprite> sprite;
  Type type = Type::Simple;
  float fillAmount() const { return fill_; }
  void set_fillAmount(float v) { fill_ = Clamp01(v); }
  // Sizes the element's rect to the sprite's pixel size.
  void SetNativeSize();
  // The sprite's texture, else the material's.
  Ptr<Texture2D> mainTexture() const override;

 protected:
  // Simple, sliced and tiled draw one quad with the sprite's texture rectangle; filled cuts it
  // from the left at the fill amount.
  void OnPopulateMesh(VertexHelper& vh, const Rect& rect) override;
  bool ContentChanged() const override;
  void OnRebuilt() override;

 private:
  float fill_ = 1;
  float builtFill_ = -1;
  Sprite* builtSprite_ = nullptr;
  Type builtType_ = Type::Simple;
};

class RawImage : public MaskableGraphic {
 public:
  std::string TypeName() const override { return "RawImage"; }
  Ptr<Object> texture;
  Ptr<Texture2D> mainTexture() const override;
};

class Text : public MaskableGraphic {
 public:
  std::string TypeName() const override { return "Text"; }
  std::string text;
  int fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  bool wrap = true;
  float lineSpacing = 1;

  // The layout of the last rebuild (characters, lines, vertices).
  const TextGenerator& cachedTextGenerator() const { return generator_; }
  TextGenerationSettings GetGenerationSettings() const;
  float preferredWidth();
  float preferredHeight();
  Ptr<Texture2D> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& rect) override;
  bool ContentChanged() const override;
  void OnRebuilt() override;
  // What the mesh shows; link texts show a rewritten text.
  virtual const std::string& RenderedText() const { return text; }

 private:
  TextGenerator generator_;
  std::string builtText_;
  int builtSize_ = -1;
  TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
};

// Base of the controls the pointer and the navigation reach; selecting one does nothing else.
class Selectable : public Component, public ISelectHandler, public IDeselectHandler {
 public:
  bool interactable = true;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  void OnSelect(BaseEventData&) override {}
  void OnDeselect(BaseEventData&) override {}
};

// Dragging or pressing along its rect sets the value from the pointer's horizontal place.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  std::string TypeName() const override { return "Slider"; }
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // Clamped to the range; listeners run only when the value changes.
  void set_value(float v);
  Event<float> onValueChanged;
  // The fill's rect follows the value: its right anchor sits at the value's place in the range.
  // A prefab names it by its path below the slider ("fillRect").
  Ptr<RectTransform> fillRect;
  std::string fillRectPath;
  void UpdateVisuals();
  void Start() override { UpdateVisuals(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  // A destroyed control drops its listeners (and what they hold) at once.
  void OnDestroy() override { onValueChanged.RemoveAllListeners(); }

 private:
  void SetFromPointer(const PointerEventData& e);
  float value_ = 0;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  std::string TypeName() const override { return "Button"; }
  Event<> onClick;
  void AddListener(std::function<void()> fn) { onClick.AddListener(std::move(fn)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }
  // What a tap does: calls every listener in the order added, when interactable.
  void Click();
  size_t listenerCount() const { return onClick.listenerCount(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData&) override { Click(); }
  void OnDestroy() override { onClick.RemoveAllListeners(); }
};

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
  std::string TypeName() const override { return "Camera"; }
  ClearFlags clearFlags = ClearFlags::Skybox;
  // Viewport as fractions of the screen.
  Rect rect{0, 0, 1, 1};
  // Half the viewport's height in world units; the camera looks down the z axis from its position.
  float orthographicSize = 5;
  // A screen point to the world point the camera sees there (z kept as given).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The camera tagged "MainCamera", if any.
  static Ptr<Camera> main();
};

// The prefab fields of the built-in graphics (the colour; an image's type, fill and hit flag; a
// text's text, size and alignment), for the factories of these types and of the types built on them.
void ReadPrefabFields(Graphic& c, const nlohmann::json& f);
void ReadPrefabFields(Image& c, const nlohmann::json& f);
void ReadPrefabFields(Text& c, const nlohmann::json& f);

}  // namespace engine
