// An engine with an event system and a screen-wide canvas, an interpreter with the engine's classes
// and the forwarding components, and a script table `calls` the callbacks write to.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/EventSystem.h"
#include "platform/ui/UiScene.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "platform/lua/Stack.h"
#include "support/EngineFixture.h"
#include "ui/UiBindings.h"

namespace ui_forwarding_test {

using engine::Ptr;

class ForwardingTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    refsAtStart_ = luab::LiveReferenceCount();
    lua_ = std::make_unique<luab::State>();
    luab::RegisterEngineClasses(L());
    AppFramework::RegisterUiComponents(L());
    ASSERT_TRUE(lua_->DoString("calls = {}"));
    es_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas_ = engine::GameObject::Create("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    engine_.reset();
    lua_.reset();
    EXPECT_EQ(luab::LiveReferenceCount(), refsAtStart_) << "a script reference outlived the test";
  }
  lua_State* L() { return lua_->L(); }
  // Makes value a script global (engine objects as their handles).
  template <class T>
  void SetGlobal(const char* name, const T& value) {
    luab::Push(L(), value);
    lua_setglobal(L(), name);
  }

  // A box in screen pixels with an image, so the raycast finds it.
  Ptr<engine::GameObject> Box(const std::string& name, float x, float y, float w, float h) {
    return ui_test::Box(canvas_, name, x, y, w, h);
  }

  // A function that appends `word` (and, when given, the text of its arguments) to `calls`.
  luab::FunctionRef Note(const std::string& word, bool withArgs = false) {
    std::string code = withArgs
                           ? "return function(a, b) table.insert(calls, '" + word + ":' .. tostring(a) .. ':' .. tostring(b)) end"
                           : "return function() table.insert(calls, '" + word + "') end";
    return Fn(code);
  }
  luab::FunctionRef Fn(const std::string& returningCode) {
    EXPECT_EQ(luaL_loadstring(L(), returningCode.c_str()), 0);
    EXPECT_TRUE(lua_->PCall(0, 1));
    luab::FunctionRef f(L(), -1);
    lua_pop(L(), 1);
    return f;
  }
  std::string Calls() {
    EXPECT_TRUE(lua_->DoString("calls_text = table.concat(calls, ' ')"));
    lua_getglobal(L(), "calls_text");
    std::string out = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return out;
  }
  void ClearCalls() { ASSERT_TRUE(lua_->DoString("calls = {}")); }

  // Runs frames until engine time reaches t.
  void RunUntilTime(double t) {
    while (E().time() < t - 1e-9) E().Step();
  }

  std::unique_ptr<luab::State> lua_;
  Ptr<engine::EventSystem> es_;
  Ptr<engine::GameObject> canvas_;
  int refsAtStart_ = 0;
};

}  // namespace ui_forwarding_test
