// Registry references to Lua values (functions, tables, anything) owned by small move-only RAII types.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/lua/LuaApi.h"

namespace luab {

class State;
class Value;

namespace detail {
// What references share with their state; outlives the state so late releases are safe.
struct StateCore : std::enable_shared_from_this<StateCore> {
  lua_State* L = nullptr;  // null once the state is closed
  int liveRefs = 0;
  int tracebackRef = LUA_NOREF;
  State* owner = nullptr;
};
// The core of a state made by luab::State; throws luab::Error for any other lua_State.
std::shared_ptr<StateCore> CoreOf(lua_State* L);
StateCore* TryCoreOf(lua_State* L);
void SetCore(lua_State* L, StateCore* core);
void AdjustLiveRefs(StateCore& core, int delta);
// After a failed protected call (message on top, handler below it): pops both and logs the message
// (or stores it in *error).
void FailCall(lua_State* L, std::string* error);
// Pushes the traceback handler and the referenced value on core.L. No room is reserved ahead: the
// interpreter grows its stack on every push. Inline with CallAbove, so a stored function called every
// frame costs little more than the interpreter's own protected call.
inline void BeginCall(const StateCore& core, int ref) {
  lua_rawgeti(core.L, LUA_REGISTRYINDEX, core.tracebackRef);
  lua_rawgeti(core.L, LUA_REGISTRYINDEX, ref);
}
// Calls the function pushed by BeginCall with the nargs arguments on top of it, the handler found
// from the top. On success the handler stays below the nresults results; on failure both are gone
// and the error is logged with its traceback (or stored in *error).
inline bool CallAbove(lua_State* L, int nargs, int nresults, std::string* error) {
  if (lua_pcall(L, nargs, nresults, -(nargs + 2)) == 0) return true;
  FailCall(L, error);
  return false;
}
// The same with the handler at index base; the caller pops the results with lua_settop(L, base - 1).
bool FinishCall(lua_State* L, int base, int nargs, int nresults, std::string* error);
}  // namespace detail

// Number of references of every state that are set right now (tests use it to find leaks).
int LiveReferenceCount();

// A reference to any Lua value. Set only while present, not released and its state is open.
class Ref {
 public:
  Ref() = default;
  // References the value at idx of L (any thread of a luab state); nil makes an unset reference.
  Ref(lua_State* L, int idx);
  Ref(Ref&& other) noexcept;
  Ref& operator=(Ref&& other) noexcept;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Release(); }

  bool IsSet() const { return ref_ != LUA_NOREF && core_ && core_->L; }
  explicit operator bool() const { return IsSet(); }
  // Drops the registry entry; later calls do nothing.
  void Release();
  // Pushes the value (nil when unset) on L, a thread of the same state; returns IsSet().
  bool Push(lua_State* L) const;
  // Lua type of the value, LUA_TNONE when unset.
  int Type() const;
  // The main thread of the state, nullptr when unset.
  lua_State* MainState() const { return IsSet() ? core_->L : nullptr; }
  // A second reference to the same value.
  Ref Clone() const;
  bool operator==(const Ref& other) const;  // same Lua value (raw equality)

 protected:
  std::shared_ptr<detail::StateCore> core_;
  int ref_ = LUA_NOREF;
};

// A reference to a Lua function.
class FunctionRef : public Ref {
 public:
  FunctionRef() = default;
  // idx must hold a function (luab::Error otherwise) or nil (unset).
  FunctionRef(lua_State* L, int idx);
  FunctionRef Clone() const;

  // Calls the function with args in a protected call; script errors are logged with their traceback.
  // False when not called (unset) or when the call failed.
  template <class... A>
  bool Call(A&&... args) const;
  // Calls and converts the first result; nullopt when not called, failed, or of the wrong type.
  template <class R, class... A>
  std::optional<R> Invoke(A&&... args) const;
  // Calls like Call but throws ScriptError (message with traceback) instead of logging, so a failure
  // inside a bound function reaches the calling script.
  template <class... A>
  bool CallChecked(A&&... args) const;
  // One-shot callbacks: calls once, then releases.
  template <class... A>
  bool CallOnce(A&&... args);
  // Any arguments and every result; nullopt when not called or failed. A script error is logged, or
  // stored in *error when given (so the caller can raise it further).
  std::optional<std::vector<Value>> CallValues(const std::vector<Value>& args, std::string* error = nullptr) const;
  // Whether the call returned a true value (Lua truth); false when not called or failed.
  template <class... A>
  bool CallTruth(A&&... args) const;
};

// A reference to a Lua table. Reads and writes are raw (no metamethods run).
class TableRef : public Ref {
 public:
  TableRef() = default;
  // idx must hold a table (luab::Error otherwise) or nil (unset).
  TableRef(lua_State* L, int idx);
  TableRef Clone() const;

  // The field converted to T; throws luab::Error when unset or of the wrong type
  // (use std::optional<T> for fields that may be missing).
  template <class T, class K>
  T Get(const K& key) const;
  template <class K, class V>
  void Set(const K& key, V&& value) const;
  template <class K>
  bool Has(const K& key) const;
  // Border of the array part (the # operator without metamethods); 0 when unset.
  int Length() const;
};

// A Lua value held by C++: nil, boolean, number, string, function, table or anything else by reference.
class Value {
 public:
  enum class Kind { Nil, Boolean, Number, String, Function, Table, Other };
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(FunctionRef f) : v_(std::move(f)) {}
  Value(TableRef t) : v_(std::move(t)) {}
  Value(Ref r) : v_(std::move(r)) {}
  // Copies hold references of their own.
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNil() const { return kind() == Kind::Nil; }
  bool AsBool() const { return kind() == Kind::Boolean && std::get<bool>(v_); }
  double AsNumber() const { return kind() == Kind::Number ? std::get<double>(v_) : 0.0; }
  const std::string& AsString() const;
  const FunctionRef* AsFunction() const { return std::get_if<FunctionRef>(&v_); }
  const TableRef* AsTable() const { return std::get_if<TableRef>(&v_); }
  const Ref* AsOther() const { return std::get_if<Ref>(&v_); }

  void Push(lua_State* L) const;
  static Value From(lua_State* L, int idx);

 private:
  std::variant<std::monostate, bool, double, std::string, FunctionRef, TableRef, Ref> v_;
};

}  // namespace luab

#include "platform/lua/Stack.h"
