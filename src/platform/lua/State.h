// The interpreter state: standard libraries, the script reader hook, protected calls with a traceback.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"

namespace luab {

// The per-frame events raised by the looper, defined by the start-up script.
enum class Beat { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

class State {
 public:
  // Opens LuaJIT's standard libraries, bit among them (game scripts rely on it everywhere), but not
  // ffi, and routes script loading (require, dofile, loadfile) through the installed ScriptReader.
  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Closes the interpreter; every reference becomes unset. A second call does nothing.
  void Close();
  bool IsOpen() const { return core_->L != nullptr; }
  lua_State* L() const { return core_->L; }
  static State* From(lua_State* L);

  // Runs the binding layer's start-up script (the UpdateBeat, LateUpdateBeat and FixedUpdateBeat
  // events). Once per state; false when it failed.
  bool Start();
  bool Started() const { return started_; }
  // The function that raises a per-frame event (unset before Start).
  const FunctionRef& BeatRaiser(Beat beat) const { return beats_[static_cast<int>(beat)]; }

  // Runs a chunk; script errors are logged with their traceback. False on any error.
  bool DoString(std::string_view code, const std::string& chunkName = "=(string)");
  // Reads a script file through the installed reader ("main" and "main.lua" name the same file) and runs it.
  bool DoFile(const std::string& fileName);

  // Protected call of the function that lies below nargs arguments at the top of the stack.
  // Script errors are logged with their traceback (or stored in *error); the function and its
  // arguments are replaced by nresults results on success, removed on failure.
  bool PCall(int nargs, int nresults, std::string* error = nullptr);

  // The function at a dotted global name ("Main", "Game.OnLogin"); a missing one is logged as an error.
  FunctionRef GetFunction(const std::string& name) const;
  // The table at a dotted global name; unset when missing.
  TableRef GetTable(const std::string& name) const;
  TableRef NewTable() const;
  // Full garbage collection.
  void Collect();
  // Text form for the log.
  std::string ToString() const;

  const std::shared_ptr<detail::StateCore>& core() const { return core_; }

 private:
  bool Lookup(const std::string& name) const;  // pushes the value at a dotted name (or nil)

  std::shared_ptr<detail::StateCore> core_;
  FunctionRef beats_[3];
  bool started_ = false;
};

}  // namespace luab
