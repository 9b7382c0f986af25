// PlayerPrefsX round trips and damaged values, and the extension methods called from scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/ui/Controls.h"
#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "platform/lua/Stack.h"
#include "services/Extensions.h"
#include "services/StoredArray.h"
#include "support/EngineFixture.h"
#include "ui_tween/ScriptFixture.h"
#include "ui/SmallComponents.h"
#include "ui/UiBindings.h"

namespace {

class Scripted : public ui_tween_test::ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    AppFramework::Register_Extensions(L());
    Run("V = Engine.Vector3.New");
    Run("note = function(word) return function(...) local t = {word} for _, a in ipairs({...}) do t[#t + 1] = tostring(a) end table.insert(calls, table.concat(t, ':')) end end");
  }
  template <class T>
  void Global(const char* name, const T& v) {
    luab::Push(L(), v);
    lua_setglobal(L(), name);
  }
};

// ---- stored arrays ----

TEST(StoredArray, TextFormsReadBack) {
  namespace SA = AppFramework::StoredArray;
  for (float f : {0.f, 1.5f, -2.25f, 0.1f, 3.4028235e38f, 1e-45f, 123456.789f})
    EXPECT_EQ(SA::ParseFloat(SA::FormatFloat(f)), f) << SA::FormatFloat(f);
  EXPECT_EQ(SA::FormatBool(true), "True");
  EXPECT_TRUE(SA::ParseBool("tRuE"));
  EXPECT_EQ(SA::ParseInt(" -2147483648 "), -2147483648);
  for (const char* bad : {"", "1a", "2147483648", "0x10", "1.0", "--1"})
    EXPECT_THROW(SA::ParseInt(bad), SA::ConversionError) << bad;
  for (const char* bad : {"", "yes", "1", "Truee"}) EXPECT_THROW(SA::ParseBool(bad), SA::ConversionError) << bad;
  for (const char* bad : {"", "1,5", "abc", "1e999", "1.5.2"}) EXPECT_THROW(SA::ParseFloat(bad), SA::ConversionError) << bad;
}

class Prefs : public Scripted {};

TEST_F(Prefs, RoundTripsAndEdgeCases) {
  const struct {
    const char* script;  // run, then `r` is shown
    const char* shown;
  } table[] = {
      {"PlayerPrefsX.SetBoolArray('b', {true, false, true}); r = table.concat({tostring(PlayerPrefsX.GetBoolArray('b')[2]), #PlayerPrefsX.GetBoolArray('b')}, ',')",
       "false,3"},
      {"PlayerPrefsX.SetIntArray('i', {1, -2, 300}); r = table.concat(PlayerPrefsX.GetIntArray('i'), ',')", "1,-2,300"},
      {"PlayerPrefsX.SetFloatArray('f', {1.5, -0.25, 0.1}); local f = PlayerPrefsX.GetFloatArray('f'); r = f[1] .. ',' .. f[2] .. ',' .. string.format('%.7f', f[3])",
       "1.5,-0.25,0.1000000"},
      // An empty array stores nothing and leaves what was there.
      {"PlayerPrefsX.SetIntArray('keep', {7}); r = tostring(PlayerPrefsX.SetIntArray('keep', {})) .. ',' .. PlayerPrefsX.GetIntArray('keep')[1]",
       "false,7"},
      {"r = tostring(PlayerPrefsX.SetBoolArray('none', nil)) .. ',' .. #PlayerPrefsX.GetBoolArray('none')", "false,0"},
      {"r = #PlayerPrefsX.GetIntArray('missing')", "0"},
      {"local s = PlayerPrefsX.SetStringArray('s', {'a', '', 'b'}); local t = PlayerPrefsX.GetStringArray('s'); r = tostring(s) .. #t .. '[' .. t[2] .. ']'",
       "true3[]"},
      {"PlayerPrefsX.SetStringArray('sep', ',', {'x', 'y|z'}); r = table.concat(PlayerPrefsX.GetStringArray('sep', ','), ' ')", "x y|z"},
      // A text holding the separator comes back as more elements.
      {"PlayerPrefsX.SetStringArray('split', ',', {'a,b'}); r = #PlayerPrefsX.GetStringArray('split', ',')", "2"},
      {"local a = PlayerPrefsX.GetBoolArray('nob', true, 3); r = tostring(a[1] and a[2] and a[3]) .. #a", "true3"},
      {"r = table.concat(PlayerPrefsX.GetStringArray('nos', 'd', 2), ',') .. ';' .. table.concat(PlayerPrefsX.GetStringArray('nos', ';', 'e', 1), ',')",
       "d,d;e"},
      {"r = table.concat(PlayerPrefsX.GetIntArray('i', 9, 5), ',')", "1,-2,300"},
      {"PlayerPrefsX.SetVector3('v', V(1, 2.5, -3)); local v = PlayerPrefsX.GetVector3('v'); r = v.x .. ',' .. v.y .. ',' .. v.z", "1,2.5,-3"},
      {"PlayerPrefsX.SetFloatArray('two', {1, 2}); local v = PlayerPrefsX.GetVector3('two'); r = v.x .. ',' .. v.y .. ',' .. v.z", "0,0,0"},
      {"PlayerPrefsX.SetFloatArray('four', {4, 5, 6, 7}); local v = PlayerPrefsX.GetVector3('four'); r = v.x .. ',' .. v.y .. ',' .. v.z", "4,5,6"},
      {"r = PlayerPrefsX.GetVector3('nov').x", "0"},
  };
  for (const auto& c : table) {
    Run(c.script);
    EXPECT_EQ(Eval("tostring(r)"), c.shown) << c.script;
  }
  EXPECT_EQ(engine::PlayerPrefs::GetString("i"), "1|-2|300");
  EXPECT_EQ(engine::PlayerPrefs::GetString("b"), "True|False|True");
  EXPECT_EQ(engine::PlayerPrefs::GetString("s"), "a\n\nb");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("nob")) << "a default is not stored";
}

TEST_F(Prefs, DamagedStoredValuesAndBadArgumentsRaiseScriptErrors) {
  engine::PlayerPrefs::SetString("empty", "");
  engine::PlayerPrefs::SetString("letters", "1|2x|3");
  engine::PlayerPrefs::SetString("bools", "True|maybe");
  const char* failing[] = {
      "PlayerPrefsX.GetIntArray('empty')",
      "PlayerPrefsX.GetIntArray('letters')",
      "PlayerPrefsX.GetIntArray('letters', 0, 3)",
      "PlayerPrefsX.GetFloatArray('letters')",
      "PlayerPrefsX.GetVector3('letters')",
      "PlayerPrefsX.GetBoolArray('bools')",
      "PlayerPrefsX.GetIntArray('missing', 1, -1)",
      "PlayerPrefsX.GetStringArray('missing', 'x', -2)",
      "PlayerPrefsX.SetStringArray('k', 'ab', {'x'})",
  };
  for (const char* code : failing) {
    EXPECT_FALSE(lua_->DoString(std::string("r = ") + code)) << code;
  }
  EXPECT_TRUE(log_.Contains("stored part \"2x\" is not a 32-bit integer"));
  // The empty text is one empty element for texts.
  Run("r = #PlayerPrefsX.GetStringArray('empty')");
  EXPECT_EQ(Eval("tostring(r)"), "1");
  EXPECT_EQ(engine::PlayerPrefs::GetString("letters"), "1|2x|3") << "reading never rewrites";
}

// ---- extension methods ----

class Ext : public Scripted {};

TEST_F(Ext, TweenCompletionsEachTimeOrOnce) {
  auto go = engine::GameObject::Create("mover");
  Global("go", go);
  Run("t = DoTWeenHelper.DOScale(go, V(2, 2, 2), 0.5, nil); t:RegComplete(note('each'))");
  EXPECT_EQ(HeldRefs(), 1);
  E().RunFor(0.5);
  Run("t:Restart()");
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "each each");
  EXPECT_EQ(HeldRefs(), 1) << "RegComplete keeps its function";
  Run("t:RegComplete(nil)");
  EXPECT_EQ(HeldRefs(), 1) << "nil leaves the callback as it was";
  Run("calls = {}; Ext.TweenerExt.RegCompleteDispose(t, note('once'))");
  EXPECT_EQ(HeldRefs(), 1) << "the replaced function is let go";
  Run("t:Restart()");
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "once");
  EXPECT_EQ(HeldRefs(), 0);
  Run("t:Restart()");
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "once") << "completing again calls nothing";
  Run("t = DoTWeenHelper.DOScale(go, V(1, 1, 1), 1, nil); t:RegComplete(note('killed')); t:Kill()");
  EXPECT_EQ(HeldRefs(), 0) << "a killed tween lets go of its function";
  Run("t = nil; go = nil");
}

TEST_F(Ext, PlacementMethods) {
  auto parent = engine::GameObject::Create("parent");
  parent->AddComponent<engine::RectTransform>();
  auto go = engine::GameObject::Create("item", parent);
  auto rt = go->AddComponent<engine::RectTransform>();
  rt->anchoredPosition = {5, 6};
  rt->sizeDelta = {50, 60};
  go->localScale = {2, 2, 2};
  go->localPosition = {1, 1, 0};
  Global("go", go);
  Run("r = go:DoMove(V(5, 1, 0), 0.5, note('moved'))");
  EXPECT_EQ(Eval("tostring(r)"), "nil");
  EXPECT_EQ(HeldRefs(), 1);
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "moved");
  EXPECT_EQ(HeldRefs(), 0);
  EXPECT_EQ(go->position(), (engine::Vec3{5, 1, 0}));

  Run("go:LookAtX(V(6, 2, 0))");
  EXPECT_NEAR(go->localEulerAngles.z, 45, 1e-4);
  Run("Ext.TransformExt.LookAtX(go, V(5, -3, 0))");
  EXPECT_NEAR(go->localEulerAngles.z, -90, 1e-4);

  Run("go:ResetInsetAndSizeFromParentEdge()");
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(rt->sizeDelta, (engine::Vec2{0, 0}));
  EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{0, 0}));
  EXPECT_EQ(go->localScale, engine::Vec3::One());
  auto plain = engine::GameObject::Create("plain");
  plain->localScale = {3, 3, 3};
  Global("plain", plain);
  Run("plain:ResetInsetAndSizeFromParentEdge()");
  EXPECT_EQ(plain->localScale, (engine::Vec3{3, 3, 3})) << "no UI rectangle: nothing";
  EXPECT_FALSE(lua_->DoString("Ext.TransformExt.LookAtX(nil, V(0, 0, 0))"));
  Run("go = nil; plain = nil");
}

TEST_F(Ext, AnimationEventsAndScrollPositions) {
  auto go = engine::GameObject::Create("actor");
  auto animator = go->AddComponent<engine::Animator>();
  go->AddComponent<AppFramework::AnimatorEvent>();
  animator->length = 1;
  animator->events.push_back({"OnAniEvent", 7, 0.25f});
  Global("animator", animator);
  Run("animator:OnEvent(note('first')); animator:OnEvent(note('ev'))");
  EXPECT_EQ(HeldRefs(), 1) << "the relay holds only the last function";
  animator->Play();
  E().RunFor(0.5);
  EXPECT_EQ(Calls(), "ev:7");
  auto bare = engine::GameObject::Create("bare")->AddComponent<engine::Animator>();
  Global("bare", bare);
  Run("Ext.AnimatorExt.OnEvent(bare, note('never'))");
  EXPECT_EQ(HeldRefs(), 1) << "no relay on the object: nothing is kept";

  auto scroll = engine::GameObject::Create("list")->AddComponent<engine::ScrollRect>();
  Global("scroll", scroll);
  Run("calls = {}; scroll.onValueChanged:AddListener(function() table.insert(calls, 'own') end)");
  Run("scroll:OnValueChange(function(p) table.insert(calls, p.x .. ',' .. p.y) end)");
  Run("scroll.onValueChanged:Invoke(Engine.Vector2.New(0.5, 1))");
  EXPECT_EQ(Calls(), "own 0.5,1");
  go->Destroy();
  scroll->gameObject()->Destroy();
  E().Step();
  EXPECT_EQ(HeldRefs(), 0) << "destroyed objects let go of their functions";
  Run("animator = nil; bare = nil; scroll = nil");
}

TEST_F(Ext, SkeletalAnimations) {
  auto data = std::make_shared<engine::SkeletonData>();
  for (const char* n : {"idle", "run", "run_fast", "attack"}) data->AddAnimation(n, 1);
  auto anim = engine::GameObject::Create("hero")->AddComponent<engine::SkeletonAnimation>();
  anim->SetSkeletonData(data);
  auto graphic = engine::GameObject::Create("portrait")->AddComponent<engine::SkeletonGraphic>();
  graphic->SetSkeletonData(data);
  Global("anim", anim);
  Global("graphic", graphic);
  EXPECT_EQ(Eval("anim:FindAnimation('run').name"), "run");
  EXPECT_EQ(Eval("tostring(anim:FindAnimation('jump'))"), "nil");
  EXPECT_EQ(Eval("table.concat(graphic:FindAnimations('^run'), ',')"), "run,run_fast");
  EXPECT_EQ(Eval("type(graphic:FindAnimations('zzz')) .. #graphic:FindAnimations('zzz')"), "table0");
  EXPECT_FALSE(lua_->DoString("graphic:FindAnimations('(')"));

  Run("entry = function(word) return function(e) table.insert(calls, word .. ':' .. e.animation.name) end end");
  Run("state = anim.AnimationState; state.Complete:AddListener(entry('complete')); state.End:AddListener(entry('end'))");
  Run("state:SetAnimation(0, 'idle', true)");
  E().RunFor(1);
  EXPECT_EQ(Calls(), "complete:idle");
  EXPECT_EQ(HeldRefs(), 2);
  Run("calls = {}; state:Clear()");
  EXPECT_EQ(Eval("state.listenerCount .. ',' .. state.trackCount"), "0,0");
  EXPECT_EQ(Calls(), "") << "listeners go before the tracks end";
  EXPECT_EQ(HeldRefs(), 0);
  auto empty = engine::GameObject::Create("empty")->AddComponent<engine::SkeletonAnimation>();
  Global("empty", empty);
  EXPECT_FALSE(lua_->DoString("empty:FindAnimation('idle')"));
  Run("anim = nil; graphic = nil; state = nil; empty = nil");
}

}  // namespace
