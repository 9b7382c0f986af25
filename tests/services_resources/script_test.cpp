// The scripts' view of ResourceManager, through the real interpreter.
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "platform/lua/Binder.h"
#include "platform/lua/State.h"

using AppFramework::ResourceManager;

namespace {

// Runs Lua snippets against the ResourceManager of the base fixture and checks the results from
// C++. SetUp creates the interpreter, registers the bindings and publishes the manager as the
// global res; scripts leave their answers in globals, which Global reads back as text. NameOf
// backs the script method GetName, so that a script can tell which asset it received. TearDown
// destroys the interpreter before the base fixture, so nothing a script still holds outlives the
// engine.
std::string NameOf(const engine::Object& o) { return o.name(); }

class ResourceScriptTest : public res_test::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    lua_ = std::make_unique<luab::State>();
    lua_State* L = lua_->L();
    // Engine objects reach the scripts through their own binding; a stand-in base class here.
    luab::Class<engine::Object>(L, "Engine.Object").Method<&NameOf>("GetName");
    AppFramework::Register_ResourceManager(L);
    luab::Push(L, res_);
    lua_setglobal(L, "res");
  }
  void TearDown() override {
    lua_.reset();
    ResourceTest::TearDown();
  }
  // Nil becomes the text "nil" so that absent values can be compared; other results must be
  // strings or numbers, which is why the scripts wrap tables and booleans in tostring.
  std::string Global(const std::string& name) {
    lua_getglobal(lua_->L(), name.c_str());
    std::string out = lua_isnil(lua_->L(), -1) ? "nil" : luaL_checkstring(lua_->L(), -1);
    lua_pop(lua_->L(), 1);
    return out;
  }
  std::unique_ptr<luab::State> lua_;
};

TEST_F(ResourceScriptTest, AsyncLoadCallsTheScriptFunctionOnceAndReleasesIt) {
  // Counted after SetUp, so references made by the bindings themselves cancel out and a callback
  // that was not released would show.
  int refsBefore = luab::LiveReferenceCount();
  ASSERT_TRUE(lua_->DoString(R"(
    answers = ""
    local function note(o) answers = answers .. (o and o:GetName() or "nil") .. ";" end
    res:LoadAsync("UI/Common", note)
    res:LoadAsync("nothing/here", note)
    res:LoadAsync("ui/common", note)
  )"));
  // The unknown bundle answers with nil during the call itself, ahead of the two real loads that
  // were still pending.
  EXPECT_EQ(Global("answers"), "nil;");
  Settle();
  EXPECT_EQ(Global("answers"), "nil;a.txt;a.txt;");
  EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);
  // The two spellings UI/Common and ui/common share one record, so it is counted twice.
  EXPECT_EQ(Count("ui/common"), 2);
}

TEST_F(ResourceScriptTest, SyncMembersAndStaticProperties) {
  // Three loads raise the count to 3, the failed one for nope.txt included. Two unloads, with the
  // flag left out or false, bring it to 1, and the last one, with true, removes the record, so the
  // lookup gives nil.
  ASSERT_TRUE(lua_->DoString(R"(
    first = res:Load("ui/common"):GetName()
    named = res:Load("ui/common", "b.txt"):GetName()
    missing = tostring(res:Load("ui/common", "nope.txt"))
    local records = res:GetLoadedAssetBundles()
    count = tostring(records["ui/common"].m_ReferencedCount)
    res:Unload("ui/common")
    res:Unload("ui/common", false)
    afterUnload = tostring(res:GetLoadedAssetBundles()["ui/common"].m_ReferencedCount)
    res:Unload("ui/common", true)
    gone = tostring(res:GetLoadedAssetBundles()["ui/common"])
    flag = tostring(ResourceManager.IsLoadSAssets)
    ResourceManager.IsLoadSAssets = false
    url = AppFramework.ResourceManager.BaseDownloadingURL
  )"));
  EXPECT_EQ(Global("first"), "a.txt");
  EXPECT_EQ(Global("named"), "b.txt");
  EXPECT_EQ(Global("missing"), "nil");
  EXPECT_EQ(Global("count"), "3");
  EXPECT_EQ(Global("afterUnload"), "1");
  EXPECT_EQ(Global("gone"), "nil");
  EXPECT_EQ(Global("flag"), "true");
  // The assignment in the script must have reached the C++ static and not just a field of a Lua
  // table.
  EXPECT_FALSE(ResourceManager::IsLoadSAssets());
  EXPECT_TRUE(log_.Contains("isLoadSAssets:False"));
  EXPECT_EQ(Global("url"), root_.string() + "/");
}

}  // namespace
