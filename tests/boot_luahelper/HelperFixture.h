// The real Lua host with every registration, an event system and a canvas, and helpers that hand
// scene objects to the scripts and read the `calls` table the script callbacks write to.
#pragma once
#include <string>

#include "boot/LuaHelper.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "ui/UILongPressButton.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Stack.h"
#include "script_host/LuaHostFixture.h"

namespace luahelper_test {

using engine::Ptr;

class HelperTest : public script_host_test::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    AppFramework::LuaHelper::ResetForTests();
    AddHost();
    ASSERT_TRUE(Run("calls = {}"));
    es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas_ = engine::GameObject::Create("UICanvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    AppFramework::LuaHelper::ResetForTests();
    LuaHostTest::TearDown();
  }
  Ptr<engine::GameObject> Object(const std::string& name) {
    auto go = engine::GameObject::Create(name, canvas_);
    Expose(name, go);
    return go;
  }
  template <class T>
  void Expose(const std::string& global, const T& value) {
    lua_State* L = Lua().L();
    luab::Push(L, value);
    lua_setglobal(L, global.c_str());
  }
  std::string Calls() { return Eval("table.concat(calls, ' ')"); }
  void ClearCalls() { ASSERT_TRUE(Run("calls = {}")); }

  Ptr<engine::EventSystem> es_;
  Ptr<engine::GameObject> canvas_;
};

}  // namespace luahelper_test
