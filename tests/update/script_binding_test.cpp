// The hot-update manager as the scripts see it, through the Lua host's bindings.
#include "UpdateFixture.h"
#include "platform/lua/Stack.h"
#include "script_host/Lua_LuaManager.h"

using namespace AppFramework;

namespace {

// Makes a Lua host and a game manager for each test and exposes the manager to scripts as the
// global "gm". The host comes first because its Lua state is needed to push the manager.
class GameManagerScriptTest : public update_test::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    host = AppFacade::Instance().AddManager<Lua_LuaManager>();
    gm = AppFacade::Instance().AddManager<Lua_GameManager>();
    ASSERT_TRUE(host->Lua());
    luab::Push(L(), gm);
    lua_setglobal(L(), "gm");
  }
  lua_State* L() { return host->Lua()->L(); }
  bool Run(const std::string& code) { return host->Lua()->DoString(code); }
  // Evaluates an expression and returns it as text, so nil comes back as "nil". The string is
  // copied before the pop, since Lua owns the buffer and may free it afterwards.
  std::string Eval(const std::string& expr) {
    EXPECT_TRUE(Run("result = tostring(" + expr + ")"));
    lua_getglobal(L(), "result");
    std::string out = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
    lua_pop(L(), 1);
    return out;
  }
  engine::Ptr<Lua_LuaManager> host;
  engine::Ptr<Lua_GameManager> gm;
};

TEST_F(GameManagerScriptTest, HooksAndFieldsFromTheScripts) {
  GameSettingsAsset::Get().UpdateMode = false;
  ASSERT_TRUE(Run(R"(
    ticks = 0
    gm:RegisterUpdate(function() ticks = ticks + 1 end)
    gm:GetIsNeedUpdateRes(function(state) answer = state end)
    gm.ServerResourceDir = "v1.0.0/r7/"
    gm.writeTofileCount = 3
    AppFramework.Lua_GameManager.downNormalTime = 12.5
  )"));
  E().RunFrames(4);
  // One call per frame: four frames give 4.
  EXPECT_EQ(Eval("ticks"), "4");
  EXPECT_EQ(Eval("answer"), "0");
  // Values assigned in the script must arrive in the C++ object and, for downNormalTime, in the
  // static field.
  EXPECT_EQ(gm->ServerResourceDir(), "v1.0.0/r7/");
  EXPECT_EQ(gm->writeTofileCount, 3);
  EXPECT_FLOAT_EQ(Lua_GameManager::downNormalTime, 12.5f);
  EXPECT_EQ(Eval("Lua_GameManager.PersistPath2Url('/a/b')"), "file:///a/b");
  EXPECT_EQ(Eval("Lua_GameManager.GetPlatformFolder()"), "android/");
}

TEST_F(GameManagerScriptTest, SDKNamesForTheScripts) {
  EXPECT_EQ(Eval("AppFramework.TDStartGameStep.LoadResOk"), "6");
  EXPECT_EQ(Eval("TDStartGameStep.EnterGame"), "30");
  GameSettingsAsset::Get().configPlatform = PlatformSet::PX;
  EXPECT_EQ(Eval("SDKManager.GetConfigPlatform()"), "6");
  ASSERT_TRUE(Run("plain = AppFramework.SDKBase.New()"));
  EXPECT_EQ(Eval("plain:GetAppID()"), "");
  // The base class must accept a string or a table as the first SDKPay argument without a script
  // error.
  EXPECT_TRUE(Run("plain:SDKPay('order', 1); plain:SDKPay({}, 0); plain:SDKLogin(2)"));
}

}  // namespace
