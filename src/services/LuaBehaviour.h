// Binds a scene object to the script table named after it: "<name>.Awake(go)" when created,
// "<name>.Start()" on the first frame, "<name>.OnClick(...)" on clicks, and script functions bound
// to the object's buttons. The table name is the object's name at the moment of each call; a
// missing host or function is skipped.
#pragma once
#include <map>
#include <string>

#include "framework/View.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class LuaBehaviour : public View {
 public:
  std::string TypeName() const override { return "LuaBehaviour"; }

  void OnClick();
  void OnClickEvent(const engine::Ptr<engine::GameObject>& go);
  // Calls luafunc with go on each click of go's button. Nothing when go is missing or destroyed or
  // luafunc is unset; a name registered already throws and changes nothing.
  void AddClick(const engine::Ptr<engine::GameObject>& go, luab::FunctionRef luafunc);
  void RemoveClick(const engine::Ptr<engine::GameObject>& go);
  void ClearClick();

  const std::map<std::string, luab::FunctionRef>& buttons() const { return buttons_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::map<std::string, luab::FunctionRef> buttons_;
};

// Script-facing registration of LuaBehaviour and UIAtlas (LuaBehaviour_wrap.cpp).
void Register_LuaBehaviour(lua_State* L);

}  // namespace AppFramework
