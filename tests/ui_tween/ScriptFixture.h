// An engine (frames of 0.125 s) and an interpreter with the engine's classes and the UI components;
// scripts write what they see to the table `calls`. Every script reference must be gone at the end.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "platform/lua/Stack.h"
#include "support/EngineFixture.h"
#include "ui/UiBindings.h"

namespace ui_tween_test {

class ScriptTest : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    E().set_manualFrameStep(0.125);
    refsAtStart_ = luab::LiveReferenceCount();
    lua_ = std::make_unique<luab::State>();
    luab::RegisterEngineClasses(L());
    AppFramework::RegisterUiComponents(L());
    ASSERT_TRUE(lua_->DoString("calls = {}"));
  }
  void TearDown() override {
    engine_.reset();
    lua_.reset();
    EXPECT_EQ(luab::LiveReferenceCount(), refsAtStart_) << "a script reference outlived the test";
  }
  lua_State* L() { return lua_->L(); }
  void Run(const std::string& code) { ASSERT_TRUE(lua_->DoString(code)) << code; }
  std::string Eval(const std::string& expr) {
    EXPECT_TRUE(lua_->DoString("eval_result = tostring(" + expr + ")")) << expr;
    lua_getglobal(L(), "eval_result");
    std::string out = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "?";
    lua_pop(L(), 1);
    return out;
  }
  std::string Calls() { return Eval("table.concat(calls, ' ')"); }
  // References held right now beyond those at the start.
  int HeldRefs() const { return luab::LiveReferenceCount() - refsAtStart_; }

  std::unique_ptr<luab::State> lua_;
  int refsAtStart_ = 0;
};

}  // namespace ui_tween_test
