// The boot spine on the manual clock: logo, the 3-second start-up, StartUpCommand and the nine managers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <typeindex>

#include "boot/Lua_FrameworkStartup.h"
#include "boot/QN_Game.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "framework/NotiConst.h"
#include "script_host/Lua_LuaManager.h"
#include "sdk/SDKManager.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ObjectPoolManager.h"
#include "services/Lua_SoundManager.h"
#include "services/Lua_ThreadManager.h"
#include "services/Lua_TimerManager.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"
#include "update/Lua_AppView.h"
#include "update/Lua_GameManager.h"

using namespace AppFramework;
using engine::Ptr;

namespace {

// Answers that no expansion file is there and fetches nothing, only counting the requests, so a
// test can tell whether and how often the boot asked for one.
struct FakeDownloader : IExpansionDownloader {
  std::optional<std::string> GetMainExpansionPath() override { return std::nullopt; }
  void FetchMainExpansion() override { ++fetches; }
  int fetches = 0;
};

// The facade and the QN_Game flags are shared by the whole process, so they are reset both before
// and after each test. The scene is not part of SetUp: each test calls BuildScene itself, after
// setting whatever the boot component reads on creation.
class BootTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    AppFacade::ResetForTests();
    Quenra::QN_Game::IsFetching = false;
    Quenra::QN_Game::IsSplashOK = false;
    Quenra::QN_Game::ObbDownloader.reset();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppFacade::ResetForTests();
    Quenra::QN_Game::IsFetching = false;
    Quenra::QN_Game::IsSplashOK = false;
    // Drops the static's share of a test's downloader, so it does not reach the next test.
    Quenra::QN_Game::ObbDownloader.reset();
  }

  // The first scene: camera, "GameManager", the UI root with "Group_Default_Node", and the boot
  // component with its logo group (canvas group + child image).
  void BuildScene(bool withDefaultNode = true, bool isStartup = true) {
    camera = E().CreateObject("Main Camera");
    camera->tag = "MainCamera";
    cam = camera->AddComponent<engine::Camera>();
    gameManager = E().CreateObject("GameManager");
    auto uiRoot = E().CreateObject("UIRoot");
    // Without the node `defaultNode` stays null, which Started() reads as not started.
    if (withDefaultNode) defaultNode = E().CreateObject("Group_Default_Node", uiRoot);

    logoGroupObj = E().CreateObject("Logo", uiRoot);
    logoGroup = logoGroupObj->AddComponent<engine::CanvasGroup>();
    logoImageObj = E().CreateObject("LogoImage", logoGroupObj);
    logoImageObj->AddComponent<engine::RectTransform>();
    logoImage = logoImageObj->AddComponent<engine::Image>();
    auto sprite = std::make_shared<engine::Sprite>();
    // The width of 512 is what LogoScaleByConfigPlatform later expects as the image's native size.
    sprite->rect = {0, 0, 512, 256};
    logoImage->sprite = Ptr<engine::Sprite>(sprite);

    // The boot component comes last because it acts on the scene as soon as it is added: the tests
    // read the logo's first alpha and scales right after BuildScene, before a frame has run. It is
    // handed the logo group but not the image.
    Lua_FrameworkStartup::SceneRefs refs;
    refs.TitleCGroup = logoGroup;
    refs.IsStartup = isStartup;
    boot = E().CreateObject("FrameworkStartup")->AddComponent<Lua_FrameworkStartup>(refs);
  }
  // The view on the default node is the visible sign that the start-up command has run.
  bool Started() { return defaultNode && defaultNode->GetComponent<Lua_AppView>(); }
  // The message is addressed by object name, so the name must stay the same as the one BuildScene
  // gives the boot object.
  void PostNotify(const std::string& json) { E().PostMessage("FrameworkStartup", "ReceiveNotify", json); }
  // Length of one frame in seconds, used as the tolerance of the time checks.
  double Step() const { return 1.0 / 30; }

  Ptr<engine::GameObject> camera, gameManager, defaultNode, logoGroupObj, logoImageObj;
  Ptr<engine::Camera> cam;
  Ptr<engine::CanvasGroup> logoGroup;
  Ptr<engine::Image> logoImage;
  Ptr<Lua_FrameworkStartup> boot;
};

// A hook notes the frame in which each event is first seen; the order and the times are compared
// only after the run.
TEST_F(BootTest, SpineEndToEnd) {
  // The counter is static and SetUp does not reset it, so only its growth during this test counts.
  const int initsBefore = Lua_GameManager::InitCount;
  BuildScene();
  EXPECT_FLOAT_EQ(logoGroup->alpha(), 0.1f);
  EXPECT_FLOAT_EQ(logoGroupObj->localScale.x, 0.2f);

  // Record, per frame, when things happen.
  const std::vector<std::pair<std::type_index, std::string>> order = {
      {typeid(Lua_NetworkManager), "Lua_NetworkManager"}, {typeid(Lua_LuaManager), "Lua_LuaManager"},
      {typeid(Lua_SoundManager), "Lua_SoundManager"},     {typeid(Lua_TimerManager), "Lua_TimerManager"},
      {typeid(Lua_ThreadManager), "Lua_ThreadManager"},   {typeid(Lua_ObjectPoolManager), "Lua_ObjectPoolManager"},
      {typeid(ResourceManager), "ResourceManager"},       {typeid(SDKManager), "SDKManager"},
      {typeid(Lua_GameManager), "Lua_GameManager"},
  };
  std::map<std::string, long long> registeredAt;
  // -1 means not seen yet; the `< 0` guards in the hook keep the first frame and ignore later
  // ones.
  long long initFrame = -1, startFrame = -1, logoHiddenFrame = -1;
  double startTime = -1, logoHiddenTime = -1;
  float maxAlpha = 0, alphaAtHide = -1;
  // Sampled at the end of the frame, so whatever happened during a frame is noted under that
  // frame's number.
  E().AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
    auto& f = AppFacade::Instance();
    for (auto& [key, name] : order)
      if (!registeredAt.count(name) && f.HasManager(key)) registeredAt[name] = E().frameCount();
    if (initFrame < 0 && Lua_GameManager::InitCount > initsBefore) initFrame = E().frameCount();
    if (startFrame < 0 && Started()) {
      startFrame = E().frameCount();
      startTime = E().time();
    }
    if (logoHiddenFrame < 0 && !logoGroupObj->activeSelf()) {
      logoHiddenFrame = E().frameCount();
      logoHiddenTime = E().time();
      alphaAtHide = logoGroup->alpha();
    }
    maxAlpha = std::max(maxAlpha, logoGroup->alpha());
  });

  // The small margin keeps rounding in the summed frame times from deciding whether the frame at 1
  // s still runs.
  E().RunFor(1.0 + 1e-6);
  EXPECT_NEAR(logoGroupObj->localScale.x, 1.0f, 1e-4);  // scale tween over 1 s
  EXPECT_FALSE(Started());
  EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Skybox);

  // Stops the test if a manager never appears: the lookups below use operator[], which would yield
  // frame 0 for a missing name.
  ASSERT_TRUE(E().RunUntil([&] { return registeredAt.size() == order.size(); }, 10));
  E().RunFrames(2);

  // The logo ends at 2.5 s; the facade starts 3 s after creation, not after the logo.
  EXPECT_NEAR(maxAlpha, 1.0f, 1e-4);  // up to 1 over 1.5 s, then down to 0.2 over 1 s
  EXPECT_NEAR(alphaAtHide, 0.2f, 1e-4);
  EXPECT_NEAR(logoHiddenTime, 2.5, 2 * Step());
  EXPECT_GE(startTime, 3.0 - 1e-6);
  // Together with the line above this allows a single frame: from 3.0 s to about 3.033 s.
  EXPECT_LT(startTime, 3.0 + Step() + 1e-6);
  EXPECT_LT(logoHiddenFrame, startFrame);
  EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Depth);
  EXPECT_TRUE(log_.Contains("Lua_FrameworkStartup Awake:"));
  EXPECT_TRUE(log_.Contains("Lua_FrameworkStartup Awake End:"));

  auto& f = AppFacade::Instance();
  // The start-up command is gone once it has run, while the dispatch command stays registered.
  EXPECT_FALSE(f.HasCommand(NotiConst::START_UP));
  EXPECT_TRUE(f.HasCommand(NotiConst::DISPATCH_MESSAGE));
  EXPECT_EQ(f.Main.get(), boot.get());
  EXPECT_EQ(defaultNode->GetComponents<Lua_AppView>().size(), 1u);

  // Nine consecutive frames after the start, in order, with Init in the ninth.
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].second);
    // With a start in frame 90, for example, Lua_NetworkManager (i = 0) is due in frame 91 and
    // Lua_GameManager (i = 8) in frame 99.
    EXPECT_EQ(registeredAt[order[i].second], startFrame + 1 + static_cast<long long>(i));
  }
  EXPECT_EQ(f.GetManager<Lua_NetworkManager>()->gameObject().get(), gameManager.get());
  EXPECT_EQ(f.GetManager<Lua_GameManager>()->gameObject().get(), gameManager.get());
  EXPECT_EQ(initFrame, registeredAt["Lua_GameManager"]);
  EXPECT_EQ(registeredAt["SDKManager"], initFrame - 1);
  EXPECT_EQ(Lua_GameManager::InitCount, initsBefore + 1);
}

// The routine begun at creation ends at 3 s and the one begun by the agreement at 4 s. Both log,
// but the second must not add another view.
TEST_F(BootTest, AgreementStartsTheRoutineAgainButTheFrameworkOnce) {
  BuildScene();
  E().RunFor(1.0);
  PostNotify(R"({"callbackType":"Agreement","code":0,"data":""})");
  E().RunFor(4.5);  // both routines (3 s and 4 s) have run
  EXPECT_EQ(log_.Count("Lua_FrameworkStartup Awake:"), 2);
  EXPECT_EQ(defaultNode->GetComponents<Lua_AppView>().size(), 1u);

  // After start-up a late agreement waits 3 s, clears the camera and logs, and adds nothing.
  cam->clearFlags = engine::Camera::ClearFlags::Skybox;
  PostNotify(R"({"callbackType":"Agreement","code":"1","data":"x"})");
  E().RunFor(3.2);
  EXPECT_EQ(log_.Count("Lua_FrameworkStartup Awake:"), 3);
  EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Depth);
  EXPECT_EQ(defaultNode->GetComponents<Lua_AppView>().size(), 1u);
}

// `code` has to be a whole number that fits 32 bits, given as a number or as a string of digits;
// 99999999999 is above 2147483647 and is refused in both forms. `data` may be left out.
TEST_F(BootTest, ReceiveNotifyStartsOnlyOnAWellFormedAgreement) {
  struct Case {
    const char* json;
    bool starts;
  };
  const Case cases[] = {
      {R"({"callbackType":"Agreement","code":0,"data":""})", true},
      {R"({"callbackType":"Agreement","code":"200","data":""})", true},
      {R"({"callbackType":"Agreement","code":-1})", true},
      {R"({"callbackType":"Login","code":0,"data":""})", false},
      {R"({"callbackType":"Agreement","data":""})", false},
      {R"({"callbackType":"Agreement","code":"abc"})", false},
      {R"({"callbackType":"Agreement","code":1.5})", false},
      {R"({"callbackType":"Agreement","code":"99999999999"})", false},
      {R"({"callbackType":"Agreement","code":99999999999})", false},
      {R"({"callbackType":"Agreement","code":true})", false},
      {R"({"code":0})", false},
      {R"(["Agreement"])", false},
      {"not json at all", false},
      {"", false},
  };
  BuildScene(true, /*isStartup=*/false);  // only the routine's log lines count here
  E().RunFor(3.5);
  ASSERT_EQ(log_.Count("Lua_FrameworkStartup Awake:"), 1);
  // Starts at 1 for the routine that creation itself began.
  int expected = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    PostNotify(c.json);
    // Longer than the routine's 3 s wait, so a start caused by one case is not counted under the
    // next.
    E().RunFor(3.2);
    if (c.starts) ++expected;
    EXPECT_EQ(log_.Count("Lua_FrameworkStartup Awake:"), expected);
  }
}

TEST_F(BootTest, WithoutDefaultNodeTheBootStopsAfterRegisteringDispatch) {
  BuildScene(/*withDefaultNode=*/false);
  E().RunFor(3.2);
  // More frames than the nine a normal start takes to add its managers, so an empty "GameManager"
  // object means none were added, not that they are still to come.
  E().RunFrames(15);
  auto& f = AppFacade::Instance();
  EXPECT_FALSE(f.HasCommand(NotiConst::START_UP));
  EXPECT_TRUE(f.HasCommand(NotiConst::DISPATCH_MESSAGE));
  EXPECT_FALSE(f.GetManager<Lua_NetworkManager>());
  EXPECT_FALSE(f.GetManager<Lua_GameManager>());
  EXPECT_TRUE(gameManager->AllComponents().empty());
}

TEST_F(BootTest, IsStartupFalseOnlyWaitsAndLogs) {
  BuildScene(true, /*isStartup=*/false);
  E().RunFor(3.5);
  EXPECT_EQ(cam->clearFlags, engine::Camera::ClearFlags::Depth);
  EXPECT_TRUE(log_.Contains("Lua_FrameworkStartup Awake End:"));
  EXPECT_FALSE(Started());
  // Still registered because nothing has sent it, unlike after a real start.
  EXPECT_TRUE(AppFacade::Instance().HasCommand(NotiConst::START_UP));
}

TEST_F(BootTest, LogoScaleByConfigPlatform) {
  for (int platform = 1; platform <= 6; ++platform) {
    SCOPED_TRACE(platform);
    AppFacade::ResetForTests();
    // Each platform gets a fresh engine and facade, so the objects of the previous round do not
    // mix with the new scene.
    StartEngine();
    // Must be set before BuildScene, since the image's scale is checked straight after it.
    GameSettingsAsset::Get().configPlatform = static_cast<PlatformSet>(platform);
    BuildScene();
    const float expected = (platform == 3 || platform == 6) ? 1.0f : 1.6f;
    EXPECT_FLOAT_EQ(logoImageObj->localScale.x, expected);
    EXPECT_FLOAT_EQ(logoImageObj->localScale.z, expected);
    // The scene refs name only the group, so the boot component has found the child image itself.
    EXPECT_EQ(boot->logoImg.get(), logoImage.get());
    auto rt = logoImageObj->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 512);  // native size
    // After 1 s the group's scale has reached 1, so the product is the image's own scale: 1 x 1.6
    // = 1.6. At creation it would be 0.2 x 1.6 = 0.32.
    E().RunFor(1.0 + 1e-6);
    // The group's own 0.2 -> 1 animation multiplies with the image's scale.
    EXPECT_NEAR(logoImageObj->lossyScale().x, expected, 1e-3);
  }
}

// The fetch is requested when the logo ends at 2.5 s, so the test looks just before, at 2.4 s, and
// just after, at 2.6 s.
TEST_F(BootTest, PendingExpansionFetchHoldsStartUpAndRequestsTheFetch) {
  auto downloader = std::make_shared<FakeDownloader>();
  Quenra::QN_Game::IsFetching = true;
  // The test keeps its own reference to read the count from.
  Quenra::QN_Game::ObbDownloader = downloader;
  BuildScene();
  E().RunFor(2.4);
  EXPECT_EQ(downloader->fetches, 0);
  E().RunFor(0.2);
  EXPECT_TRUE(log_.Contains("Begin Fetch"));
  EXPECT_TRUE(Quenra::QN_Game::IsSplashOK);
  EXPECT_EQ(downloader->fetches, 1);
  E().RunFor(5);
  // 7.6 s have passed by now, well beyond the usual 3 s, so start-up is held back and not merely
  // late.
  EXPECT_FALSE(Started());

  // The boot view restarts start-up once the file is there.
  boot->StartUpCoroutine();
  // The restarted routine waits its 3 s anew.
  E().RunFor(3.2);
  EXPECT_TRUE(Started());
}

}  // namespace
