// Registry references: creation, release, the live count, and the protected call they share.
#include "platform/lua/Reference.h"

#include <atomic>

#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "platform/lua/State.h"

namespace luab {
namespace {
// Keeps Lua values reachable from C++ by storing them in registry slots, each owned by one Ref
// together with a share of its StateCore. FunctionRef and TableRef add a type check on top of Ref,
// and Value wraps these or plain data to carry arguments and results through CallValues. Every
// slot taken or released goes through AdjustLiveRefs. Work on a reference uses core_->L, and a
// null L there marks a state that is closing.
std::atomic<int> g_liveRefs{0};
// Only the address matters: it is a registry key that no other code can pick by accident.
char kCoreKey;
}  // namespace

int LiveReferenceCount() { return g_liveRefs.load(); }

namespace detail {

// Returns null for a state without a core, since the lookup then yields nil. Coroutines find the
// same core because they share the registry.
StateCore* TryCoreOf(lua_State* L) {
  lua_pushlightuserdata(L, &kCoreKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return core;
}

std::shared_ptr<StateCore> CoreOf(lua_State* L) {
  StateCore* core = TryCoreOf(L);
  if (!core) throw Error("not an interpreter state of the binding layer");
  // The registry holds a bare pointer, so the core must already be owned by a shared_ptr when this
  // runs.
  return core->shared_from_this();
}

void SetCore(lua_State* L, StateCore* core) {
  lua_pushlightuserdata(L, &kCoreKey);
  lua_pushlightuserdata(L, core);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void AdjustLiveRefs(StateCore& core, int delta) {
  core.liveRefs += delta;
  g_liveRefs += delta;
}

// Expects the message on top with the error handler below it and pops both. The text is copied
// first, as Lua may free the string once it is popped. An error value that is neither string nor
// number has no text and gets the fallback.
void FailCall(lua_State* L, std::string* error) {
  const char* msg = lua_tostring(L, -1);
  std::string text = msg ? msg : "script error (no message)";
  lua_pop(L, 2);
  if (error) *error = std::move(text);
  else engine::Log::Error(text);
}

// base is the index of the error handler, with the function and its nargs arguments above it. On
// success the handler stays at base and the results start at base + 1, for the caller to remove;
// on failure FailCall has removed everything from base up.
bool FinishCall(lua_State* L, int base, int nargs, int nresults, std::string* error) {
  if (lua_pcall(L, nargs, nresults, base) == 0) return true;
  FailCall(L, error);
  return false;
}

}  // namespace detail

Ref::Ref(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  auto core = detail::CoreOf(L);
  if (!core->L) return;  // closing
  // luaL_ref pops what it stores, so it gets a copy and the caller's stack stays unchanged.
  lua_pushvalue(L, idx);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  core_ = std::move(core);
  detail::AdjustLiveRefs(*core_, +1);
}

// The slot changes owner, so the live count stays the same; resetting other.ref_ keeps the source
// from releasing it.
Ref::Ref(Ref&& other) noexcept : core_(std::move(other.core_)), ref_(other.ref_) { other.ref_ = LUA_NOREF; }

Ref& Ref::operator=(Ref&& other) noexcept {
  // Without this test a self-move would release the very slot it is meant to keep.
  if (this != &other) {
    Release();
    core_ = std::move(other.core_);
    ref_ = other.ref_;
    other.ref_ = LUA_NOREF;
  }
  return *this;
}

void Ref::Release() {
  // Skips the registry once core_->L is null. Clearing ref_ afterwards makes a second Release do
  // nothing.
  if (ref_ != LUA_NOREF && core_ && core_->L) {
    luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
    detail::AdjustLiveRefs(*core_, -1);
  }
  ref_ = LUA_NOREF;
  core_.reset();
}

// Pushes exactly one value in either case, so callers can pop one without looking at the result.
bool Ref::Push(lua_State* L) const {
  if (!IsSet()) {
    lua_pushnil(L);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

int Ref::Type() const {
  if (!IsSet()) return LUA_TNONE;
  Push(core_->L);
  int t = lua_type(core_->L, -1);
  lua_pop(core_->L, 1);
  return t;
}

// Takes a second slot for the same Lua object, so both references can be released independently.
Ref Ref::Clone() const {
  if (!IsSet()) return Ref();
  Push(core_->L);
  Ref r(core_->L, -1);
  lua_pop(core_->L, 1);
  return r;
}

bool Ref::operator==(const Ref& other) const {
  // Two unset references are equal; a set and an unset one are not.
  if (!IsSet() || !other.IsSet()) return !IsSet() && !other.IsSet();
  if (core_ != other.core_) return false;
  lua_State* L = core_->L;
  Push(L);
  other.Push(L);
  // Compares identity without calling __eq, so a clone equals its source although their slot
  // numbers differ.
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

FunctionRef::FunctionRef(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  // Tables with a __call metamethod are refused too; nil was already accepted above as an unset
  // reference.
  if (!lua_isfunction(L, idx)) throw Error(std::string("function expected, got ") + luaL_typename(L, idx));
  static_cast<Ref&>(*this) = Ref(L, idx);
}

FunctionRef FunctionRef::Clone() const {
  FunctionRef f;
  static_cast<Ref&>(f) = Ref::Clone();
  return f;
}

// An empty vector means the call succeeded without results; nullopt means it failed or the
// reference is unset, and in the unset case *error is not written.
std::optional<std::vector<Value>> FunctionRef::CallValues(const std::vector<Value>& args, std::string* error) const {
  if (!IsSet()) return std::nullopt;
  lua_State* L = core_->L;
  detail::BeginCall(*core_, ref_);
  // The handler sits just below the function. With the handler at 5, the function at 6 and two
  // results, the results land at 6 and 7, and top - base = 7 - 5 = 2.
  const int base = lua_gettop(L) - 1;
  for (const auto& a : args) a.Push(L);
  if (!detail::FinishCall(L, base, static_cast<int>(args.size()), LUA_MULTRET, error)) return std::nullopt;
  std::vector<Value> out;
  int top = lua_gettop(L);
  out.reserve(top - base);
  for (int i = base + 1; i <= top; ++i) out.push_back(Value::From(L, i));
  // Drops the results and the handler together, after the loop has turned every result into a
  // Value of its own.
  lua_settop(L, base - 1);
  return out;
}

TableRef::TableRef(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  if (!lua_istable(L, idx)) throw Error(std::string("table expected, got ") + luaL_typename(L, idx));
  static_cast<Ref&>(*this) = Ref(L, idx);
}

TableRef TableRef::Clone() const {
  TableRef t;
  static_cast<Ref&>(t) = Ref::Clone();
  return t;
}

int TableRef::Length() const {
  if (!IsSet()) return 0;
  Push(core_->L);
  int n = static_cast<int>(lua_objlen(core_->L, -1));
  lua_pop(core_->L, 1);
  return n;
}

// Does not convert: a Value holding a number gives the empty string.
const std::string& Value::AsString() const {
  static const std::string empty;
  const auto* s = std::get_if<std::string>(&v_);
  return s ? *s : empty;
}

Value::Value(const Value& other) { *this = other; }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // References can be moved but not copied, so the variant can't be assigned whole; the three
  // reference kinds are cloned into slots of their own.
  switch (other.kind()) {
    case Kind::Function: v_ = std::get<FunctionRef>(other.v_).Clone(); break;
    case Kind::Table: v_ = std::get<TableRef>(other.v_).Clone(); break;
    case Kind::Other: v_ = std::get<Ref>(other.v_).Clone(); break;
    case Kind::Nil: v_ = std::monostate{}; break;
    case Kind::Boolean: v_ = std::get<bool>(other.v_); break;
    case Kind::Number: v_ = std::get<double>(other.v_); break;
    case Kind::String: v_ = std::get<std::string>(other.v_); break;
  }
  return *this;
}

// Pushes one value for every kind, which CallValues relies on when it passes args.size() as the
// argument count.
void Value::Push(lua_State* L) const {
  switch (kind()) {
    case Kind::Nil: lua_pushnil(L); break;
    case Kind::Boolean: lua_pushboolean(L, std::get<bool>(v_)); break;
    case Kind::Number: lua_pushnumber(L, std::get<double>(v_)); break;
    case Kind::String: {
      const auto& s = std::get<std::string>(v_);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case Kind::Function: std::get<FunctionRef>(v_).Push(L); break;
    case Kind::Table: std::get<TableRef>(v_).Push(L); break;
    case Kind::Other: std::get<Ref>(v_).Push(L); break;
  }
}

Value Value::From(lua_State* L, int idx) {
  // Switching on the actual type keeps the string "12" a string, and lua_tolstring never meets a
  // number, which it would convert in place on the stack.
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return Value();
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, idx)));
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, idx, &len);
      return Value(std::string(s, len));
    }
    case LUA_TFUNCTION: return Value(FunctionRef(L, idx));
    case LUA_TTABLE: return Value(TableRef(L, idx));
    // Userdata and coroutines end up here, held as a plain Ref.
    default: return Value(Ref(L, idx));
  }
}

}  // namespace luab
