// The forwarding components' callbacks, their script faces, and the references they own.
#include "ForwardingFixture.h"
#include "ui/ClickHelper.h"
#include "ui/EventPenetrate.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/UILongPressButton.h"

namespace {

using namespace ui_forwarding_test;
using AppFramework::ClickHelper;

// Events are sent straight to objects and scripts are run directly here. The functions bound
// through Note and the test scripts write into the Lua table calls, which Calls() reads back, so
// the order of the words in it is the order in which the callbacks ran.
class ComponentsTest : public ForwardingTest {
 protected:
  // Goes to the object without a raycast, so the place and size of the box do not matter. The kind
  // picks the handler, and the event record is a fresh one with default values.
  void Click(const Ptr<engine::GameObject>& go, engine::EventKind kind = engine::EventKind::PointerClick) {
    engine::PointerEventData e;
    engine::ExecuteEvents::Execute(go, e, kind);
  }
  bool RunScript(const std::string& code) { return lua_->DoString(code); }
};

TEST_F(ComponentsTest, ClickHelperListsAddRemoveAndClear) {
  auto go = Box("btn", 0, 0, 10, 10);
  auto h = go->AddComponent<ClickHelper>();
  auto twice = Note("twice");
  // Both entries are clones of one function, so the list holds two equal entries and the removal
  // below has to choose between them.
  h->AddEvents(twice.Clone(), {}, {});
  h->AddEvents(twice.Clone(), {}, {});
  h->AddEvents({}, {}, Note("up"));
  EXPECT_TRUE(log_.Contains("ClickHelper AddEvents"));
  Click(go);
  EXPECT_EQ(Calls(), "twice twice") << "pointer-up entries never run on a click";
  ClearCalls();
  Click(go, engine::EventKind::PointerDown);
  Click(go, engine::EventKind::PointerUp);
  EXPECT_EQ(Calls(), "up");

  // Counted after the entries are in, so the difference shows RemoveEvents alone.
  const int before = luab::LiveReferenceCount();
  // The list holds clones and never twice itself, so a match means the same function, not the same
  // reference. One call takes one match: the size goes from 2 to 1.
  h->RemoveEvents(twice, {}, {});
  EXPECT_EQ(h->clickEvents.size(), 1u);
  EXPECT_EQ(luab::LiveReferenceCount(), before - 1) << "only the removed entry's reference goes";
  EXPECT_TRUE(twice.IsSet()) << "the caller's reference is the caller's";
  // A function that was never added matches nothing, and the list stays as it is.
  h->RemoveEvents(Note("not there"), {}, {});
  EXPECT_EQ(h->clickEvents.size(), 1u);
  ClearCalls();
  Click(go);
  EXPECT_EQ(Calls(), "twice");

  // clickEvent is a single slot beside the clickEvents list. ClearEvents empties the list, so the
  // remaining "twice" no longer runs.
  h->clickEvent = Note("single");
  h->ClearEvents();
  ClearCalls();
  Click(go);
  EXPECT_EQ(Calls(), "single") << "clearing keeps the single functions";
}

TEST_F(ComponentsTest, ClickHelperWalksTheListAsItChanges) {
  auto go = Box("btn", 0, 0, 10, 10);
  auto h = go->AddComponent<ClickHelper>();
  // The first entry adds a third entry; the second removes nothing; all three run in this click.
  h->AddEvents(Fn("return function() table.insert(calls, 'a'); helper:AddEvents(function() table.insert(calls, 'c') end) end"),
               {}, {});
  h->AddEvents(Note("b"), {}, {});
  lua_getglobal(L(), "_G");
  // The value is set on the globals table below it on the stack. lua_setfield pops the value and
  // lua_pop the table, which leaves the stack balanced. The first entry looks up helper only when
  // it runs, so binding it before the click is early enough.
  luab::Push(L(), h);
  lua_setfield(L(), -2, "helper");
  lua_pop(L(), 1);
  Click(go);
  // "c" joins the list while "a" is running. A walk over a count taken at the start would end with
  // "a b".
  EXPECT_EQ(Calls(), "a b c");
}

TEST_F(ComponentsTest, AScriptErrorStopsTheRestOfTheEvent) {
  auto go = Box("btn", 0, 0, 10, 10);
  auto h = go->AddComponent<ClickHelper>();
  h->AddEvents(Note("first"), {}, {});
  // It stands between two others, so the log shows both that the earlier entry ran and that the
  // later one did not.
  h->AddEvents(Fn("return function() error('boom') end"), {}, {});
  h->AddEvents(Note("never"), {}, {});
  Click(go);  // from the engine: logged
  EXPECT_EQ(Calls(), "first");
  EXPECT_TRUE(log_.Contains("boom"));
  // From a script calling the entry point: raised to it.
  ClearCalls();
  lua_getglobal(L(), "_G");
  luab::Push(L(), h);
  lua_setfield(L(), -2, "helper");
  lua_pop(L(), 1);
  // The second run writes "first" again, then the pcall result "false", then "raised" if the error
  // text still holds the thrown word. Any other error text would appear in its place.
  ASSERT_TRUE(RunScript(
      "local ok, err = pcall(function() helper:OnPointerClick(Engine.EventSystems.PointerEventData.New()) end) "
      "table.insert(calls, tostring(ok)) table.insert(calls, (string.find(err, 'boom') and 'raised' or err))"));
  EXPECT_EQ(Calls(), "first false raised");
}

TEST_F(ComponentsTest, TheListenerPassesTheRecordAndItsObjectAndTakesLateBindings) {
  auto go = Box("btn", 0, 0, 10, 10);
  auto l = AppFramework::LuaEventTriggerListener::LuaGet(go);
  EXPECT_TRUE(AppFramework::LuaEventTriggerListener::LuaGet(go) == l) << "one listener per object";
  Click(go);
  EXPECT_EQ(Calls(), "");
  // Bound after the component exists and has already handled a click, so the field must be read at
  // each event. The script gets the event record first and the object second.
  l->onLuaClick = Fn("return function(e, go) table.insert(calls, go.name .. ':' .. tostring(e.dragging)) end");
  l->onLuaMove = Fn("return function(e, go) table.insert(calls, 'move' .. e.moveDir) end");
  // The base's own entries never run.
  l->triggers.push_back({engine::EventKind::PointerClick, {}});
  bool baseRan = false;
  // The listener goes on the entry stored in triggers, reached through back(), not on a temporary
  // copy.
  l->triggers.back().callback.AddListener([&](engine::BaseEventData*) { baseRan = true; });
  Click(go);
  engine::AxisEventData axis;
  axis.moveDir = engine::MoveDirection::Down;
  engine::ExecuteEvents::Execute(go, axis, engine::EventKind::Move);
  // The direction reaches the script as a number: Down reads as 3.
  EXPECT_EQ(Calls(), "btn:false move3");
  EXPECT_FALSE(baseRan);
}

TEST_F(ComponentsTest, PassOnSkipsItsOwnObjectAndStopsAtTheFirstTaker) {
  // All three boxes cover the same area, so (50, 50) lies in each of them. The top one holds the
  // passing component and is skipped, "middle" takes the click and "under" hears nothing.
  auto under = Box("under", 0, 0, 100, 100);
  under->AddComponent<ClickHelper>()->clickEvent = Note("under");
  auto middle = Box("middle", 0, 0, 100, 100);
  middle->AddComponent<ClickHelper>()->clickEvent = Note("middle");
  auto top = Box("top", 0, 0, 100, 100);
  auto pass = top->AddComponent<AppFramework::EventPenetrate>();
  engine::PointerEventData e;
  e.position = {50, 50};
  pass->PassEvent(e, engine::EventKind::PointerClick);
  EXPECT_EQ(Calls(), "middle");
  ClearCalls();
  e.position = {500, 500};  // nothing under the pointer
  pass->PassEvent(e, engine::EventKind::PointerClick);
  EXPECT_EQ(Calls(), "");
}

TEST_F(ComponentsTest, LongPressButtonEventsCanBeReplacedAndEmptied) {
  auto go = Box("btn", 0, 0, 10, 10);
  auto b = go->AddComponent<AppFramework::UILongPressButton>();
  // Kept for comparison: InitEvent has to put another event object in place, and the new one
  // starts without listeners.
  auto old = b->onClick;
  old->AddListener([] {});
  b->InitEvent();
  EXPECT_NE(b->onClick, old);
  EXPECT_EQ(b->onClick->listenerCount(), 0u);
  b->onRelease->AddListener([] {});
  b->onLongPress = nullptr;  // a script may clear one
  // The cleared event must be stepped over, and the ones that remain must still be emptied.
  b->RemoveEvent();
  EXPECT_EQ(b->onRelease->listenerCount(), 0u);
}

TEST_F(ComponentsTest, LiveReferencesReturnAfterEveryListenerComponentIsDestroyed) {
  // The count at the start is the base, so references that already exist do not disturb the sums
  // below.
  const int start = luab::LiveReferenceCount();
  auto a = Box("a", 0, 0, 10, 10);
  auto h = a->AddComponent<ClickHelper>();
  h->clickEvent = Note("1");
  h->downEvent = Note("2");
  h->cancelEvent = Note("3");
  h->AddEvents(Note("4"), Note("5"), Note("6"));
  auto l = AppFramework::LuaEventTriggerListener::LuaGet(a);
  // The loop goes over pointers to the fields, so each assignment lands in the listener itself.
  // Each Note makes a function reference of its own, 16 in all.
  for (auto* f : {&l->onLuaBeginDrag, &l->onLuaCancel, &l->onLuaDeselect, &l->onLuaDrag, &l->onLuaDrop,
                  &l->onLuaEndDrag, &l->onLuaMove, &l->onLuaClick, &l->onLuaDown, &l->onLuaEnter, &l->onLuaExit,
                  &l->onLuaUp, &l->onLuaScroll, &l->onLuaSelect, &l->onLuaSubmit, &l->onLuaUpdateSelect})
    *f = Note("x");
  // Script-side bindings on the long-press components, through their script faces.
  auto b = Box("b", 0, 0, 10, 10);
  b->AddComponent<AppFramework::UILongPressButton>();
  b->AddComponent<AppFramework::LongPressEventTrigger>();
  luab::Push(L(), b->GetComponent<AppFramework::UILongPressButton>());
  lua_setglobal(L(), "lp");
  luab::Push(L(), b->GetComponent<AppFramework::LongPressEventTrigger>());
  lua_setglobal(L(), "tr");
  // Four functions are bound from the script. The globals are then cleared and collected, so the
  // script no longer keeps the two components through lp and tr.
  ASSERT_TRUE(RunScript("lp.onLongPress:AddListener(function() end) lp.onClick:AddListener(function() end) "
                        "lp.onRelease:AddListener(function() end) tr.onLoingPass:AddListener(function() end) "
                        "lp = nil tr = nil collectgarbage()"));
  // 6 from ClickHelper (three single functions and three list entries), 16 listener fields and 4
  // script bindings.
  EXPECT_EQ(luab::LiveReferenceCount(), start + 6 + 16 + 4);

  a->Destroy();
  b->Destroy();
  // The test's own handles are dropped, a frame runs and the collector passes before the count is
  // compared, so nothing held here or waiting for collection can blur the result.
  h = {};
  l = {};
  E().RunFrames(1);
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(luab::LiveReferenceCount(), start);
}

}  // namespace
