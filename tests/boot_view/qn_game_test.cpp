#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "boot/LocalizationItem.h"
#include "boot/LocalizationManager.h"
#include "boot/LuaCommonFun.h"
#include "boot/LuaHelper.h"
#include "boot/Lua_FrameworkStartup.h"
#include "boot/QN_Game.h"
#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "services/Lua_NetworkManager.h"
#include "ui/HyperlinkText.h"
#include "ui/UIPolygon.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::GameSettingsAsset;
using Quenra::QN_Game;

class FakeDownloader : public AppFramework::IExpansionDownloader {
 public:
  std::optional<std::string> GetMainExpansionPath() override { return path; }
  void FetchMainExpansion() override { ++fetches; }
  std::optional<std::string> path;
  int fetches = 0;
};

void ResetStatics() {
  QN_Game::IsFetching = false;
  QN_Game::IsSplashOK = false;
  QN_Game::ObbDownloader.reset();
  AppFramework::LuaCommonFun::imgLanguageNameDic.clear();
  AppFramework::LuaCommonFun::helpCodeDic.clear();
  AppFramework::LocalizationManager::LocalLanguageDic.clear();
  AppFramework::Lua_NetworkManager::RecordUrl().clear();
  AppFramework::AppFacade::ResetForTests();
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::SystemSetting);
}

class QNGameTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    ResetStatics();
    EngineTest::SetUp();
    GameSettingsAsset::Reset();
    GameSettingsAsset::Get().LogMode = true;
  }
  void TearDown() override {
    engine::Log::SetEnabled(true);
    EngineTest::TearDown();
    ResetStatics();
    GameSettingsAsset::Reset();
  }
  // "GameManager" with its "Canvas" child, then the boot view.
  engine::Ptr<QN_Game> Boot(float refWidth = 1920, float refHeight = 1080) {
    auto gm = E().CreateObject("GameManager");
    auto canvas = E().CreateObject("Canvas", gm);
    canvas->AddComponent<engine::RectTransform>();
    auto scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {refWidth, refHeight};
    scaler->set_matchWidthOrHeight(0.5f);
    return gm->AddComponent<QN_Game>();
  }
  float Match() {
    return E().Find("GameManager/Canvas")->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight();
  }
};

TEST_F(QNGameTest, CanvasMatchFollowsTheAspectRatio) {
  struct Case {
    int width, height;
    float refWidth, refHeight;
    float match;
  };
  const Case cases[] = {{2400, 1080, 1920, 1080, 1.f},  // wider than the reference: match height
                        {1080, 2400, 1920, 1080, 0.f},  // taller: match width
                        {1920, 1080, 1920, 1080, 0.f},  // equal ratios match width
                        {1280, 720, 1920, 1080, 0.f},
                        {2560, 1080, 1280, 720, 1.f},
                        {1024, 768, 1920, 1080, 0.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    E().device().screenWidth = c.width;
    E().device().screenHeight = c.height;
    auto game = Boot(c.refWidth, c.refHeight);
    EXPECT_EQ(Match(), c.match);
    EXPECT_EQ(game->UICanvasTf, E().Find("GameManager/Canvas"));
    EXPECT_TRUE(game->UICanvasRT);
    E().Find("GameManager")->Destroy();
    E().Step();
  }
}

TEST_F(QNGameTest, MissingCanvasIsLoggedNotFatal) {
  auto game = E().CreateObject("GameManager")->AddComponent<QN_Game>();
  EXPECT_FALSE(game->UICanvasTf);
  EXPECT_TRUE(log_.Contains("Canvas"));
}

TEST_F(QNGameTest, CreationLogsTierLoadsLanguageAndKeepsTheScreenAwake) {
  E().device().graphicsDeviceVendorID = 0x8086;
  EXPECT_FALSE(QN_Game::Instance());
  auto game = Boot();
  EXPECT_EQ(QN_Game::Instance(), game);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(log_.Contains("--集显--"));
  auto lines = log_.Lines();
  bool tierLine = false;
  for (auto& l : lines) tierLine |= l.text == "Low";
  EXPECT_TRUE(tierLine);
  // The shipped English table is loaded.
  EXPECT_EQ(AppFramework::LocalizationManager::GetLanKeyWord("", "BtnSure"), "Confirm");
}

TEST_F(QNGameTest, ScreensBuiltAfterTheBootViewPlaceTheUiComponents) {
  // A stand-in under one name shows that the boot view's own registration is the one in force.
  engine::ComponentRegistry::Register("HyperlinkText", [](engine::GameObject& go, const nlohmann::json&) {
    return engine::Ptr<engine::Component>(go.AddComponent<engine::Text>());
  });
  Boot();
  const nlohmann::json screen = {
      {"name", "Screen"},
      {"components",
       {{{"type", "HyperlinkText"}, {"text", "<a href=u>go</a>"}},
        {{"type", "UIPolygon"}, {"sides", 6}},
        {{"type", "LocalizationItem"}, {"Itemkey", "title"}}}}};
  auto go = engine::Resources::Instantiate(screen, {});
  ASSERT_TRUE(go);
  EXPECT_FALSE(log_.Contains("unknown component type"));
  auto link = go->GetComponent<AppFramework::HyperlinkText>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->text, "<a href=u>go</a>");
  ASSERT_TRUE(go->GetComponent<AppFramework::UIPolygon>());
  EXPECT_EQ(go->GetComponent<AppFramework::UIPolygon>()->sides, 6);
  ASSERT_TRUE(go->GetComponent<AppFramework::LocalizationItem>());
  EXPECT_EQ(go->GetComponent<AppFramework::LocalizationItem>()->Itemkey, "title");
}

TEST_F(QNGameTest, LogSwitch) {
  struct Case {
    const char* label;
    bool logMode, editor, fetching;
    bool logOnAfter, viewerKept;
  };
  const Case cases[] = {
      {"log mode off", false, false, false, false, false},
      {"log mode on", true, false, false, true, true},
      {"editor, log mode off", false, true, false, false, false},
      {"fetch pending postpones the switch", false, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Log::SetEnabled(true);
    GameSettingsAsset::Get().LogMode = c.logMode;
    E().device().isEditor = c.editor;
    QN_Game::IsFetching = c.fetching;
    auto viewer = E().CreateObject(QN_Game::LogViewerName);
    Boot();
    E().Step();
    EXPECT_EQ(engine::Log::Enabled(), c.logOnAfter);
    EXPECT_EQ(static_cast<bool>(viewer), c.viewerKept);
    engine::Log::SetEnabled(true);
    for (const char* name : {"GameManager", QN_Game::LogViewerName})
      if (auto go = E().Find(name)) go->Destroy();
    E().Step();
  }
}

TEST_F(QNGameTest, EditorSwitchesTheLogOnWhenLogModeIsOn) {
  GameSettingsAsset::Get().LogMode = true;
  QN_Game::IsFetching = true;  // InitLogViewer postponed: only the editor's switch acts
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "device");
    engine::Log::SetEnabled(false);
    E().device().isEditor = editor;
    Boot();
    EXPECT_EQ(engine::Log::Enabled(), editor);
    engine::Log::SetEnabled(true);
    if (auto go = E().Find("GameManager")) go->Destroy();
    E().Step();
  }
}

// ---- expansion-file fetch ----

class ExpansionFetchTest : public QNGameTest {
 protected:
  void SetUp() override {
    QNGameTest::SetUp();
    QN_Game::IsFetching = true;
    downloader_ = std::make_shared<FakeDownloader>();
    QN_Game::ObbDownloader = downloader_;
    auto startup = E().CreateObject("Startup")->AddComponent<AppFramework::Lua_FrameworkStartup>();
    startup->IsStartup = false;  // its routine only logs
    game_ = Boot();
    game_->frameworksStartUp = startup;
    game_->ObbNoticeText = E().CreateObject("Notice")->AddComponent<engine::Text>();
    game_->ObbNoticeText->text = "Downloading the expansion file";
  }
  std::shared_ptr<FakeDownloader> downloader_;
  engine::Ptr<QN_Game> game_;
};

TEST_F(ExpansionFetchTest, PauseOnlyLogs) {
  QN_Game::IsSplashOK = true;
  E().PostApplicationPause(true);
  E().Step();
  EXPECT_TRUE(log_.Contains("OnApplicationPause fetching:True"));
  EXPECT_EQ(downloader_->fetches, 0);
  EXPECT_FALSE(log_.Contains("OnApplicationPause mainPath:"));
}

TEST_F(ExpansionFetchTest, ResumeBeforeTheLogoEndedDoesNotAsk) {
  E().PostApplicationPause(false);
  E().Step();
  EXPECT_TRUE(log_.Contains("OnApplicationPause fetching:True"));
  EXPECT_FALSE(log_.Contains("OnApplicationPause mainPath:"));
  EXPECT_EQ(downloader_->fetches, 0);
}

TEST_F(ExpansionFetchTest, ResumeWithoutThePathFetchesAgain) {
  QN_Game::IsSplashOK = true;
  E().PostApplicationPause(false);
  E().Step();
  EXPECT_TRUE(log_.Contains("Fetch again"));
  EXPECT_EQ(downloader_->fetches, 1);
  EXPECT_TRUE(QN_Game::IsFetching);
}

TEST_F(ExpansionFetchTest, ResumeWithThePathRestartsStartUp) {
  QN_Game::IsSplashOK = true;
  downloader_->path = "/sdcard/obb/main.obb";
  GameSettingsAsset::Get().LogMode = true;
  E().PostApplicationPause(false);
  E().Step();
  EXPECT_TRUE(log_.Contains("OnApplicationPause mainPath:/sdcard/obb/main.obb"));
  EXPECT_FALSE(QN_Game::IsFetching);
  EXPECT_EQ(game_->ObbNoticeText->text, "");
  EXPECT_EQ(downloader_->fetches, 0);
  EXPECT_FALSE(log_.Contains("Lua_FrameworkStartup Awake:"));
  E().RunFor(3.1);
  EXPECT_EQ(log_.Count("Lua_FrameworkStartup Awake:"), 1);

  // The fetch is over: a later resume asks nothing.
  E().PostApplicationPause(false);
  E().Step();
  EXPECT_TRUE(log_.Contains("OnApplicationPause fetching:False"));
}

TEST_F(QNGameTest, NoticeShowsOnlyOnTheOverseasPlatformSet) {
  auto game = Boot();
  game->ObbNoticeText = E().CreateObject("Notice")->AddComponent<engine::Text>();
  struct Case {
    AppFramework::PlatformSet platform;
    const char* after;
  };
  for (auto c : {Case{AppFramework::PlatformSet::Home, ""}, Case{AppFramework::PlatformSet::HaiWai, "hello"}}) {
    GameSettingsAsset::Get().configPlatform = c.platform;
    game->ObbNoticeText->text = "";
    game->StartCoroutine(game->WaitToShowNotice("hello"));
    EXPECT_EQ(game->ObbNoticeText->text, "");  // not in the same frame
    E().RunFrames(2);
    EXPECT_EQ(game->ObbNoticeText->text, c.after);
  }
}

// ---- records ----

class OpenGameRecordTest : public QNGameTest {
 protected:
  void SetUp() override {
    QNGameTest::SetUp();
    server_.Post("/record", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      bodies_.push_back(req.body);
      contentType_ = req.get_header_value("Content-Type");
      res.status = status_;
      res.set_content("ok", "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection to wait out when the server stops
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QN_Game::RecordKey() = "00112233445566778899aabbccddeeff";
    game_ = Boot();
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
    QNGameTest::TearDown();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/record"; }
  size_t Received() {
    std::lock_guard lock(mutex_);
    return bodies_.size();
  }
  std::string Body(size_t i) {
    std::lock_guard lock(mutex_);
    return bodies_.at(i);
  }
  // Each frame waits for the posts under way, so the 10-second time-out is never reached.
  bool StepUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      E().Step();
    }
    return true;
  }
  bool WaitForPosts(size_t n) { return StepUntil([this, n] { return Received() >= n; }); }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::string contentType_;
  std::atomic<int> status_{200};
  engine::Ptr<QN_Game> game_;
};

TEST_F(OpenGameRecordTest, RecordCarriesItsTokenOverTheExactText) {
  AppFramework::Lua_NetworkManager::RecordUrl() = Url();
  game_->sendRecord(1, "x");
  ASSERT_TRUE(WaitForPosts(1));
  std::string body = Body(0);
  // The identifier LuaHelper gives, through the SDK manager; it logs it.
  const std::string id = AppFramework::LuaHelper::DeviceUniqueIdentifier();
  EXPECT_EQ(id.rfind("ANDROID-", 0), 0u) << id;
  EXPECT_EQ(log_.Count("dID:" + id), 2);
  const std::string msgs =
      "[{\"tablename\":\"openGame\", \"deviceId\":\"" + id + "\",\"action\":1,\"remark\":\"x\"}]";
  EXPECT_EQ(body, "{\"msgs\":" + msgs + ",\"token\":\"" + engine::Md5Hex(msgs + QN_Game::RecordKey()) + "\"}");
  EXPECT_EQ(contentType_, "application/json");
  EXPECT_TRUE(nlohmann::json::accept(body));
}

TEST_F(OpenGameRecordTest, QuotesInTheRemarkStayInsideTheirMember) {
  AppFramework::Lua_NetworkManager::RecordUrl() = Url();
  game_->sendRecord(7, "say \"hi\"\\");
  ASSERT_TRUE(WaitForPosts(1));
  auto doc = nlohmann::json::parse(Body(0));
  ASSERT_TRUE(doc["msgs"].is_array());
  EXPECT_EQ(doc["msgs"][0]["remark"], "say \"hi\"\\");
  EXPECT_EQ(doc["msgs"][0]["action"], 7);
  EXPECT_EQ(doc["msgs"][0].size(), 4u);
}

TEST_F(OpenGameRecordTest, NothingIsSentWithoutAnAddress) {
  game_->sendRecord(1, "x");
  game_->RecordHttpPost("{}");
  E().RunFrames(10);
  EXPECT_EQ(Received(), 0u);
}

TEST_F(OpenGameRecordTest, FailedPostIsLogged) {
  status_ = 500;
  AppFramework::Lua_NetworkManager::RecordUrl() = Url();
  game_->RecordHttpPost("{}");
  ASSERT_TRUE(StepUntil([this] { return log_.Contains("错误：500，消息："); }));
}

}  // namespace
