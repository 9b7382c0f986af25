// LuaHelper's UI binding as scripts use it: SetBtnEvent, AddBtnOnClick, AddOnClick, long presses.
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "ui/ClickHelper.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/UILongPressButton.h"

namespace luahelper_test {
namespace {

using AppFramework::LuaEventTriggerListener;
using Listener = LuaEventTriggerListener;

// Each row binds a function under one click type on a fresh object, then demands that exactly one
// of the sixteen callback fields is set and that it is the row's own. Matching is exact and
// case-sensitive: "OnDown", "ondown", "scrolltype", an empty string, an unknown name and nil all
// end in onLuaClick.
TEST_F(HelperTest, SetBtnEventMapsEveryClickType) {
  struct Row {
    const char* clickType;  // nullptr: nil
    // A pointer to member lets a row name the expected field before any listener exists; it is
    // applied to the row's listener further down.
    luab::FunctionRef Listener::*field;
  };
  const Row rows[] = {
      {"onClick", &Listener::onLuaClick},         {"onDown", &Listener::onLuaDown},
      {"onUp", &Listener::onLuaUp},               {"onEnter", &Listener::onLuaEnter},
      {"onExit", &Listener::onLuaExit},           {"onBeginDrag", &Listener::onLuaBeginDrag},
      {"onDrag", &Listener::onLuaDrag},           {"onEndDrag", &Listener::onLuaEndDrag},
      {"onDrop", &Listener::onLuaDrop},           {"onScroll", &Listener::onLuaScroll},
      {"onSelect", &Listener::onLuaSelect},       {"onDeselect", &Listener::onLuaDeselect},
      {"onUpdateSelect", &Listener::onLuaUpdateSelect}, {"onMove", &Listener::onLuaMove},
      {"onSubmit", &Listener::onLuaSubmit},       {"onCancel", &Listener::onLuaCancel},
      {"OnDown", &Listener::onLuaClick},          {"ondown", &Listener::onLuaClick},
      {"onclick", &Listener::onLuaClick},         {"scrolltype", &Listener::onLuaClick},
      {"", &Listener::onLuaClick},                {"bogus", &Listener::onLuaClick},
      {nullptr, &Listener::onLuaClick},
  };
  for (const auto& row : rows) {
    // The type is pasted into Lua source, so a string needs quotes while a null pointer becomes
    // the bare word nil. An empty string gives '' and therefore stays a different case from nil.
    const std::string type = row.clickType ? std::string("'") + row.clickType + "'" : "nil";
    SCOPED_TRACE(type);
    auto go = Object("go");
    ASSERT_TRUE(Run("LuaHelper.SetBtnEvent(go, function() end, " + type + ")"));
    auto l = go->GetComponent<Listener>();
    ASSERT_TRUE(l);
    // Counting over all the fields catches a binding that also lands in a second one, which
    // checking the row's field alone would miss.
    int set = 0;
    for (auto f : {&Listener::onLuaBeginDrag, &Listener::onLuaCancel, &Listener::onLuaDeselect, &Listener::onLuaDrag,
                    &Listener::onLuaDrop, &Listener::onLuaEndDrag, &Listener::onLuaMove, &Listener::onLuaClick,
                    &Listener::onLuaDown, &Listener::onLuaEnter, &Listener::onLuaExit, &Listener::onLuaUp,
                    &Listener::onLuaScroll, &Listener::onLuaSelect, &Listener::onLuaSubmit,
                    &Listener::onLuaUpdateSelect})
      set += ((*l).*f).IsSet() ? 1 : 0;
    EXPECT_EQ(set, 1);
    EXPECT_TRUE(((*l).*row.field).IsSet());
    E().DestroyImmediate(go);
  }
}

// A second call for the same field must find the listener added by the first and overwrite its
// function. "old" missing from the calls proves the replacement, and one component proves the
// reuse.
TEST_F(HelperTest, SetBtnEventReplacesAFieldAndReusesTheListener) {
  auto go = Object("go");
  ASSERT_TRUE(Run("LuaHelper.SetBtnEvent(go, function() table.insert(calls, 'old') end, 'onClick') "
                  "LuaHelper.SetBtnEvent(go, function(e, o) table.insert(calls, 'new:' .. o.name) end, 'onClick')"));
  EXPECT_EQ(go->GetComponents<Listener>().size(), 1u);
  engine::PointerEventData e;
  // The callback receives the event and then the object, so o.name yields "new:go".
  engine::ExecuteEvents::Execute(go, e, engine::EventKind::PointerClick);
  EXPECT_EQ(Calls(), "new:go");
}

// "ScrollType" takes a different path from the other click types: it binds the object's Button and
// adds no listener component. The callback then gets nil where the event would be, followed by the
// object, hence "nil:go".
TEST_F(HelperTest, SetBtnEventScrollTypeBindsTheButton) {
  auto go = Object("go");
  ASSERT_TRUE(Run("LuaHelper.SetBtnEvent(go, function(a, b) table.insert(calls, tostring(a) .. ':' .. b.name) end, "
                  "'ScrollType')"));
  auto button = go->GetComponent<engine::Button>();
  ASSERT_TRUE(button) << "added when the object had none";
  EXPECT_FALSE(go->GetComponent<Listener>());
  button->Click();
  EXPECT_EQ(Calls(), "nil:go");
  // An existing button loses its other listeners.
  int other = 0;
  // This native listener is added between the two bindings, so a count of 0 after the click shows
  // that the second SetBtnEvent cleared the button before adding its own function.
  button->AddListener([&] { ++other; });
  ASSERT_TRUE(Run("LuaHelper.SetBtnEvent(go, function() table.insert(calls, 'again') end, 'ScrollType')"));
  ClearCalls();
  button->Click();
  EXPECT_EQ(Calls(), "again");
  EXPECT_EQ(other, 0);
  EXPECT_EQ(go->GetComponents<engine::Button>().size(), 1u);
}

// Unlike the listener fields, long presses pile up: each SetBtnEvent call adds another trigger
// component, so one press reports once per trigger.
TEST_F(HelperTest, SetBtnEventOnLongPressTwiceAddsTwoTriggers) {
  auto go = Object("go");
  ASSERT_TRUE(Run("f = function(name, shown) table.insert(calls, name .. ':' .. tostring(shown)) end "
                  "LuaHelper.SetBtnEvent(go, f, 'onLongPress') LuaHelper.SetBtnEvent(go, f, 'onLongPress')"));
  auto triggers = go->GetComponents<AppFramework::LongPressEventTrigger>();
  ASSERT_EQ(triggers.size(), 2u);
  engine::PointerEventData e;
  // No engine time passes between down and up, so the press is never held and each trigger passes
  // false as its second argument.
  engine::ExecuteEvents::Execute(go, e, engine::EventKind::PointerDown);
  engine::ExecuteEvents::Execute(go, e, engine::EventKind::PointerUp);
  EXPECT_EQ(Calls(), "go:false go:false");
  // A nil function binds a listener that calls nothing.
  ASSERT_TRUE(Run("LuaHelper.SetBtnEvent(go, nil, 'onLongPress')"));
  ClearCalls();
  engine::ExecuteEvents::Execute(go, e, engine::EventKind::PointerDown);
  engine::ExecuteEvents::Execute(go, e, engine::EventKind::PointerUp);
  // The two earlier triggers still report, so the nil binding neither replaced them nor added an
  // entry of its own.
  EXPECT_EQ(Calls(), "go:false go:false");
}

// Each widget starts with an "old" handler, so the recorded calls show both which widgets were
// bound and whether their former handlers survived.
TEST_F(HelperTest, AddBtnOnClickCombinations) {
  struct Row {
    const char* name;
    bool button, toggle, helper;
    bool isAdd;
    const char* expected;  // after a click on the button, a toggle change, and a helper click
  };
  // With button, toggle and helper together and isAdd false, the button gives "f", the toggle
  // "f:true", and the helper still answers "old" because it was not bound. Without the toggle the
  // helper is bound too, giving "f f".
  const Row rows[] = {
      {"button replaces", true, false, false, false, "f"},
      {"button adds", true, false, false, true, "old f"},
      {"toggle", false, true, false, false, "f:true"},
      {"toggle adds", false, true, false, true, "old f:true"},
      {"button and toggle: both, the helper is not reached", true, true, true, false, "f f:true old"},
      {"button and helper: both", true, false, true, false, "f f"},
      {"helper replaces its clicks", false, false, true, false, "f"},
      {"helper adds", false, false, true, true, "old f"},
      {"nothing to bind", false, false, false, false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto go = Object("go");
    Ptr<engine::Button> button;
    Ptr<engine::Toggle> toggle;
    Ptr<AppFramework::ClickHelper> helper;
    ASSERT_TRUE(Run("old = function(v) table.insert(calls, 'old') end"));
    lua_getglobal(Lua().L(), "old");
    // The reference is taken while the function is on the Lua stack; the pop then restores the
    // stack, and the reference keeps the function callable.
    luab::FunctionRef old(Lua().L(), -1);
    lua_pop(Lua().L(), 1);
    if (row.button) {
      button = go->AddComponent<engine::Button>();
      auto f = std::make_shared<luab::FunctionRef>(old.Clone());
      button->AddListener([f] { f->Call(); });
    }
    if (row.toggle) {
      toggle = go->AddComponent<engine::Toggle>();
      auto f = std::make_shared<luab::FunctionRef>(old.Clone());
      toggle->onValueChanged.AddListener([f](bool) { f->Call(); });
    }
    if (row.helper) {
      helper = go->AddComponent<AppFramework::ClickHelper>();
      helper->AddEvents(old.Clone(), {}, {});
    }
    // The bound function writes "f" when called without a value and "f:true" when a toggle passes
    // its state, so the text tells the two kinds of caller apart.
    ASSERT_TRUE(Run(std::string("LuaHelper.AddBtnOnClick(go, function(v) table.insert(calls, v == nil and 'f' or "
                                "'f:' .. tostring(v)) end, ") +
                    (row.isAdd ? "true" : "false") + ")"));
    // The table still holds the entries of the previous row, so it is emptied before the widgets
    // are operated.
    ClearCalls();
    // The fixed order of button, toggle and helper decides the order of words in the expected
    // text.
    if (button) button->Click();
    if (toggle) toggle->set_isOn(true);
    if (helper) {
      engine::PointerEventData e;
      helper->OnPointerClick(e);
    }
    EXPECT_EQ(Calls(), row.expected);
    E().DestroyImmediate(go);
  }
}

// One object with two widgets gets only its button bound, and one with just an image is accepted
// without an error or a binding.
TEST_F(HelperTest, AddOnClickBindsTheFirstWidgetKind) {
  auto button = Object("b")->AddComponent<engine::Button>();
  auto dropdown = Object("d")->AddComponent<engine::Dropdown>();
  // The options must be there before the value is set, so that index 2 is a valid choice.
  dropdown->options = {"x", "y", "z"};
  auto input = Object("i")->AddComponent<engine::InputField>();
  auto toggle = Object("t")->AddComponent<engine::Toggle>();
  auto slider = Object("s")->AddComponent<engine::Slider>();
  auto both = Object("both");
  auto bothButton = both->AddComponent<engine::Button>();
  auto bothSlider = both->AddComponent<engine::Slider>();
  auto none = Object("none");
  none->AddComponent<engine::Image>();
  ASSERT_TRUE(Run(R"(
local function note(tag) return function(v) table.insert(calls, tag .. ':' .. tostring(v)) end end
for _, go in ipairs({b, d, i, t, s}) do
  LuaHelper.AddOnClick(go, note(go.name))
  LuaHelper.AddOnClick(go, note(go.name))  -- twice: input fields keep both
end
LuaHelper.AddOnClick(both, note('both'))
LuaHelper.AddOnClick(none, note('none'))
)"));
  button->Click();
  dropdown->set_value(2);
  input->set_text("hey");
  toggle->set_isOn(true);
  slider->set_value(0.5f);
  bothButton->Click();
  bothSlider->set_value(0.25f);
  // Each widget was bound twice, yet only the input field reports twice; the others replaced the
  // first function. Buttons pass nothing, the dropdown its zero-based index, and the slider on
  // "both" stays silent.
  EXPECT_EQ(Calls(), "b:nil d:2 i:hey i:hey t:true s:0.5 both:nil");
}

// Kind 1 binds the long press and kind 2 the click, each replacing the previous function, so
// "long1" is gone. Kind 3 binds none of the three events and raises no error.
TEST_F(HelperTest, LongPressBindings) {
  auto go = Object("go");
  auto b = go->AddComponent<AppFramework::UILongPressButton>();
  ASSERT_TRUE(Run(R"(
LuaHelper.AddLongPress(go, 1, function() table.insert(calls, 'long1') end)
LuaHelper.AddLongPress(go, 1, function() table.insert(calls, 'long2') end)
LuaHelper.AddLongPress(go, 2, function() table.insert(calls, 'click') end)
LuaHelper.AddLongPress(go, 3, function() table.insert(calls, 'never') end)
LuaHelper.ReleaseLongPress(go, function() table.insert(calls, 'release') end)
)"));
  // The events are invoked directly, so the test covers the bindings and not the timing of a
  // press.
  b->onLongPress->Invoke();
  b->onClick->Invoke();
  b->onRelease->Invoke();
  EXPECT_EQ(Calls(), "long2 click release");
  // An object without the long press component raises a script error that names the component it
  // needs.
  auto plain = Object("plain");
  const std::string err = Eval("select(2, pcall(LuaHelper.AddLongPress, plain, 1, function() end))");
  EXPECT_NE(err.find("UILongPressButton"), std::string::npos) << err;
}

}  // namespace
}  // namespace luahelper_test
