// The start-up command without the built-in loading panel.
#include "boot/StartUpCommand.h"
#include "services/Lua_TimerManager.h"
#include "update/UpdateFixture.h"

using namespace AppFramework;
using update_test::MissingPanelTest;

namespace {

// The start-up command goes on without the panel: managers, the debug finish and the scripts' start.
TEST_F(MissingPanelTest, BootGoesOnWithoutThePanel) {
  GameSettingsAsset::Get().DebugMode = true;
  StartUpCommand::Install();
  AppFacade::Instance().StartUp();
  auto view = defaultNode->GetComponent<Lua_AppView>();
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->loadingT);
  E().RunFrames(9);
  EXPECT_TRUE(AppFacade::Instance().GetManager<Lua_GameManager>());
  EXPECT_EQ(view->message, "Go to Login");
  EXPECT_EQ(recorder->Count("UpdateEnd"), 1);
  E().RunFor(0.5 + 1e-6);
  EXPECT_EQ(recorder->Count("gameStartUpChildFrameWork"), 1);
  EXPECT_FALSE(AppFacade::Instance().GetManager<Lua_TimerManager>());
}

}  // namespace
