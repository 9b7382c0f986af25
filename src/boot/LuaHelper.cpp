/*
 * Gives the scripts one static entry point that forwards to the managers, the SDK, the engine and
 * the quality settings. The UI binding methods check the object, then wrap the script function in
 * a listener or store it in a listener's field. The ping methods share static state: SendPing
 * starts and drops probes, and GetPingValue copies a finished probe's time into pingValue. Nothing
 * here is locked, so the calls must stay on one thread.
 */
#include "boot/LuaHelper.h"

#include <memory>

#include "boot/DevicePerformanceUtil.h"
#include "framework/AppFacade.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Error.h"
#include "script_host/LuaBinder.h"
#include "script_host/MD5Tools.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/Lua_SoundManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "ui/ClickHelper.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/UILongPressButton.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

void Register_LuaHelper(lua_State* L);

namespace {

// Adds the binding function to LuaBinder during static initialisation, before any code here is
// called by name.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.LuaHelper", &Register_LuaHelper), true);

float Now() { return static_cast<float>(engine::Time::time()); }

template <class T>
engine::Ptr<T> Manager() {
  return AppFacade::Instance().GetManager<T>();
}

// One reference shared by the listeners made for one binding.
using SharedFn = std::shared_ptr<luab::FunctionRef>;
// The reference lives until the last listener that captured the pointer is gone.
SharedFn Share(luab::FunctionRef func) { return std::make_shared<luab::FunctionRef>(std::move(func)); }

// Throws before the caller has changed anything; member only serves to name the script-facing
// method in the message.
void Require(const engine::Ptr<engine::GameObject>& go, const char* member) {
  if (!go) throw luab::Error(std::string("LuaHelper.") + member + ": the object is nil or destroyed");
}

engine::Ptr<UILongPressButton> LongPressButtonOf(const engine::Ptr<engine::GameObject>& go, const char* member) {
  Require(go, member);
  auto b = go->GetComponent<UILongPressButton>();
  if (!b) throw luab::Error(std::string("LuaHelper.") + member + ": " + go->name() + " has no UILongPressButton");
  return b;
}

// Clears the event before adding, so binding twice leaves one listener. This also removes
// listeners that other code put on the same event.
void Rebind(const std::shared_ptr<engine::Event<>>& event, const SharedFn& fn, const char* member) {
  if (!event) throw luab::Error(std::string("LuaHelper.") + member + ": the event is nil");
  event->RemoveAllListeners();
  event->AddListener([fn] { fn->Call(); });
}

// Picks the listener field that holds the function for an event name, as a pointer to member that
// the caller applies to its own listener. A name not in the table selects the click field.
luab::FunctionRef LuaEventTriggerListener::*ListenerField(const std::string& clickType) {
  using L = LuaEventTriggerListener;
  static const std::pair<const char*, luab::FunctionRef L::*> table[] = {
      {L::GonClick, &L::onLuaClick},         {L::GonDown, &L::onLuaDown},
      {L::GonUp, &L::onLuaUp},               {L::GonEnter, &L::onLuaEnter},
      {L::GonExit, &L::onLuaExit},           {L::GonBeginDrag, &L::onLuaBeginDrag},
      {L::GonDrag, &L::onLuaDrag},           {L::GonEndDrag, &L::onLuaEndDrag},
      {L::GonDrop, &L::onLuaDrop},           {L::GonScroll, &L::onLuaScroll},
      {L::GonSelect, &L::onLuaSelect},       {L::GonDeselect, &L::onLuaDeselect},
      {L::GonUpdateSelect, &L::onLuaUpdateSelect}, {L::GonMove, &L::onLuaMove},
      {L::GonSubmit, &L::onLuaSubmit},       {L::GonCancel, &L::onLuaCancel},
  };
  for (const auto& [name, field] : table)
    if (clickType == name) return field;
  return &L::onLuaClick;
}

}  // namespace

// ---- ping ----

void LuaHelper::ClearPing() {
  // Returning early keeps lastClearTime at the moment a probe was really dropped, which the
  // 2-second test in SendPing measures from.
  if (ping.IsNull()) return;
  ping->Destroy();
  ping.reset();
  lastClearTime = Now();
}

void LuaHelper::SetIsReach(bool value) {
  // Compared before isReach is overwritten, so that a repeated value leaves a running probe alone.
  if (value != isReach) ClearPing();
  isReach = value;
}

void LuaHelper::SendPing(const std::string& pingIp) {
  if (engine::Engine::Current().reachability() == engine::NetworkReachability::NotReachable) {
    pingValue = -101;
    // Going from reachable to unreachable drops the running probe, so GetPingValue cannot replace
    // -101 with a late result.
    SetIsReach(false);
    return;
  }
  SetIsReach(true);
  // Example with the last drop at 10.0 and a probe still running: a call at 11.0 passes this test
  // and returns below, leaving the probe to go on. A call at 12.0 drops it, sets the value to 1000
  // and moves lastClearTime to 12.0, then starts a new probe.
  if (Now() - lastClearTime >= 2.0f) {
    ClearPing();
    pingValue = 1000;
  }
  if (!ping.IsNull() && !ping->isDone()) return;
  // Destroys a finished probe before its replacement starts. Its time is copied only in
  // GetPingValue, so that must be called between the end of a probe and the next SendPing for the
  // result to be seen.
  ClearPing();
  ping = engine::Ping::Start(pingIp);
}

int32_t LuaHelper::GetPingValue() {
  // While a probe is running, or when there is none, the earlier value or code is returned
  // unchanged.
  if (!ping.IsNull() && ping->isDone()) pingValue = ping->time();
  return pingValue;
}

// ---- device and platform ----

int LuaHelper::PlatformInt() { return engine::Engine::Current().device().platform; }
int LuaHelper::Language() { return engine::SystemLanguageCode(); }
std::string LuaHelper::DeviceModel() { return engine::Engine::Current().device().deviceModel; }
std::string LuaHelper::OperatingSystem() { return engine::Engine::Current().device().operatingSystem; }

std::string LuaHelper::DeviceUniqueIdentifier() {
  std::string id = SDKManager::GetDeviceUniqueIdentifierID();
  engine::Log::Info("dID:" + id);
  return id;
}

std::string LuaHelper::GetCountry() { return SDKManager::GetCountry(); }

engine::Vec3 LuaHelper::MousePosition() {
  engine::Vec3 screen = engine::Input::mousePosition();
  auto cam = engine::Camera::main();
  return cam ? cam->ScreenToWorldPoint(screen) : screen;
}

void LuaHelper::SetDebugEnable(bool isEnable) { engine::Log::SetEnabled(isEnable); }

// ---- managers ----

engine::Ptr<Lua_TimerManager> LuaHelper::GetTimerManager() { return Manager<Lua_TimerManager>(); }
engine::Ptr<ResourceManager> LuaHelper::GetResManager() { return Manager<ResourceManager>(); }
engine::Ptr<Lua_NetworkManager> LuaHelper::GetNetManager() { return Manager<Lua_NetworkManager>(); }
engine::Ptr<Lua_SoundManager> LuaHelper::GetSoundManager() { return Manager<Lua_SoundManager>(); }
engine::Ptr<Lua_ObjectPoolManager> LuaHelper::GetPoolManager() { return Manager<Lua_ObjectPoolManager>(); }
engine::Ptr<SDKManager> LuaHelper::GetSDKManager() { return Manager<SDKManager>(); }

// ---- UI binding ----

engine::Ptr<engine::GameObject> LuaHelper::AddChild(const engine::Ptr<engine::GameObject>& childGO,
                                                    const engine::Ptr<engine::GameObject>& parentT, engine::Vec3 pos) {
  // Both objects are checked before the copy is made, so a failed call leaves no stray object
  // behind.
  Require(childGO, "AddChild");
  Require(parentT, "AddChild");
  auto copy = engine::Instantiate(childGO, parentT);
  // Set once the copy has its parent, so pos is relative to parentT.
  copy->localPosition = pos;
  return copy;
}

// Binds by the components found, and a Button does not end the search: an object with a Button and
// a Toggle gets the function on both. A Toggle does end it, so ClickHelper is reached only without
// one. With isAdd false, the earlier listeners of each component bound are removed first. The
// function gets no argument from a Button and the new state from a Toggle.
void LuaHelper::AddBtnOnClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func, bool isAdd) {
  Require(go, "AddBtnOnClick");
  SharedFn fn = Share(std::move(func));
  if (auto button = go->GetComponent<engine::Button>()) {
    if (!isAdd) button->RemoveAllListeners();
    button->AddListener([fn] { fn->Call(); });
  }
  if (auto toggle = go->GetComponent<engine::Toggle>()) {
    if (!isAdd) toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener([fn](bool isOn) { fn->Call(isOn); });
    return;
  }
  if (auto helper = go->GetComponent<ClickHelper>()) {
    if (!isAdd) helper->ClearEvents();
    // The helper takes a reference of its own, while the shared one may already be held by the
    // Button's listener. Clone is called only on a set function; otherwise an empty reference is
    // passed.
    helper->AddEvents(fn->IsSet() ? fn->Clone() : luab::FunctionRef(), {}, {});
  }
}

// Binds only the first component found, in the order Button, Dropdown, InputField, Toggle, Slider,
// so the order decides for an object with several. The function gets nothing from a Button, and
// otherwise the new index, text, state or value. An object with none of them is left as it is,
// without an error.
void LuaHelper::AddOnClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func) {
  Require(go, "AddOnClick");
  SharedFn fn = Share(std::move(func));
  if (auto button = go->GetComponent<engine::Button>()) {
    button->RemoveAllListeners();
    button->AddListener([fn] { fn->Call(); });
  } else if (auto dropdown = go->GetComponent<engine::Dropdown>()) {
    dropdown->onValueChanged.RemoveAllListeners();
    dropdown->onValueChanged.AddListener([fn](int index) { fn->Call(index); });
  } else if (auto input = go->GetComponent<engine::InputField>()) {
    input->onValueChanged.AddListener([fn](const std::string& text) { fn->Call(text); });
  } else if (auto toggle = go->GetComponent<engine::Toggle>()) {
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener([fn](bool isOn) { fn->Call(isOn); });
  } else if (auto slider = go->GetComponent<engine::Slider>()) {
    slider->onValueChanged.RemoveAllListeners();
    slider->onValueChanged.AddListener([fn](float value) { fn->Call(value); });
  }
}

void LuaHelper::AddLongPress(const engine::Ptr<engine::GameObject>& go, int pressType, luab::FunctionRef func) {
  // Looked up before pressType is examined, so a missing component throws even for a type that
  // binds nothing. Type 1 replaces the long-press listener and type 2 the click listener.
  auto button = LongPressButtonOf(go, "AddLongPress");
  if (pressType == 1) Rebind(button->onLongPress, Share(std::move(func)), "AddLongPress");
  else if (pressType == 2) Rebind(button->onClick, Share(std::move(func)), "AddLongPress");
}

void LuaHelper::ReleaseLongPress(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func) {
  auto button = LongPressButtonOf(go, "ReleaseLongPress");
  Rebind(button->onRelease, Share(std::move(func)), "ReleaseLongPress");
}

// Takes one of three paths by clickType: a plain Button listener, a long-press trigger, or a
// function field of the event listener. The function's arguments differ: null and the object on
// the first path, the object's name and isShowPanel on the second.
void LuaHelper::SetBtnEvent(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef func,
                            const std::optional<std::string>& clickType) {
  Require(go, "SetBtnEvent");
  const std::string type = clickType.value_or("");
  if (type == LuaEventTriggerListener::GScrolType) {
    auto button = go->GetComponent<engine::Button>();
    // A Button is added when the object has none, so the caller need not prepare it.
    if (!button) button = go->AddComponent<engine::Button>();
    button->RemoveAllListeners();
    SharedFn fn = Share(std::move(func));
    engine::Ptr<engine::GameObject> target = go;
    button->AddListener([fn, target] { fn->Call(nullptr, target); });
    return;
  }
  if (type == LuaEventTriggerListener::GonLongPress) {
    auto trigger = go->AddComponent<LongPressEventTrigger>();
    SharedFn fn = Share(std::move(func));
    // The listener is stored in the trigger's own event. A shared pointer captured here would make
    // the trigger keep itself alive, so a weak one is held and locked for each call.
    std::weak_ptr<LongPressEventTrigger> weak = trigger.shared();
    engine::Ptr<engine::GameObject> target = go;
    trigger->onLoingPass->AddListener([fn, weak, target] {
      auto t = weak.lock();
      if (t && fn->IsSet()) fn->Call(target->name(), t->isShowPanel);
    });
    return;
  }
  auto listener = LuaEventTriggerListener::LuaGet(go);
  // The field's earlier function is dropped, not called.
  (*listener).*ListenerField(type) = std::move(func);
}

// ---- script hooks ----

void LuaHelper::RegisterLuaUpdate(luab::FunctionRef func) {
  // Without a game manager the function is dropped and the script gets no error;
  // CheckIsNeedUpdateRes does the same.
  if (auto gm = Manager<Lua_GameManager>()) gm->RegisterUpdate(std::move(func));
}

void LuaHelper::CheckIsNeedUpdateRes(luab::FunctionRef func) {
  if (auto gm = Manager<Lua_GameManager>()) gm->GetIsNeedUpdateRes(std::move(func));
}

void LuaHelper::OnCallLuaFunc(const std::string& data, const luab::FunctionRef& func) {
  if (func.IsSet()) func.CallChecked(data);
  // Logged after the call, so a function that fails leaves no such line. The length is in bytes.
  engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const luab::FunctionRef& func) {
  // Logged before the call, so the data is on record even if the function fails. The length counts
  // UTF-16 units: "é" counts 1 here but 2 in OnCallLuaFunc.
  engine::Log::Warning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(Utf8ToUtf16(data).size()));
  if (func.IsSet()) func.CallChecked(data);
}

// ---- text and digests ----

std::string LuaHelper::MD5Encrypt(const std::string& str) { return engine::Md5Hex(str); }

// Counts the bytes of the UTF-8 text, not its characters: "a中" gives 1 + 3 = 4.
int LuaHelper::GetStringByteLength(const std::string& str) { return static_cast<int>(str.size()); }

// Works on UTF-16 units: "a中1" gives false and "a_b" gives true. A character above U+FFFF becomes
// two surrogates, both outside the ranges, so it counts as special. An empty text gives false.
bool LuaHelper::IsSpecialChar(const std::string& str) {
  bool valid = true;
  std::u16string units = Utf8ToUtf16(str, &valid);
  // Must come before the loop, as the converted units do not stand for the input when it is
  // malformed.
  if (!valid) return true;
  for (char16_t u : units) {
    const bool plain = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                       (u >= 0x4E00 && u <= 0x9FA5);
    if (!plain) return true;
  }
  return false;
}

// ---- quality levels ----

void LuaHelper::ModifySettingsBasedOnPerformanceBySet() { DevicePerformanceUtil::ModifySettingsBasedOnPerformanceBySet(); }
void LuaHelper::ModifySettingsBasedOnPerformance() { DevicePerformanceUtil::ModifySettingsBasedOnPerformance(); }
void LuaHelper::ModifySettingsBasedOnPerformance(int lowQuality, int midQuality, int highQuality) {
  DevicePerformanceUtil::ModifySettingsBasedOnPerformance(lowQuality, midQuality, highQuality);
}

void LuaHelper::SetQualitySettings(int _QualityLevel) {
  // Scripts count from 1 and the enum from 0, so 2 becomes 1, the Mid row. The range is tested
  // before the subtraction and the cast.
  if (_QualityLevel >= 1 && _QualityLevel <= 3)
    DevicePerformanceUtil::SetQualitySettings(static_cast<QualityLevel>(_QualityLevel - 1));
}

void LuaHelper::ResetForTests() {
  ping.reset();
  pingValue = -100;
  // Back to the starting 0; ClearPing would store the current time instead.
  lastClearTime = 0;
  isReach = false;
}

}  // namespace AppFramework
