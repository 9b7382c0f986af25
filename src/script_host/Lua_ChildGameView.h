// The view that starts the Lua host when the pipeline sends "gameStartUpChildFrameWork". The boot
// view derives from it.
#pragma once
#include "framework/View.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class Lua_ChildGameView : public View {
 public:
  std::string TypeName() const override { return "Lua_ChildGameView"; }

  // Subscribes to "gameStartUpChildFrameWork" exactly once.
  void Awake() override;
  void Start() override {}
  void OnMessage(IMessage& message) override;

  // Derived views run their own preparation here, just before the host starts.
  virtual void OnChildFrameWorkStartUp() {}
  // For derived views; the scripts may call it.
  virtual void OnDeleteLocalData() {}

  // InitStart(param) of the facade's Lua host manager, when there is one.
  void StartLua(luab::Value param = {});
};

}  // namespace AppFramework
