#include "services/LuaBehaviour.h"

#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/State.h"
#include "platform/lua/Stack.h"
#include "script_host/LuaBinder.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/Util.h"

namespace AppFramework {

namespace {
const bool kBindingAdded = (LuaBinder::Add("AppFramework.LuaBehaviour", &Register_LuaBehaviour), true);

// Content can put the component on objects it describes.
const bool kFactory = (engine::ComponentRegistry::Register("LuaBehaviour",
                                                           [](engine::GameObject& go, const nlohmann::json&) {
                                                             return engine::Ptr<engine::Component>(
                                                                 go.AddComponent<LuaBehaviour>());
                                                           }),
                       true);

// The object as a script value of the host's interpreter; nil without a host.
luab::Value ScriptValue(const engine::Ptr<engine::GameObject>& go) {
  auto host = AppFacade::Instance().GetManager<Lua_LuaManager>();
  if (!host || !host->Lua() || go.IsNull()) return {};
  lua_State* L = host->Lua()->L();
  luab::Push(L, go);
  luab::Ref ref(L, -1);
  lua_pop(L, 1);
  return luab::Value(std::move(ref));
}
}  // namespace

void LuaBehaviour::Awake() {
  (void)kBindingAdded;
  (void)kFactory;
  Util::CallMethod(gameObject()->name(), "Awake", ScriptValue(gameObject()));
}

void LuaBehaviour::Start() { Util::CallMethod(gameObject()->name(), "Start"); }

void LuaBehaviour::OnClick() { Util::CallMethod(gameObject()->name(), "OnClick"); }

void LuaBehaviour::OnClickEvent(const engine::Ptr<engine::GameObject>& go) {
  Util::CallMethod(gameObject()->name(), "OnClick", ScriptValue(go));
}

void LuaBehaviour::AddClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef luafunc) {
  if (!go || !luafunc) return;
  const std::string name = go->name();
  if (buttons_.count(name)) throw std::invalid_argument("AddClick: a click function for " + name + " is registered already");
  buttons_.emplace(name, std::move(luafunc));
  auto button = go->GetComponent<engine::Button>();
  if (!button) return;
  auto self = Self<LuaBehaviour>();
  auto target = go;
  // Looked up at each click, so a removed function is never called.
  button->AddListener([self, name, target] {
    if (!self) return;
    auto found = self->buttons_.find(name);
    if (found != self->buttons_.end()) found->second.Call(target);
  });
}

void LuaBehaviour::RemoveClick(const engine::Ptr<engine::GameObject>& go) {
  if (go.IsNull()) return;
  auto found = buttons_.find(go->name());
  if (found == buttons_.end()) return;
  found->second.Release();
  buttons_.erase(found);
}

void LuaBehaviour::ClearClick() {
  for (auto& [name, func] : buttons_) func.Release();
  buttons_.clear();
}

void LuaBehaviour::OnDestroy() {
  ClearClick();
  Util::ClearMemory();
  engine::Log::Info("~" + gameObject()->name() + " was destroy!");
}

}  // namespace AppFramework
