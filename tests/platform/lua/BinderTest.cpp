// Tests of the template binder: members, properties, overloads, inheritance, enumerations, handles.
#include <gtest/gtest.h>

#include "LuaTestUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Binder.h"

namespace {

// This type is bound with every kind of member: overloaded constructors, methods, a property made
// of a getter and a setter, and a plain field. Add, Get and Set share value, so a script can write
// through one route and check through another.
struct Counter {
  Counter() = default;
  explicit Counter(int start) : value(start) {}
  Counter(const std::string& label, int start) : value(start), name(label) {}
  int value = 0;
  std::string name = "counter";
  int Add(int n) { return value += n; }
  int Get() const { return value; }
  void Set(int v) { value = v; }
  static int Twice(int n) { return 2 * n; }
};

// Kind is virtual and Describe is not. Describe called on a Square must therefore still say
// "square", which shows that the object arrives as itself and not as a sliced base. Being
// polymorphic also lets its dynamic type be found from a Shape pointer.
struct Shape {
  virtual ~Shape() = default;
  virtual std::string Kind() const { return "shape"; }
  std::string Describe() const { return "I am a " + Kind(); }
  int sides = 0;
};
struct Square : Shape {
  std::string Kind() const override { return "square"; }
  double Area() const { return side * side; }
  // The default side of 2 gives an area of 4, which the borrowed object in the base class test
  // relies on.
  double side = 2;
};

// All members are static, so this class is bound as a table of values with no constructor, and C++
// and scripts work on the same storage.
struct Settings {
  static std::string UserId;
  static int Mode() { return mode; }
  static int mode;
};
std::string Settings::UserId = "";
int Settings::mode = 3;

// The Pick functions tag their result with their own kind, so the returned text tells which
// overload ran.
std::string Pick(int n) { return "int:" + std::to_string(n); }
// The factor of ten keeps the first decimal visible after the cast: 2.5 gives "double:25", where a
// value cut to 2 would give "double:20".
std::string PickD(double d) { return "double:" + std::to_string(static_cast<int>(d * 10)); }
std::string PickS(const std::string& s) { return "string:" + s; }
std::string PickTwo(const std::string& s, int n) { return "two:" + s + std::to_string(n); }
int Throws(int) { throw std::runtime_error("boom in C++"); }
std::string Echo(const std::string& s) { return s; }
// An absent value passes through in both directions: a missing argument arrives as nullopt, and
// the nullopt returned reaches the script as nil.
std::optional<int> MaybeLen(std::optional<std::string> s) {
  if (!s) return std::nullopt;
  return static_cast<int>(s->size());
}
std::vector<int> Doubled(const std::vector<int>& v) {
  std::vector<int> out;
  for (int x : v) out.push_back(2 * x);
  return out;
}
// A tuple becomes several Lua results, not one table.
std::tuple<int, std::string> Pair() { return {7, "seven"}; }
// A function with this signature gets the Lua stack itself. It pushes the number of arguments it
// found and returns 1, the count of results it left on the stack.
int Raw(lua_State* L) {
  lua_pushinteger(L, lua_gettop(L));
  return 1;
}
// A free function whose first parameter is the object can be bound as if it were a member. This
// one serves both as the method Label and as a property without a setter.
std::string LabelOf(const Counter& c) { return "#" + c.name; }
void Rename(Counter& c, const std::string& n) { c.name = n; }
// The body changes nothing, so a 2.9 that comes back as 2 was cut while the argument was
// converted.
int Truncate(int n) { return n; }
bool IsSet(luab::FunctionRef f) { return f.IsSet(); }
// This type is deliberately left out of the registrations in SetUp; returning a pointer to it must
// raise an error that names it.
struct Unbound {
  int x = 0;
};
Unbound* MakeUnbound() {
  // The object is static so that the returned pointer stays valid after the call.
  static Unbound u;
  return &u;
}

// NameOf takes a handle, which can be empty, and so it runs even for a destroyed object. GoName
// takes a reference, so the binder must have a live object before it can make the call.
std::string NameOf(const engine::Ptr<engine::GameObject>& go) { return go ? go->name() : "<destroyed>"; }
std::string GoName(engine::GameObject& go) { return go.name(); }
bool Alive(engine::Ptr<engine::GameObject> go) { return static_cast<bool>(go); }

class BinderTest : public luab_test::LuaTest {
 protected:
  void SetUp() override {
    // Names with dots are namespace paths. The class is then reachable both as
    // AppFramework.Counter and by its last part, Counter, which most scripts below use.
    luab::Class<Counter>(lua_, "AppFramework.Counter")
        .Constructors<luab::Ctor<>, luab::Ctor<int>, luab::Ctor<const std::string&, int>>()
        .Method<&Counter::Add>("Add")
        .Method<&LabelOf>("Label")
        .Method<&Rename>("Rename")
        .Property<&Counter::Get, &Counter::Set>("Value")
        .Property<&LabelOf>("ReadOnlyLabel")
        .Field<&Counter::name>("name")
        .Static<&Counter::Twice>("Twice")
        .Static<&Pick, &PickS, &PickTwo>("Pick")
        .Static<&PickS, &PickD>("PickNum")
        .Static<&Throws>("Throws")
        .Static<&Echo>("Echo")
        .Static<&MaybeLen>("MaybeLen")
        .Static<&Doubled>("Doubled")
        .Static<&Pair>("Pair")
        .Static<&Raw>("Raw")
        .Static<&Truncate>("Truncate")
        .Static<&IsSet>("IsSet")
        .Static<&MakeUnbound>("MakeUnbound");
    luab::Class<Shape>(lua_, "Geo.Shape").Constructor<>().Method<&Shape::Describe>("Describe").Field<&Shape::sides>("sides");
    luab::Class<Square>(lua_, "Geo.Square")
        .Base<Shape>()
        .Constructor<>()
        .Method<&Square::Area>("Area")
        .Field<&Square::side>("side");
    // Three ways to bind a static value: a field that can be read and written, a property with
    // only a getter, and a constant fixed at registration.
    luab::Class<Settings>(lua_, "AppFramework.AppConst")
        .StaticField<&Settings::UserId>("UserId")
        .StaticProperty<&Settings::Mode>("Mode")
        .Constant("LuaTempDir", "LuaTemp/");
    luab::Enum(lua_, "AppFramework.SDKType", {{"NONE", 1}, {"RK", 2}, {"HWai", 3}});
  }
};

TEST_F(BinderTest, StaticAndInstanceMethods) {
  // Add returns the new total, so the calls on the same object give 5 + 3 = 8 and then 8 + 2 = 10.
  Run("c = Counter.New(5); r1 = c:Add(3); r2 = c:Add(2); t = Counter.Twice(21)");
  EXPECT_EQ(Eval("r1"), "8");
  EXPECT_EQ(Eval("r2"), "10");
  EXPECT_EQ(Eval("t"), "42");
  EXPECT_EQ(Eval("c:Label()"), "#counter");
  Run("c:Rename('hero')");
  EXPECT_EQ(Eval("c.name"), "hero");
  // an instance method reached through the class table
  EXPECT_EQ(Eval("Counter.Add(c, 1)"), "11");
}

TEST_F(BinderTest, ConstructorsByArgumentCountAndType) {
  EXPECT_EQ(Eval("Counter.New().Value"), "0");
  EXPECT_EQ(Eval("Counter.New(4).Value"), "4");
  EXPECT_EQ(Eval("Counter.New('x', 9).name .. Counter.New('x', 9).Value"), "x9");
  // One argument leaves only the int constructor by count, and a table doesn't fit it, so the
  // error lists the types that were given.
  EXPECT_NE(ErrorOf("Counter.New({})").find("no overload of 'New' takes (table)"), std::string::npos);
}

TEST_F(BinderTest, PropertiesAndFields) {
  Run("c = Counter.New(1); c.Value = 12; c.name = 'n'");
  EXPECT_EQ(Eval("c.Value"), "12");
  // Adding 0 reads the value through a C++ method, which proves the property setter changed the
  // object and not a copy in the script.
  EXPECT_EQ(Eval("c:Add(0)"), "12");
  EXPECT_EQ(Eval("c.ReadOnlyLabel"), "#n");
  EXPECT_NE(ErrorOf("c.ReadOnlyLabel = 'x'").find("property 'ReadOnlyLabel' of Counter is read-only"), std::string::npos);
  EXPECT_NE(ErrorOf("c.Missing = 1").find("Counter has no property 'Missing'"), std::string::npos);
  // Reading an unknown member gives nil as with a Lua table, while writing one raises an error.
  EXPECT_EQ(Eval("c.Missing"), "nil");
  EXPECT_NE(ErrorOf("c.Value = 'text'").find("bad value for property 'Value' (number expected, got string)"),
            std::string::npos);
  EXPECT_NE(ErrorOf("c.name = {}").find("bad value for property 'name' (string expected, got table)"), std::string::npos);
}

TEST_F(BinderTest, StaticFieldsPropertiesAndConstants) {
  Run("AppConst.UserId = 'u42'");
  EXPECT_EQ(Settings::UserId, "u42");
  // The field is changed from C++ after the script wrote it. The next read must see the new text,
  // so no copy may be cached on the script side.
  Settings::UserId = "from C++";
  EXPECT_EQ(Eval("AppConst.UserId"), "from C++");
  EXPECT_EQ(Eval("AppConst.Mode"), "3");
  Settings::mode = 5;  // read on every access
  EXPECT_EQ(Eval("AppConst.Mode"), "5");
  EXPECT_EQ(Eval("AppConst.LuaTempDir"), "LuaTemp/");
  EXPECT_NE(ErrorOf("AppConst.UserId = true").find("bad value for property 'UserId' (string expected, got boolean)"),
            std::string::npos);
  EXPECT_NE(ErrorOf("AppConst.Mode = 1").find("property 'Mode' of AppConst is read-only"), std::string::npos);
  EXPECT_NE(ErrorOf("AppConst.LuaTempDir = 'x'").find("read-only"), std::string::npos);
  // scripts may still add their own members to a class table
  Run("AppConst.Extra = 1");
  EXPECT_EQ(Eval("AppConst.Extra"), "1");
}

TEST_F(BinderTest, OverloadsByCountAndType) {
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"Counter.Pick(3)", "int:3"},
      {"Counter.Pick('a')", "string:a"},
      {"Counter.Pick('a', 2)", "two:a2"},
      {"Counter.PickNum(2.5)", "double:25"},
      {"Counter.PickNum('s')", "string:s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  // The two candidates with one parameter take an int and a string, and a boolean fits neither.
  EXPECT_NE(ErrorOf("Counter.Pick(true)").find("no overload of 'Pick' takes (boolean)"), std::string::npos);
  // Choosing among overloads is stricter than converting for a lone function. Truncate accepts 2.9
  // and Echo accepts 12, yet here 2.5 is neither cut to fit the int overload nor turned into text
  // for the string one.
  EXPECT_NE(ErrorOf("Counter.Pick(2.5)").find("no overload of 'Pick' takes (number)"), std::string::npos);
}

TEST_F(BinderTest, BaseClassesAndDynamicType) {
  Run("s = Square.New(); s.sides = 4; s.side = 3");
  // Describe is registered on Shape only. The script finds it through the Base link, and the
  // virtual Kind then answers for the Square.
  EXPECT_EQ(Eval("s:Describe()"), "I am a square");
  EXPECT_EQ(Eval("s:Area()"), "9");
  EXPECT_EQ(Eval("s.sides"), "4");
  // a base method rejects an unrelated object
  EXPECT_NE(ErrorOf("Shape.Describe(Counter.New())").find("Shape expected, got Counter"), std::string::npos);
  // a Shape* that points at a Square reaches the script as a Square
  Square sq;
  lua_State* L = lua_.L();
  // The cast hides the Square from the static type, so only a lookup of the dynamic type can offer
  // Area to the script.
  luab::Push(L, static_cast<Shape*>(&sq));
  lua_setglobal(L, "borrowed");
  EXPECT_EQ(Eval("borrowed:Area()"), "4");
  EXPECT_EQ(Eval("borrowed == borrowed"), "true");
  // The script lets go of an object that lives on the C++ stack. Collecting it must not delete sq,
  // since a pushed raw pointer is only borrowed.
  Run("borrowed = nil");
  lua_.Collect();
}

TEST_F(BinderTest, EnumerationsAndNamespacePaths) {
  EXPECT_EQ(Eval("AppFramework.SDKType.RK"), "2");
  EXPECT_EQ(Eval("SDKType.HWai"), "3");
  // Both names must lead to the same table, not to two equal ones, or members added by a script
  // through one name would be missing under the other.
  EXPECT_EQ(Eval("AppFramework.SDKType == SDKType"), "true");
  EXPECT_EQ(Eval("AppFramework.Counter == Counter"), "true");
  EXPECT_EQ(Eval("Geo.Square == Square"), "true");
  EXPECT_EQ(Eval("type(AppFramework.AppConst)"), "table");
}

TEST_F(BinderTest, ConversionsOfArgumentsAndResults) {
  // The doubled backslashes leave \0 for Lua to read, so the string is five bytes: a, NUL, b, NUL,
  // c. Strings have to cross in both directions with their length, or they would end at the first
  // NUL.
  EXPECT_EQ(Eval("#Counter.Echo('a\\0b\\0c')"), "5");
  EXPECT_EQ(Eval("Counter.Echo('a\\0b') == 'a\\0b'"), "true");
  EXPECT_EQ(Eval("Counter.Echo(12)"), "12");  // numbers convert to text, as in Lua
  EXPECT_EQ(Eval("Counter.MaybeLen()"), "nil");
  EXPECT_EQ(Eval("Counter.MaybeLen('abcd')"), "4");
  EXPECT_EQ(Eval("table.concat(Counter.Doubled({1, 2, 3}), ',')"), "2,4,6");
  // The first select counts two results and the second returns the text, which join to "2seven".
  EXPECT_EQ(Eval("select('#', Counter.Pair()) .. select(2, Counter.Pair())"), "2seven");
  EXPECT_EQ(Eval("Counter.Raw(1, 2, 3)"), "3");
  EXPECT_EQ(Eval("Counter.Truncate(2.9)"), "2");
  EXPECT_EQ(Eval("Counter.IsSet(function() end)"), "true");
  // nil is accepted and gives an unset reference, while another value that isn't a function, such
  // as 3 below, is an error.
  EXPECT_EQ(Eval("Counter.IsSet(nil)"), "false");
  // 2^40 doesn't fit a 32-bit int and 0/0 is not a number, so both are refused instead of
  // wrapping. In New(1).Add(5) the dot passes 5 as the object itself; with the colon in
  // New(1):Add() the object is right and the number is missing.
  struct Bad {
    const char* call;
    const char* error;
  } bad[] = {
      {"Counter.Twice('x')", "bad argument #1 to 'Twice' (number expected, got string)"},
      {"Counter.Twice(2^40)", "number out of range"},
      {"Counter.Twice(0/0)", "number out of range"},
      {"Counter.Doubled({1, 'x'})", "element 2: number expected, got string"},
      {"Counter.IsSet(3)", "function expected, got number"},
      {"Counter.New(1).Add(5)", "Counter expected, got number"},
      {"Counter.New(1):Add()", "number expected, got no value"},
  };
  for (const auto& b : bad) EXPECT_NE(ErrorOf(b.call).find(b.error), std::string::npos) << b.call << ": " << ErrorOf(b.call);
}

TEST_F(BinderTest, CppExceptionBecomesScriptError) {
  EXPECT_NE(ErrorOf("Counter.Throws(1)").find("boom in C++"), std::string::npos);
  // unprotected in the script: the state logs it with a traceback and goes on
  EXPECT_FALSE(lua_.DoString("local function inner() Counter.Throws(1) end inner()", "=thrower"));
  EXPECT_NE(LastError().find("boom in C++"), std::string::npos);
  EXPECT_NE(LastError().find("stack traceback:"), std::string::npos);
  EXPECT_NE(LastError().find("inner"), std::string::npos);
  // A further call on the same state shows that the exception left it usable.
  Run("ok = Counter.Twice(2)");
  EXPECT_EQ(Eval("ok"), "4");
  // A result of a class no script knows names that class.
  EXPECT_NE(ErrorOf("Counter.MakeUnbound()").find("::Unbound is not registered with the script binder"), std::string::npos)
      << ErrorOf("Counter.MakeUnbound()");
}

TEST_F(BinderTest, ObjectsOwnedByTheScriptAreFreed) {
  // The counter is static because a local class can't use automatic variables of the function
  // around it.
  static int alive = 0;
  struct Tracked {
    Tracked() { ++alive; }
    // Copies are counted too, so the total comes back to zero only if each object made, copied or
    // not, is destroyed.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
  };
  luab::Class<Tracked>(lua_, "Tracked").Constructor<>();
  Run("for i = 1, 10 do local t = Tracked.New() end");
  lua_.Collect();
  EXPECT_EQ(alive, 0);
  Run("keep = Tracked.New()");
  // The global keep still refers to its object, so this checks that closing the state destroys
  // what a collection would have to leave alone.
  lua_.Close();
  EXPECT_EQ(alive, 0);
}

class EngineBinderTest : public luab_test::LuaTest {
 protected:
  // The name property is registered on Object only, so reading hero.name also goes through the
  // Base link.
  void SetUp() override {
    luab::Class<engine::Object>(lua_, "Engine.Object").Property<&engine::Object::name>("name");
    luab::Class<engine::GameObject>(lua_, "Engine.GameObject")
        .Base<engine::Object>()
        .Method<&GoName>("GetName")
        .Method<&engine::GameObject::SetActive>("SetActive")
        .Static<&NameOf>("NameOf")
        .Static<&Alive>("Alive");
  }
  engine::Engine engine_{engine::EngineOptions{}};
};

TEST_F(EngineBinderTest, DestroyedObjectRaisesClearError) {
  auto go = engine::GameObject::Create("Hero");
  luab::Push(lua_.L(), go);
  lua_setglobal(lua_.L(), "hero");
  EXPECT_EQ(Eval("hero:GetName()"), "Hero");
  EXPECT_EQ(Eval("hero.name"), "Hero");
  EXPECT_EQ(Eval("Engine.GameObject == GameObject"), "true");
  EXPECT_EQ(Eval("GameObject.Alive(hero)"), "true");
  // The script keeps its reference throughout. The step lets the destruction take effect, after
  // which the handle tests false although the Lua value still exists.
  go->Destroy();
  engine_.Step();
  ASSERT_FALSE(go);
  // Three routes to the object are tried: a free function taking a reference, a member function
  // and an inherited property. Each must find the object gone before it touches it.
  EXPECT_NE(ErrorOf("hero:GetName()").find("attempt to use a destroyed GameObject"), std::string::npos);
  EXPECT_NE(ErrorOf("hero:SetActive(false)").find("attempt to use a destroyed GameObject"), std::string::npos);
  EXPECT_NE(ErrorOf("return hero.name").find("attempt to use a destroyed GameObject"), std::string::npos);
  // passed as a handle it still converts, and tests false there
  EXPECT_EQ(Eval("GameObject.Alive(hero)"), "false");
  EXPECT_EQ(Eval("GameObject.NameOf(hero)"), "<destroyed>");
  EXPECT_NE(Eval("tostring(hero)").find("destroyed"), std::string::npos);
}

TEST_F(EngineBinderTest, SameObjectComparesEqual) {
  auto go = engine::GameObject::Create("A");
  luab::Push(lua_.L(), go);
  lua_setglobal(lua_.L(), "a1");
  // The same object is pushed a second time under its base type. Equality must depend on the
  // object and not on the type it was pushed as.
  luab::Push(lua_.L(), engine::Ptr<engine::Object>(go));
  lua_setglobal(lua_.L(), "a2");
  EXPECT_EQ(Eval("a1 == a2"), "true");
  EXPECT_EQ(Eval("a2:GetName()"), "A");  // pushed as Object, arrives as the GameObject it is
}

}  // namespace
