// Panels from bundles on their layers, LuaBehaviour calls into a real script, and atlases.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaHostFixture.h"
#include "ResourceTestSupport.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Reference.h"
#include "services/Lua_PanelManager.h"
#include "services/ResourceManager.h"

using AppFramework::LuaBehaviour;
using AppFramework::Lua_PanelManager;
using AppFramework::ResourceManager;
using AppFramework::UIAtlas;
using engine::AssetType;
using engine::GameObject;
using engine::Ptr;

namespace {

// Holds two buttons of one name at different depths, OkButton and Other/OkButton, so a test can
// tell lookup by path from registration by name.
const char* kLogin = R"({"name": "LoginPanel", "components": [{"type": "RectTransform"}],
  "children": [{"name": "OkButton", "components": [{"type": "Button"}]},
               {"name": "Other", "children": [{"name": "OkButton", "components": [{"type": "Button"}]}]}]})";
// Has no component at all, so CreatePanel finds no RectTransform to stretch.
const char* kPlain = R"({"name": "Plain"})";
const char* kIcons = R"({"name": "Icons", "components": [{"type": "UIAtlas"}]})";

class PanelTest : public script_host_test::LuaHostTest {
 protected:
  // Must name the same folder that SetUp fills through WriteRelease, or the bundles would be
  // looked for elsewhere.
  void Configure(engine::EngineOptions& o) override { o.device.streamingAssetsPath = (tmp_ / "pkg").string(); }
  // The release is written before Initialize, after which the manifest has to be there, and the
  // layer nodes are in place before a test creates its first panel.
  void SetUp() override {
    LuaHostTest::SetUp();
    ResourceManager::SetIsLoadSAssets(true);
    res_test::WriteRelease(tmp_ / "pkg", {{"ui/login", {{"login.prefab.json", AssetType::Prefab, kLogin}}, {}, {}},
                                          {"ui/plain", {{"plain.prefab.json", AssetType::Prefab, kPlain}}, {}, {}},
                                          {"ui/text", {{"a.txt", AssetType::TextAsset, "text"}}, {}, {}},
                                          {"atlas/icons", {{"icons.prefab.json", AssetType::Prefab, kIcons}}, {}, {}}});
    auto canvas = GameObject::Create("Canvas", gm_);
    for (const char* n : {"Group_Default_Node", "Group_UI_Node", "Group_Front_Node", "Group_Atlas_Node"})
      GameObject::Create(n, canvas);
    auto& facade = AppFramework::AppFacade::Instance();
    res_ = facade.AddManager<ResourceManager>();
    res_->Initialize("StreamingAssets");
    // A fatal failure here ends SetUp and makes gtest skip the test body, so no test runs with
    // panels_ still empty.
    ASSERT_TRUE(res_->manifest());
    AddHost();
    panels_ = gm_->AddComponent<Lua_PanelManager>();
  }
  // The flag and the base URL are set through static calls and outlive the fixture, so they are
  // put back before the next test.
  void TearDown() override {
    ResourceManager::SetIsLoadSAssets(false);
    ResourceManager::SetBaseDownloadingURL("");
    LuaHostTest::TearDown();
  }
  // Gives -1 for a bundle that is not loaded, which keeps it apart from a loaded one with a count
  // of 0.
  int Count(const std::string& ab) {
    auto r = res_->GetLoadedAssetBundle(ab);
    return r ? r->m_ReferencedCount : -1;
  }
  // Checks nothing on the way, so the panel must exist and have a parent.
  std::string ParentName(const Ptr<LuaBehaviour>& b) { return b->gameObject()->parent()->name(); }

  Ptr<ResourceManager> res_;
  Ptr<Lua_PanelManager> panels_;
};

}  // namespace

TEST_F(PanelTest, LayersPickTheNodeAndCloseAllTakesTheRecordedOnes) {
  auto def = panels_->CreatePanel("ui/login", 1);
  // Layer 7 has no node of its own and falls back to the default node, as layer 1 does.
  auto other = panels_->CreatePanel("ui/login", 7);
  auto ui = panels_->CreatePanel("ui/login", 2);
  auto front = panels_->CreatePanel("ui/login", 3);
  ASSERT_TRUE(def && other && ui && front);
  EXPECT_EQ(ParentName(def), "Group_Default_Node");
  EXPECT_EQ(ParentName(other), "Group_Default_Node");
  EXPECT_EQ(ParentName(ui), "Group_UI_Node");
  EXPECT_EQ(ParentName(front), "Group_Front_Node");
  // Of the four panels, those on layers 1, 7 and 2 are recorded, while each of the four holds its
  // own reference to the shared bundle.
  EXPECT_EQ(panels_->Recorded().size(), 3u);
  EXPECT_EQ(Count("ui/login"), 4);
  EXPECT_TRUE(log_.Contains("CreatePanel::>> GameManager LoginPanel (GameObject)"));

  auto rt = ui->gameObject()->GetComponent<engine::RectTransform>();
  // Anchors from (0, 0) to (1, 1) with a zero sizeDelta make the panel fill its parent, whatever
  // that parent's size.
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rt->anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(rt->sizeDelta, (engine::Vec2{0, 0}));
  EXPECT_EQ(ui->gameObject()->layer, 0);

  panels_->CloseAll();
  EXPECT_EQ(log_.Count("Panel未销毁AssetBundle：ui/login"), 3);
  E().Step();
  EXPECT_FALSE(def);
  EXPECT_FALSE(other);
  EXPECT_FALSE(ui);
  EXPECT_TRUE(front);  // layer 3 is never recorded
  // Four references less those of the three recorded panels leave the one held for front.
  EXPECT_EQ(Count("ui/login"), 1);
  EXPECT_TRUE(panels_->Recorded().empty());
  // Without this, the lines of the first CloseAll would still be in the log and the check below
  // would fail.
  log_.Clear();
  panels_->CloseAll();
  EXPECT_FALSE(log_.Contains("Panel未销毁"));
}

TEST_F(PanelTest, CloseReleasesRecordedBundlesAndDestroysAnything) {
  auto panel = panels_->CreatePanel("ui/plain", 2);
  ASSERT_TRUE(panel);  // no rect: not stretched, still a panel
  EXPECT_EQ(Count("ui/plain"), 1);
  panels_->Close(panel->gameObject());
  // The only reference is given back within Close itself, so the bundle is unloaded before another
  // frame runs.
  EXPECT_EQ(Count("ui/plain"), -1);
  auto loose = GameObject::Create("Loose");
  // Was never recorded, so no bundle is tied to it, yet Close destroys it all the same.
  panels_->Close(loose);
  E().Step();
  EXPECT_FALSE(panel);
  EXPECT_FALSE(loose);
  panels_->Close({});
}

TEST_F(PanelTest, MissingBundlesAndOtherAssetsGiveNothing) {
  EXPECT_FALSE(panels_->CreatePanel("ui/none", 2));
  EXPECT_TRUE(ErrorContains("CreatePanel Error Obj Not Find>> GameManager"));
  // Here the bundle exists but holds a text asset and no prefab, which is reported with a message
  // of its own.
  EXPECT_FALSE(panels_->CreatePanel("ui/text", 2));
  EXPECT_TRUE(ErrorContains("CreatePanel Error Obj Fial>> GameManager"));
  EXPECT_TRUE(panels_->Recorded().empty());
}

TEST_F(PanelTest, TheBehaviourCallsTheScriptTableNamedAfterTheObject) {
  // The table must exist before CreatePanel, because Awake is called during that call. Start
  // counts its arguments with select, so even a nil passed to it would show up as 1.
  ASSERT_TRUE(Run(R"(
    calls = {}
    LoginPanel = {
      Awake = function(go) calls[#calls + 1] = "Awake:" .. go.name end,
      Start = function(...) calls[#calls + 1] = "Start:" .. select("#", ...) end,
      OnClick = function(go) calls[#calls + 1] = "OnClick:" .. (go and go.name or "none") end,
    }
  )"));
  auto panel = panels_->CreatePanel("ui/login", 2);
  ASSERT_TRUE(panel);
  EXPECT_EQ(Eval("table.concat(calls, ' ')"), "Awake:LoginPanel");
  E().Step();
  EXPECT_EQ(Eval("table.concat(calls, ' ')"), "Awake:LoginPanel Start:0");
  panel->OnClick();
  // Both calls end in the script's OnClick; the plain one brings no object, which the script
  // writes as "none".
  panel->OnClickEvent(panel->gameObject()->FindChild("OkButton"));
  EXPECT_EQ(Eval("table.concat(calls, ' ')"), "Awake:LoginPanel Start:0 OnClick:none OnClick:OkButton");

  // The table name is the object's name at the time of the call; a missing table is skipped.
  panel->gameObject()->set_name("Renamed");
  panel->OnClick();
  // Awake, Start and two clicks make 4; there is no table called Renamed, so the last click adds
  // nothing.
  EXPECT_EQ(Eval("#calls"), "4");
}

TEST_F(PanelTest, ClickFunctionsFromTheScript) {
  // Taken before the panel exists, so the comparison at the end covers every reference made for
  // it.
  const int refsBefore = luab::LiveReferenceCount();
  auto panel = panels_->CreatePanel("ui/login", 2);
  ASSERT_TRUE(panel);
  auto ok = panel->gameObject()->FindChild("OkButton");
  auto otherOk = panel->gameObject()->FindChild("Other/OkButton");
  luab::Push(Lua().L(), panel);
  lua_setglobal(Lua().L(), "panel");
  // The flag from pcall lands in twice and the message in err: a second AddClick on the same
  // button raises a Lua error instead of replacing the first function.
  ASSERT_TRUE(Run(R"(
    clicks = ""
    local ok = Engine.GameObject.FindPath("OkButton")
    panel:AddClick(ok, function(go) clicks = clicks .. "first:" .. go.name .. ";" end)
    twice, err = pcall(function() panel:AddClick(ok, function() clicks = clicks .. "second;" end) end)
  )"));
  EXPECT_EQ(Eval("twice"), "false");
  EXPECT_NE(Eval("err").find("registered already"), std::string::npos) << Eval("err");
  // Another button of the same name keeps the first registration too.
  luab::Push(Lua().L(), otherOk);
  lua_setglobal(Lua().L(), "otherOk");
  // Registrations go by the button's name, so this one is refused although it is a different
  // object. The pcall swallows the error, and the click on otherOk below adds nothing.
  ASSERT_TRUE(Run("pcall(function() panel:AddClick(otherOk, function() clicks = clicks .. 'other;' end) end)"));
  ok->GetComponent<engine::Button>()->Click();
  otherOk->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Eval("clicks"), "first:OkButton;");
  ASSERT_TRUE(Run("panel:RemoveClick(Engine.GameObject.FindPath('OkButton'))"));
  ok->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Eval("clicks"), "first:OkButton;");
  EXPECT_TRUE(panel->buttons().empty());

  // RemoveClick has freed the name, so otherOk can register now. The nil button is skipped without
  // an error, which leaves one entry.
  ASSERT_TRUE(Run("panel:AddClick(otherOk, function() end) panel:AddClick(nil, function() end)"));
  EXPECT_EQ(panel->buttons().size(), 1u);
  // The script's own handles are dropped and collected first. The function on otherOk is still
  // registered when the panel is closed, so the count can only return to refsBefore if the panel's
  // end releases it.
  ASSERT_TRUE(Run("panel = nil otherOk = nil collectgarbage()"));
  panels_->Close(panel->gameObject());
  E().Step();
  EXPECT_TRUE(log_.Contains("~LoginPanel was destroy!"));
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
}

TEST_F(PanelTest, CreatePanel2AnswersTheScriptFunction) {
  ASSERT_TRUE(Run("answers = {}"));
  // Compiles a chunk that returns a function and wraps that function in a reference. The answer
  // reads tag=name@parent, or tag=none when no object arrives.
  auto fn = [&](const std::string& tag) {
    const std::string code = "return function(b, go) answers[#answers + 1] = '" + tag +
                             "=' .. (go and go.name .. '@' .. go.parent.name or 'none') end";
    lua_State* L = Lua().L();
    EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The reference is made while the function is still on top of the stack; the pop then leaves
    // the stack as it was.
    luab::FunctionRef f(L, -1);
    lua_pop(L, 1);
    return f;
  };
  const int refsBefore = luab::LiveReferenceCount();
  // The third argument chooses between an answer within the call (false) and one in a later frame
  // (true).
  panels_->CreatePanel2("ui/login", 3, false, fn("sync"));
  panels_->CreatePanel2("ui/login", 1, true, fn("async"));
  panels_->CreatePanel2("ui/none", 2, true, fn("missing"));
  panels_->CreatePanel2("ui/text", 2, false, fn("text"));
  // A bundle missing from the manifest is answered at once.
  EXPECT_EQ(Eval("table.concat(answers, ' ')"), "sync=LoginPanel@Group_Front_Node missing=none text=none");
  // The async answer needs frames to pass and so comes last, although it was asked for second.
  E().RunFrames(5);
  EXPECT_EQ(Eval("table.concat(answers, ' ')"),
            "sync=LoginPanel@Group_Front_Node missing=none text=none async=LoginPanel@Group_Default_Node");
  EXPECT_TRUE(log_.Contains("CreatePanel::>> GameManager LoginPanel (GameObject)"));
  // Even the panel on layer 1, which CreatePanel would have recorded, is left out here, so
  // CloseAll does not take it.
  EXPECT_TRUE(panels_->Recorded().empty());
  // All four functions have been let go after their single answer, the two failures included.
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
}

TEST_F(PanelTest, CreateAtlasRecordsTheAtlasUnderItsNode) {
  Ptr<UIAtlas> got;
  // Turns the argument into "true" or "false", so an answer with nil can be told from no answer at
  // all.
  ASSERT_TRUE(Run("function OnAtlas(a) atlasName = tostring(a ~= nil) end"));
  lua_State* L = Lua().L();
  lua_getglobal(L, "OnAtlas");
  luab::FunctionRef f(L, -1);
  lua_pop(L, 1);
  panels_->CreateAtlas("atlas/icons", std::move(f));
  EXPECT_EQ(Eval("atlasName"), "true");
  ASSERT_EQ(panels_->Recorded().size(), 1u);
  auto go = panels_->Recorded()[0].first;
  EXPECT_EQ(go->parent()->name(), "Group_Atlas_Node");
  // The prefab brings its own UIAtlas, and no second one is added to it.
  EXPECT_EQ(go->GetComponents<UIAtlas>().size(), 1u);

  lua_getglobal(L, "OnAtlas");
  luab::FunctionRef g(L, -1);
  lua_pop(L, 1);
  // Reset so that the "false" below can only come from the second call.
  ASSERT_TRUE(Run("atlasName = nil"));
  panels_->CreateAtlas("ui/text", std::move(g));
  EXPECT_EQ(Eval("atlasName"), "false");
  // With no atlas in the bundle, it is not kept loaded.
  EXPECT_EQ(Count("ui/text"), -1);
}

TEST_F(PanelTest, FindTransformLooksUpByName) {
  EXPECT_EQ(panels_->FindTransform("Group_UI_Node")->name(), "Group_UI_Node");
  EXPECT_FALSE(panels_->FindTransform("Nowhere"));
}

TEST(UIAtlasTest, GetSpriteBuildsTheTableOnceUntilDestroyed) {
  testing_support::TempDir tmp;
  engine::EngineOptions o;
  // The folder is declared before the engine, so it is destroyed after it and outlives the
  // settings file's user.
  o.settingsFile = (tmp / "prefs.json").string();
  engine::Engine e(o);
  auto sprite = [](const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->set_name(name);
    return Ptr<engine::Sprite>(s);
  };
  auto a = sprite("a"), b = sprite("b"), dupe = sprite("a");
  auto atlas = GameObject::Create("Atlas")->AddComponent<UIAtlas>();
  atlas->sprites = {a, b, dupe};
  EXPECT_FALSE(atlas->GetSprite("missing"));  // builds the table
  EXPECT_TRUE(atlas->isInit());
  EXPECT_EQ(atlas->GetSprite("a"), a);        // the first of two of one name
  auto c = sprite("c");
  atlas->sprites.push_back(c);
  EXPECT_FALSE(atlas->GetSprite("c"));  // built already: not rebuilt

  // The component itself is still alive after this direct call. The next lookup builds the table
  // again from the current list, which by now includes c.
  atlas->OnDestroy();  // what the engine runs when the component goes
  EXPECT_FALSE(atlas->isInit());
  EXPECT_EQ(atlas->GetSprite("c"), c);
}
