// The per-frame looper component: raises the scripts' UpdateBeat, LateUpdateBeat and FixedUpdateBeat.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/lua/Reference.h"

namespace luab {

class State;

class Looper : public engine::Component {
 public:
  std::string TypeName() const override { return "LuaLooper"; }

  // Starts raising the events of state (running its start-up script first when it has not run).
  // UpdateBeat and LateUpdateBeat listeners get the frame's delta time, FixedUpdateBeat ones the fixed step.
  void SetState(State& state);
  // Stops raising; the looper forgets the state. Also when the state closes first.
  void Shutdown();
  bool Running() const { return update_.IsSet(); }

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override { Shutdown(); }

 private:
  FunctionRef update_, late_, fixed_;
};

}  // namespace luab
