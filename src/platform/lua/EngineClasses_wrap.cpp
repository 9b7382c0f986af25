/*
 * Exposes the engine's objects, widgets and event records to scripts by passing member pointers
 * and small adapter functions to the binder as template arguments. The adapters cover what a bare
 * member pointer does not: optional arguments, enums seen as numbers, range checks, and widget
 * events handed out as shared handles. RegisterEngineClasses runs the groups in order, and each
 * class named as a base is registered before the classes that name it. After that, a script's call
 * or property access goes through an adapter, or straight to the member, and acts on the engine
 * object itself.
 */
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/ExpansionDownloader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/net/Ping.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Binder.h"
#include "platform/lua/EngineClasses.h"

namespace luab {

namespace {

using engine::Ptr;

// ---- objects ----
std::string ObjectName(const engine::Object& o) { return o.name(); }
void SetObjectName(engine::Object& o, std::string n) { o.set_name(std::move(n)); }
// Lua numbers are doubles, so an id arrives exact as long as its magnitude is at most 2^53.
double InstanceId(const engine::Object& o) { return static_cast<double>(o.GetInstanceID()); }
std::string AssetText(const engine::TextAsset& a) { return a.text(); }

// ---- scene objects (a scene object is its own transform) ----
Ptr<engine::GameObject> Itself(Ptr<engine::GameObject> go) { return go; }
Ptr<engine::GameObject> Parent(engine::GameObject& go) { return go.parent(); }
// Serves both as the setter of the parent property and as the SetParent method, so the two
// spellings behave the same.
void SetParent(engine::GameObject& go, Ptr<engine::GameObject> parent) { go.SetParent(parent); }
// The index passes through unchanged, with no shift from Lua's counting from 1, so the engine's
// own numbering applies.
Ptr<engine::GameObject> ChildAt(engine::GameObject& go, int index) { return go.GetChild(index); }
Ptr<engine::GameObject> FindChild(engine::GameObject& go, const std::string& path) { return go.FindChild(path); }
// Only a missing name takes the default; a name that is given goes to Create as it stands.
Ptr<engine::GameObject> NewGameObject(std::optional<std::string> name) {
  return engine::GameObject::Create(name.value_or("New Game Object"));
}
Ptr<engine::GameObject> FindObject(const std::string& path) { return engine::GameObject::Find(path); }
void DestroyObject(Ptr<engine::Object> o) { engine::Destroy(o); }

// Backs both gameObject and transform of a component, so the two give the same scene object.
Ptr<engine::GameObject> OwnerOf(engine::Component& c) { return c.gameObject(); }
bool ComponentEnabled(const engine::Component& c) { return c.enabled(); }
void SetComponentEnabled(engine::Component& c, bool on) { c.set_enabled(on); }

// ---- vectors ----
engine::Vec2 MakeVec2(std::optional<float> x, std::optional<float> y) { return {x.value_or(0), y.value_or(0)}; }
// Each missing coordinate becomes 0 on its own: with only x = 2 given, the result is (2, 0, 0).
engine::Vec3 MakeVec3(std::optional<float> x, std::optional<float> y, std::optional<float> z) {
  return {x.value_or(0), y.value_or(0), z.value_or(0)};
}

// ---- engine events: listeners call script functions; a script error is logged ----
template <class E, class... A>
void AddListener(E& e, FunctionRef fn) {
  // Checked while the script is registering, so a nil listener fails at the faulty call and not at
  // some later Invoke. The 2 counts the event itself as argument 1, as in a colon call.
  if (!fn) throw ArgError(2, "function expected, got nil");
  // The shared pointer makes the callback copyable even though the function reference is moved in:
  // copies of the lambda share one reference, which is destroyed with the last of them.
  auto f = std::make_shared<FunctionRef>(std::move(fn));
  e.AddListener([f](A... args) { f->Call(args...); });
}
template <class E>
void RemoveAllListeners(E& e) {
  e.RemoveAllListeners();
}
template <class E>
int ListenerCount(const E& e) {
  return static_cast<int>(e.listenerCount());
}
// RegisterEvent spells out A, so a script raising the event supplies the event's own argument
// list: one float for FloatEvent, none for the plain Event.
template <class E, class... A>
void InvokeEvent(E& e, A... args) {
  e.Invoke(args...);
}
// Every argument list makes a distinct C++ type, so each needs its own call and its own script
// path. The adapters above are instantiated here for that type.
template <class... A>
void RegisterEvent(lua_State* L, const char* path) {
  using E = engine::Event<A...>;
  // Class<E> depends on the template parameters, so the chained member templates need the template
  // keyword to parse. listenerCount gets a getter only, which leaves it read-only.
  Class<E>(L, path, Expose::PathOnly)
      .template Constructor<>()
      .template Method<&AddListener<E, A...>>("AddListener")
      .template Method<&RemoveAllListeners<E>>("RemoveAllListeners")
      .template Method<&InvokeEvent<E, A...>>("Invoke")
      .template Property<&ListenerCount<E>>("listenerCount");
}

// Widgets hand out their own events; the handle keeps the widget's memory valid while a script holds it.
template <class W, class E, E W::*M>
std::shared_ptr<E> EventOf(Ptr<W> w) {
  // Must precede the next line, which forms a member's address through the pointer; doing that
  // through a null pointer is undefined behaviour.
  if (w.IsNull()) throw Error("no widget");
  // The aliasing constructor shares ownership with the widget while pointing at the event inside
  // it. Nothing is copied, so a listener added through the handle lands on the widget's own event,
  // and releasing the handle gives up only a share of the widget.
  return std::shared_ptr<E>(w.shared(), &(w.get()->*M));
}
// These constants fix widget, event type and member at compile time, and being constexpr they can
// be template arguments of Property. The event type must match the member's declared type, or the
// line does not compile.
constexpr auto ButtonOnClick = &EventOf<engine::Button, engine::Event<>, &engine::Button::onClick>;
constexpr auto ToggleChanged = &EventOf<engine::Toggle, engine::Event<bool>, &engine::Toggle::onValueChanged>;
constexpr auto SliderChanged = &EventOf<engine::Slider, engine::Event<float>, &engine::Slider::onValueChanged>;
constexpr auto DropdownChanged = &EventOf<engine::Dropdown, engine::Event<int>, &engine::Dropdown::onValueChanged>;
constexpr auto InputChanged =
    &EventOf<engine::InputField, engine::Event<std::string>, &engine::InputField::onValueChanged>;
// Has the same widget and event type as InputChanged; only the member pointer tells the two apart.
constexpr auto InputEndEdit = &EventOf<engine::InputField, engine::Event<std::string>, &engine::InputField::onEndEdit>;
constexpr auto ScrollChanged = &EventOf<engine::ScrollRect, engine::Event<engine::Vec2>, &engine::ScrollRect::onValueChanged>;
std::string InputText(const engine::InputField& f) { return f.text(); }
void SetInputText(engine::InputField& f, std::string t) { f.set_text(std::move(t)); }
std::string TextOf(const engine::Text& t) { return t.text; }
void SetTextOf(engine::Text& t, std::string s) { t.text = std::move(s); }

// ---- event system ----
Ptr<engine::EventSystem> CurrentEventSystem() { return engine::EventSystem::current(); }
Ptr<engine::GameObject> Selected(const engine::EventSystem& es) { return es.currentSelectedGameObject(); }
void Select(engine::EventSystem& es, Ptr<engine::GameObject> go) { es.SetSelectedGameObject(go); }
bool PointerOver(const engine::EventSystem& es) { return es.IsPointerOverGameObject(); }

// The event system argument is accepted and ignored here and in the two functions below: New() and
// New(eventSystem) both give a default record. Callers fill in the fields afterwards.
engine::PointerEventData NewPointerRecord(std::optional<Ptr<engine::EventSystem>>) { return {}; }
engine::BaseEventData NewBaseRecord(std::optional<Ptr<engine::EventSystem>>) { return {}; }
engine::AxisEventData NewAxisRecord(std::optional<Ptr<engine::EventSystem>>) { return {}; }
Ptr<engine::GameObject> RecordSelected(const engine::BaseEventData& d) { return d.selectedObject(); }
Ptr<engine::Camera> PressCamera(const engine::PointerEventData& d) { return d.pressEventCamera(); }
Ptr<engine::Camera> EnterCamera(const engine::PointerEventData& d) { return d.enterEventCamera(); }
int MoveDir(const engine::AxisEventData& d) { return static_cast<int>(d.moveDir); }
void SetMoveDir(engine::AxisEventData& d, int v) {
  // The check comes before the cast, so a number outside the range never becomes a MoveDirection.
  // 4 is stored; 5 or -1 throws and the record keeps its former direction.
  if (v < 0 || v > 4) throw Error("moveDir must be 0..4");
  d.moveDir = static_cast<engine::MoveDirection>(v);
}
int ButtonOf(const engine::PointerEventData& d) { return static_cast<int>(d.button); }
void SetButtonOf(engine::PointerEventData& d, int v) {
  // Same rule as for moveDir: 2 is stored, while 3 throws before the record is touched.
  if (v < 0 || v > 2) throw Error("button must be 0..2");
  d.button = static_cast<engine::PointerEventData::InputButton>(v);
}
bool ResultValid(const engine::RaycastResult& r) { return r.isValid(); }

int PingTime(const engine::Ping& p) { return p.time(); }
bool PingDone(const engine::Ping& p) { return p.isDone(); }
std::string PingIp(const engine::Ping& p) { return p.ip(); }

void RegisterObjects(lua_State* L) {
  // Destroy is static, so the object to destroy is passed as an argument and not as the receiver.
  Class<engine::Object>(L, "Engine.Object", Expose::PathOnly)
      .Property<&ObjectName, &SetObjectName>("name")
      .Method<&InstanceId>("GetInstanceID")
      .Static<&DestroyObject>("Destroy");
  Class<engine::TextAsset>(L, "Engine.TextAsset", Expose::PathOnly).Base<engine::Object>().Property<&AssetText>("text");
  Class<engine::Texture2D>(L, "Engine.Texture2D", Expose::PathOnly)
      .Base<engine::Object>()
      .Field<&engine::Texture2D::width>("width")
      .Field<&engine::Texture2D::height>("height");
  // Vectors name no base and are made through New, whose adapter fills in missing coordinates; a
  // default constructor binding could not take them.
  Class<engine::Vec2>(L, "Engine.Vector2", Expose::PathOnly)
      .Static<&MakeVec2>("New")
      .Field<&engine::Vec2::x>("x")
      .Field<&engine::Vec2::y>("y");
  Class<engine::Vec3>(L, "Engine.Vector3", Expose::PathOnly)
      .Static<&MakeVec3>("New")
      .Field<&engine::Vec3::x>("x")
      .Field<&engine::Vec3::y>("y")
      .Field<&engine::Vec3::z>("z");
  // gameObject and transform both return the object itself, so go.transform.localPosition and
  // go.localPosition reach the same field. Find searches from this object, whereas the static
  // FindPath takes a path and no receiver.
  Class<engine::GameObject>(L, "Engine.GameObject", Expose::PathOnly)
      .Base<engine::Object>()
      .Static<&NewGameObject>("New")
      .Static<&FindObject>("FindPath")
      .Property<&Itself>("gameObject")
      .Property<&Itself>("transform")
      .Property<&engine::GameObject::activeSelf>("activeSelf")
      .Property<&engine::GameObject::activeInHierarchy>("activeInHierarchy")
      .Method<&engine::GameObject::SetActive>("SetActive")
      .Property<&Parent, &SetParent>("parent")
      .Method<&SetParent>("SetParent")
      .Property<&engine::GameObject::childCount>("childCount")
      .Method<&ChildAt>("GetChild")
      .Method<&FindChild>("Find")
      .Field<&engine::GameObject::localPosition>("localPosition")
      .Field<&engine::GameObject::localScale>("localScale")
      .Field<&engine::GameObject::tag>("tag")
      .Field<&engine::GameObject::layer>("layer");
  // transform yields a GameObject, so position, scale and parent of a component's owner are
  // reached through the members bound on that class.
  Class<engine::Component>(L, "Engine.Component", Expose::PathOnly)
      .Base<engine::Object>()
      .Property<&OwnerOf>("gameObject")
      .Property<&OwnerOf>("transform")
      .Property<&ComponentEnabled, &SetComponentEnabled>("enabled");
  // main is a static property, read from the class and not from a camera.
  Class<engine::Camera>(L, "Engine.Camera", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::Camera::orthographicSize>("orthographicSize")
      .Method<&engine::Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
      .StaticProperty<&engine::Camera::main>("main");
  // Binds no base, constructor or New, so a script has to be handed an instance before it can call
  // these methods.
  Class<engine::ExpansionDownloader>(L, "Engine.ExpansionDownloader", Expose::PathOnly)
      .Method<&engine::ExpansionDownloader::GetMainExpansionPath>("GetMainExpansionPath")
      .Method<&engine::ExpansionDownloader::FetchMainExpansion>("FetchMainExpansion");
  // All three properties have getters only, so scripts can read a ping's state but not change it.
  Class<engine::Ping>(L, "Engine.Ping", Expose::PathOnly)
      .Base<engine::Object>()
      .Property<&PingDone>("isDone")
      .Property<&PingTime>("time")
      .Property<&PingIp>("ip");
}

// The event classes come first because the widgets below hand them out: Button gives Event, Toggle
// BoolEvent, Dropdown IntEvent, Slider FloatEvent, InputField StringEvent and ScrollRect
// Vector2Event. A widget event with a new argument type needs its own RegisterEvent line.
void RegisterWidgets(lua_State* L) {
  RegisterEvent<>(L, "Engine.Events.Event");
  RegisterEvent<bool>(L, "Engine.Events.BoolEvent");
  RegisterEvent<int>(L, "Engine.Events.IntEvent");
  RegisterEvent<float>(L, "Engine.Events.FloatEvent");
  RegisterEvent<std::string>(L, "Engine.Events.StringEvent");
  RegisterEvent<engine::Vec2>(L, "Engine.Events.Vector2Event");
  // A component here, not a scene object: its inherited transform gives the owning GameObject, not
  // this RectTransform.
  Class<engine::RectTransform>(L, "Engine.RectTransform", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::RectTransform::anchoredPosition>("anchoredPosition")
      .Field<&engine::RectTransform::sizeDelta>("sizeDelta")
      .Field<&engine::RectTransform::pivot>("pivot")
      .Field<&engine::RectTransform::anchorMin>("anchorMin")
      .Field<&engine::RectTransform::anchorMax>("anchorMax");
  // The dirty methods are bound once here for Image and Text, which name this class as their base.
  Class<engine::Graphic>(L, "Engine.UI.Graphic", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::Graphic::raycastTarget>("raycastTarget")
      .Method<&engine::Graphic::SetVerticesDirty>("SetVerticesDirty")
      .Method<&engine::Graphic::SetMaterialDirty>("SetMaterialDirty")
      .Method<&engine::Graphic::SetAllDirty>("SetAllDirty");
  Class<engine::Image>(L, "Engine.UI.Image", Expose::PathOnly).Base<engine::Graphic>();
  Class<engine::Text>(L, "Engine.UI.Text", Expose::PathOnly).Base<engine::Graphic>().Property<&TextOf, &SetTextOf>("text");
  // Holds interactable for the five controls below that name it as base. ScrollRect derives from
  // Component instead, so it does not get the field from here.
  Class<engine::Selectable>(L, "Engine.UI.Selectable", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::Selectable::interactable>("interactable");
  Class<engine::Button>(L, "Engine.UI.Button", Expose::PathOnly)
      .Base<engine::Selectable>()
      .Property<ButtonOnClick>("onClick")
      .Method<&engine::Button::Click>("Click");
  // isOn is written through set_isOn and not as a raw field, so whatever the setter does also
  // happens for script writes.
  Class<engine::Toggle>(L, "Engine.UI.Toggle", Expose::PathOnly)
      .Base<engine::Selectable>()
      .Property<&engine::Toggle::isOn, &engine::Toggle::set_isOn>("isOn")
      .Property<ToggleChanged>("onValueChanged");
  // value goes through set_value, but minValue and maxValue are plain fields: writing a limit does
  // not by itself run the setter.
  Class<engine::Slider>(L, "Engine.UI.Slider", Expose::PathOnly)
      .Base<engine::Selectable>()
      .Property<&engine::Slider::value, &engine::Slider::set_value>("value")
      .Field<&engine::Slider::minValue>("minValue")
      .Field<&engine::Slider::maxValue>("maxValue")
      .Property<SliderChanged>("onValueChanged");
  Class<engine::Dropdown>(L, "Engine.UI.Dropdown", Expose::PathOnly)
      .Base<engine::Selectable>()
      .Property<&engine::Dropdown::value, &engine::Dropdown::set_value>("value")
      .Field<&engine::Dropdown::options>("options")
      .Property<DropdownChanged>("onValueChanged");
  Class<engine::InputField>(L, "Engine.UI.InputField", Expose::PathOnly)
      .Base<engine::Selectable>()
      .Property<&InputText, &SetInputText>("text")
      .Property<InputChanged>("onValueChanged")
      .Property<InputEndEdit>("onEndEdit");
  // normalizedPosition has no setter bound, so scripts can read the scroll position but not assign
  // it.
  Class<engine::ScrollRect>(L, "Engine.UI.ScrollRect", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::ScrollRect::content>("content")
      .Field<&engine::ScrollRect::horizontal>("horizontal")
      .Field<&engine::ScrollRect::vertical>("vertical")
      .Property<&engine::ScrollRect::normalizedPosition>("normalizedPosition")
      .Property<ScrollChanged>("onValueChanged");
}

void RegisterEventSystem(lua_State* L) {
  Class<engine::RaycastResult>(L, "Engine.EventSystems.RaycastResult", Expose::PathOnly)
      .Constructor<>()
      .Field<&engine::RaycastResult::gameObject>("gameObject")
      .Field<&engine::RaycastResult::screenPosition>("screenPosition")
      .Field<&engine::RaycastResult::distance>("distance")
      .Field<&engine::RaycastResult::sortingOrder>("sortingOrder")
      .Field<&engine::RaycastResult::depth>("depth")
      .Field<&engine::RaycastResult::index>("index")
      .Property<&ResultValid>("isValid");
  Class<engine::BaseEventData>(L, "Engine.EventSystems.BaseEventData", Expose::PathOnly)
      .Static<&NewBaseRecord>("New")
      .Field<&engine::BaseEventData::used>("used")
      .Method<&engine::BaseEventData::Use>("Use")
      .Property<&RecordSelected>("selectedObject");
  // moveDir passes through the range-checked adapters. moveVector is a separate field, and setting
  // one leaves the other as it was.
  Class<engine::AxisEventData>(L, "Engine.EventSystems.AxisEventData", Expose::PathOnly)
      .Base<engine::BaseEventData>()
      .Static<&NewAxisRecord>("New")
      .Field<&engine::AxisEventData::moveVector>("moveVector")
      .Property<&MoveDir, &SetMoveDir>("moveDir");
  // Has its own New, so a script gets a full pointer record and not the base one. The two cameras
  // are computed by getters and cannot be assigned.
  Class<engine::PointerEventData>(L, "Engine.EventSystems.PointerEventData", Expose::PathOnly)
      .Base<engine::BaseEventData>()
      .Static<&NewPointerRecord>("New")
      .Field<&engine::PointerEventData::position>("position")
      .Field<&engine::PointerEventData::delta>("delta")
      .Field<&engine::PointerEventData::pressPosition>("pressPosition")
      .Field<&engine::PointerEventData::scrollDelta>("scrollDelta")
      .Field<&engine::PointerEventData::dragging>("dragging")
      .Field<&engine::PointerEventData::eligibleForClick>("eligibleForClick")
      .Field<&engine::PointerEventData::clickCount>("clickCount")
      .Field<&engine::PointerEventData::pointerId>("pointerId")
      .Property<&ButtonOf, &SetButtonOf>("button")
      .Field<&engine::PointerEventData::pointerEnter>("pointerEnter")
      .Field<&engine::PointerEventData::pointerPress>("pointerPress")
      .Field<&engine::PointerEventData::rawPointerPress>("rawPointerPress")
      .Field<&engine::PointerEventData::pointerDrag>("pointerDrag")
      .Field<&engine::PointerEventData::pointerCurrentRaycast>("pointerCurrentRaycast")
      .Field<&engine::PointerEventData::pointerPressRaycast>("pointerPressRaycast")
      .Property<&PressCamera>("pressEventCamera")
      .Property<&EnterCamera>("enterEventCamera");
  // The selection property is read-only; changing it goes through SetSelectedGameObject, so the
  // engine's own selection code runs.
  Class<engine::EventSystem>(L, "Engine.EventSystems.EventSystem", Expose::PathOnly)
      .Base<engine::Component>()
      .StaticProperty<&CurrentEventSystem>("current")
      .Property<&Selected>("currentSelectedGameObject")
      .Method<&Select>("SetSelectedGameObject")
      .Method<&PointerOver>("IsPointerOverGameObject")
      .Field<&engine::EventSystem::pixelDragThreshold>("pixelDragThreshold");
}

}  // namespace

// RegisterObjects goes first because widgets and the event system build on Component. A new class
// belongs after the one it names as base.
void RegisterEngineClasses(lua_State* L) {
  RegisterObjects(L);
  RegisterWidgets(L);
  RegisterEventSystem(L);
  RegisterAnimationClasses(L);
}

}  // namespace luab
