// The template binder for script-facing classes: constructors, methods, properties, static members,
// overloads, base classes and enumerations, reachable by namespace path and by plain global name.
//
//   luab::Class<Util>(L, "AppFramework.Util")          // AppFramework.Util and the global Util
//       .Constructor<>()                               // Util.New()
//       .Static<&Util::GetTime>("GetTime")             // Util.GetTime()
//       .Method<&Util::Name>("Name")                   // u:Name()
//       .Method<&Pick1, &Pick2>("Pick")                // overloads by argument count and type
//       .Property<&Util::GetX, &Util::SetX>("X")       // u.X, u.X = 1
//       .Field<&Util::count>("count")
//       .StaticProperty<&Util::GetMode>("Mode")        // read-only Util.Mode
//       .StaticField<&Util::UserId>("UserId")          // Util.UserId, Util.UserId = "x"
//       .Constant("LuaTempDir", "LuaTemp/");
//   luab::Enum(L, "AppFramework.SDKType", {{"NONE", 1}, {"RK", 2}});
//
// A free function whose first parameter is the object (T&, const T&, T*, engine::Ptr<T>) binds as an
// instance method or property accessor. A function taking lua_State* and returning int returns its
// own result count. Each binding is its own lua_CFunction (no std::function, no allocation per call).
// Register a base class before the classes that derive from it.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/Box.h"
#include "platform/lua/Error.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Stack.h"

namespace luab {

class State;

// Constructor signature for Class::Constructors.
template <class... A>
struct Ctor {};

enum class Expose {
  PathAndName,  // at its namespace path and as a global of its plain name
  PathOnly,     // only at its namespace path
  None,         // nowhere (objects of the class are still pushed and used)
};

namespace detail {

// ---- function traits ----
template <class F>
struct Fn;
template <class R, class... A>
struct Fn<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  using Self = void;
  static constexpr bool kMember = false;
};
template <class R, class... A>
struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  using Self = C;
  static constexpr bool kMember = true;
};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) const> : Fn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...)> {};

template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
  using Class = C;
  using Type = V;
};

template <class A>
constexpr bool kIsLuaState = std::is_same_v<std::decay_t<A>, lua_State*>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct HandleOf {
  using type = void;
};
template <class T>
struct HandleOf<engine::Ptr<T>> {
  using type = T;
};
template <class T>
struct HandleOf<std::shared_ptr<T>> {
  using type = T;
};

template <class T>
concept BoundClass = requires { Stack<T>::kBoundClass; };

// Stack slot offset of each parameter (lua_State* takes none: -1).
template <class... A>
constexpr std::array<int, sizeof...(A)> SlotsOf() {
  std::array<int, sizeof...(A)> r{};
  int slot = 0, i = 0;
  ((r[i++] = kIsLuaState<A> ? -1 : slot++), ...);
  return r;
}
template <class... A>
constexpr int kSlotCount = (0 + ... + (kIsLuaState<A> ? 0 : 1));
// Number of trailing std::optional parameters, which may be left out.
template <class... A>
constexpr int TrailingOptional() {
  constexpr bool isState[] = {false, kIsLuaState<A>...};
  constexpr bool isOptional[] = {false, IsOptional<std::remove_cvref_t<A>>::value...};
  int n = 0;
  for (int i = static_cast<int>(sizeof...(A)); i > 0; --i) {
    if (isState[i]) continue;
    if (!isOptional[i]) break;
    ++n;
  }
  return n;
}

template <class A>
decltype(auto) GetArg(lua_State* L, int idx) {
  if constexpr (kIsLuaState<A>) return L;
  else return Stack<std::remove_cvref_t<A>>::Get(L, idx);
}

template <class A>
bool IsArg(lua_State* L, int idx, int top) {
  if constexpr (kIsLuaState<A>) return true;
  else if (idx > top) return IsOptional<std::remove_cvref_t<A>>::value;
  else return Stack<std::remove_cvref_t<A>>::Is(L, idx);
}

template <class R, class V>
int PushResult(lua_State* L, V&& v) {
  using D = std::remove_cvref_t<R>;
  if constexpr (BoundClass<D> && std::is_lvalue_reference_v<R>) {
    if constexpr (std::is_copy_constructible_v<D> && !std::is_base_of_v<engine::Object, D>) return Stack<D>::Push(L, v);
    else return Stack<D*>::Push(L, &v);
  } else {
    return Stack<D>::Push(L, std::forward<V>(v));
  }
}

template <class R, class... A>
constexpr bool kRaw = std::is_same_v<R, int> && (false || ... || kIsLuaState<A>);

// The object at index 1 for a method (checked: right class, not destroyed).
template <class P>
decltype(auto) SelfArg(lua_State* L) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_pointer_v<D>) {
    using C = std::remove_cv_t<std::remove_pointer_t<D>>;
    return static_cast<D>(CheckObject(L, 1, InfoOf<C>(), false));
  } else if constexpr (!std::is_void_v<typename HandleOf<D>::type>) {
    CheckObject(L, 1, InfoOf<typename HandleOf<D>::type>(), false);
    return Stack<D>::Get(L, 1);
  } else {
    return *static_cast<D*>(CheckObject(L, 1, InfoOf<D>(), false));
  }
}

template <class Args>
struct Invoker;
template <class... A>
struct Invoker<std::tuple<A...>> {
  static constexpr auto kSlots = SlotsOf<A...>();
  static constexpr int kMax = kSlotCount<A...>;
  static constexpr int kMin = kMax - TrailingOptional<A...>();

  template <auto F, int ArgBase, class... S>
  static int CallFree(lua_State* L, S&&... self) {
    return Apply<F, ArgBase>(L, std::index_sequence_for<A...>{}, std::forward<S>(self)...);
  }
  template <auto F, int ArgBase, std::size_t... I, class... S>
  static int Apply(lua_State* L, std::index_sequence<I...>, S&&... self) {
    using R = typename Fn<decltype(F)>::Ret;
    if constexpr (kRaw<R, A...>) {
      return std::invoke(F, std::forward<S>(self)..., GetArg<A>(L, ArgBase + kSlots[I])...);
    } else if constexpr (std::is_void_v<R>) {
      std::invoke(F, std::forward<S>(self)..., GetArg<A>(L, ArgBase + kSlots[I])...);
      return 0;
    } else {
      return PushResult<R>(L, std::invoke(F, std::forward<S>(self)..., GetArg<A>(L, ArgBase + kSlots[I])...));
    }
  }
  template <int ArgBase, std::size_t... I>
  static bool MatchAll(lua_State* L, int top, std::index_sequence<I...>) {
    (void)L;
    int argc = top - ArgBase + 1;
    if (argc < kMin || argc > kMax) return false;
    return (true && ... && IsArg<A>(L, ArgBase + kSlots[I], top));
  }
  template <int ArgBase>
  static bool Match(lua_State* L, int top) {
    return MatchAll<ArgBase>(L, top, std::index_sequence_for<A...>{});
  }
};

template <class Args>
struct SplitSelf;
template <class P0, class... A>
struct SplitSelf<std::tuple<P0, A...>> {
  using Self = P0;
  using Rest = std::tuple<A...>;
};

template <class P>
const ClassInfo& SelfInfo() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_pointer_v<D>) return InfoOf<std::remove_cv_t<std::remove_pointer_t<D>>>();
  else if constexpr (!std::is_void_v<typename HandleOf<D>::type>) return InfoOf<typename HandleOf<D>::type>();
  else return InfoOf<D>();
}

// Calls F with its arguments from ArgBase on; a method's object is at index 1.
template <auto F, int ArgBase, bool Method>
int Call(lua_State* L) {
  using T = Fn<decltype(F)>;
  if constexpr (T::kMember) {
    auto* self = static_cast<typename T::Self*>(CheckObject(L, 1, InfoOf<typename T::Self>(), false));
    return Invoker<typename T::Args>::template CallFree<F, ArgBase>(L, self);
  } else if constexpr (Method) {
    using Split = SplitSelf<typename T::Args>;
    return Invoker<typename Split::Rest>::template CallFree<F, ArgBase>(L, SelfArg<typename Split::Self>(L));
  } else {
    return Invoker<typename T::Args>::template CallFree<F, ArgBase>(L);
  }
}

template <auto F, int ArgBase, bool Method>
bool Matches(lua_State* L, int top) {
  using T = Fn<decltype(F)>;
  if constexpr (T::kMember) {
    return IsObject(L, 1, InfoOf<typename T::Self>()) &&
           Invoker<typename T::Args>::template Match<ArgBase>(L, top);
  } else if constexpr (Method) {
    using Split = SplitSelf<typename T::Args>;
    return IsObject(L, 1, SelfInfo<typename Split::Self>()) &&
           Invoker<typename Split::Rest>::template Match<ArgBase>(L, top);
  } else {
    return Invoker<typename T::Args>::template Match<ArgBase>(L, top);
  }
}

template <auto F, int ArgBase, bool Method>
int Thunk(lua_State* L) {
  return Protect(L, [L] { return Call<F, ArgBase, Method>(L); });
}

[[noreturn]] void ThrowNoOverload(lua_State* L, int firstArg);
// A bad value assigned to a property (key at index 2): "bad value for property 'X' (...)".
[[noreturn]] void ThrowBadPropertyValue(lua_State* L, const ArgError& e);

// A property setter: the stack is (object or class table, key, value).
template <class Body>
int SetProperty(lua_State* L, Body&& body) {
  return Protect(L, [L, &body] {
    try {
      return body();
    } catch (const ArgError& e) {
      ThrowBadPropertyValue(L, e);
    }
  });
}
template <auto F, bool Method>
int SetterThunk(lua_State* L) {
  return SetProperty(L, [L] { return Call<F, 3, Method>(L); });
}

template <bool Method, auto... Fs>
int OverloadThunk(lua_State* L) {
  return Protect(L, [L] {
    constexpr int base = Method ? 2 : 1;
    int top = lua_gettop(L);
    int results = -1;
    (void)((Matches<Fs, base, Method>(L, top) && ((results = Call<Fs, base, Method>(L)), true)) || ...);
    if (results < 0) ThrowNoOverload(L, 1);
    return results;
  });
}

// ---- constructors ----
template <class T, class Sig>
struct CtorOf;
template <class T, class... A>
struct CtorOf<T, Ctor<A...>> {
  using Inv = Invoker<std::tuple<A...>>;
  static int Make(lua_State* L) { return MakeAt(L, std::index_sequence_for<A...>{}); }
  template <std::size_t... I>
  static int MakeAt(lua_State* L, std::index_sequence<I...>) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      auto obj = std::make_shared<T>(GetArg<A>(L, 1 + Inv::kSlots[I])...);
      return Stack<std::shared_ptr<T>>::Push(L, obj);
    } else {
      // Left-out trailing arguments become nils, so the box pushed next is never read as one.
      if (lua_gettop(L) < Inv::kMax) lua_settop(L, Inv::kMax);
      void* mem = NewValueBox(L, &InfoOf<T>(), sizeof(T), alignof(T), typeid(T));
      T* obj = new (mem) T(GetArg<A>(L, 1 + Inv::kSlots[I])...);
      FinishValueBox(L, obj, [](void* p) { static_cast<T*>(p)->~T(); });
      return 1;
    }
  }
  static bool Match(lua_State* L, int top) { return Inv::template Match<1>(L, top); }
};

template <class T, class... Sigs>
int NewThunk(lua_State* L) {
  return Protect(L, [L] {
    if constexpr (sizeof...(Sigs) == 1) {
      return (CtorOf<T, Sigs>::Make(L), ...);
    } else {
      int top = lua_gettop(L);
      int results = -1;
      (void)((CtorOf<T, Sigs>::Match(L, top) && ((results = CtorOf<T, Sigs>::Make(L)), true)) || ...);
      if (results < 0) ThrowNoOverload(L, 1);
      return results;
    }
  });
}

// ---- fields ----
template <auto M>
int FieldGet(lua_State* L) {
  return Protect(L, [L] {
    using C = typename MemberOf<decltype(M)>::Class;
    using V = typename MemberOf<decltype(M)>::Type;
    auto* self = static_cast<C*>(CheckObject(L, 1, InfoOf<C>(), false));
    return PushResult<V&>(L, self->*M);
  });
}
template <auto M>
int FieldSet(lua_State* L) {
  return SetProperty(L, [L] {
    using C = typename MemberOf<decltype(M)>::Class;
    using V = typename MemberOf<decltype(M)>::Type;
    auto* self = static_cast<C*>(CheckObject(L, 1, InfoOf<C>(), false));
    self->*M = GetArg<V>(L, 3);
    return 0;
  });
}
template <auto P>
int StaticFieldGet(lua_State* L) {
  return Protect(L, [L] { return PushResult<decltype(*P)>(L, *P); });
}
template <auto P>
int StaticFieldSet(lua_State* L) {
  return SetProperty(L, [L] {
    using V = std::remove_cvref_t<decltype(*P)>;
    *P = GetArg<V>(L, 3);
    return 0;
  });
}

// ---- registration (Binder.cpp) ----
enum class Member { Method, Getter, Setter, Static, StaticGetter, StaticSetter };
void RegisterClass(lua_State* L, ClassInfo& info, const std::type_info& type, std::string_view path, Expose expose);
void AddMember(lua_State* L, const ClassInfo& info, Member kind, const char* name, lua_CFunction f);
// The value on top of the stack becomes a read-only static member; pops it.
void AddConstant(lua_State* L, const ClassInfo& info, const char* name);
void Inherit(lua_State* L, ClassInfo& info, ClassInfo& base, void* (*up)(void*));
// Places the value on top of the stack at path (and as a global of its last name); pops it.
void Place(lua_State* L, std::string_view path, Expose expose);

}  // namespace detail

lua_State* LuaOf(State& state);

template <class T>
class Class {
 public:
  Class(lua_State* L, std::string_view path, Expose expose = Expose::PathAndName) : L_(L) {
    detail::RegisterClass(L, InfoOf<T>(), typeid(T), path, expose);
  }
  Class(State& state, std::string_view path, Expose expose = Expose::PathAndName)
      : Class(LuaOf(state), path, expose) {}

  // Methods, properties and static members of B become members of T (B registered first).
  template <class B>
  Class& Base() {
    static_assert(std::is_base_of_v<B, T>, "not a base class");
    detail::Inherit(L_, InfoOf<T>(), InfoOf<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
    return *this;
  }
  // T.New(...): several signatures are told apart by argument count and type.
  template <class... Sigs>
  Class& Constructors() {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::Static, "New", &detail::NewThunk<T, Sigs...>);
    return *this;
  }
  template <class... A>
  Class& Constructor() {
    return Constructors<Ctor<A...>>();
  }
  template <auto... Fs>
  Class& Method(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::Method, name, Pick<true, Fs...>());
    return *this;
  }
  template <auto... Fs>
  Class& Static(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::Static, name, Pick<false, Fs...>());
    return *this;
  }
  template <auto G, auto S = nullptr>
  Class& Property(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::Getter, name, &detail::Thunk<G, 2, true>);
    if constexpr (!std::is_null_pointer_v<decltype(S)>)
      detail::AddMember(L_, InfoOf<T>(), detail::Member::Setter, name, &detail::SetterThunk<S, true>);
    return *this;
  }
  template <auto M>
  Class& Field(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::Getter, name, &detail::FieldGet<M>);
    if constexpr (!std::is_const_v<typename detail::MemberOf<decltype(M)>::Type>)
      detail::AddMember(L_, InfoOf<T>(), detail::Member::Setter, name, &detail::FieldSet<M>);
    return *this;
  }
  template <auto G, auto S = nullptr>
  Class& StaticProperty(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::StaticGetter, name, &detail::Thunk<G, 1, false>);
    if constexpr (!std::is_null_pointer_v<decltype(S)>)
      detail::AddMember(L_, InfoOf<T>(), detail::Member::StaticSetter, name, &detail::SetterThunk<S, false>);
    return *this;
  }
  // P points at a static variable.
  template <auto P>
  Class& StaticField(const char* name) {
    detail::AddMember(L_, InfoOf<T>(), detail::Member::StaticGetter, name, &detail::StaticFieldGet<P>);
    if constexpr (!std::is_const_v<std::remove_reference_t<decltype(*P)>>)
      detail::AddMember(L_, InfoOf<T>(), detail::Member::StaticSetter, name, &detail::StaticFieldSet<P>);
    return *this;
  }
  template <class V>
  Class& Constant(const char* name, const V& value) {
    luab::Push(L_, value);
    detail::AddConstant(L_, InfoOf<T>(), name);
    return *this;
  }

 private:
  template <bool M, auto... Fs>
  static lua_CFunction Pick() {
    if constexpr (sizeof...(Fs) == 1) return (&detail::Thunk<Fs, M ? 2 : 1, M>, ...);
    else return &detail::OverloadThunk<M, Fs...>;
  }
  lua_State* L_;
};

// An enumeration: a table of numbers at path (and a global of its plain name).
void Enum(lua_State* L, std::string_view path, std::initializer_list<std::pair<const char*, double>> values,
          Expose expose = Expose::PathAndName);
void Enum(State& state, std::string_view path, std::initializer_list<std::pair<const char*, double>> values,
          Expose expose = Expose::PathAndName);

}  // namespace luab
