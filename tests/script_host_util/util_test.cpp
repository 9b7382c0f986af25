#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "framework/GameSettingsAsset.h"
#include "platform/engine/Device.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/State.h"
#include "framework/AppFacade.h"
#include "script_host/Lua_LuaManager.h"
#include "script_host/Util.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::GameSettingsAsset;
using AppFramework::Util;
namespace pc = engine::platform_code;

// Every test runs in a temporary working directory: on some platforms the folder rules give
// relative paths.
class UtilTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::create_directories(tmp_ / "cwd");
    std::filesystem::current_path(tmp_ / "cwd");
    EngineTest::SetUp();
    GameSettingsAsset::Reset();
    GameSettingsAsset::Get().AppName = "MyGame";
    GameSettingsAsset::Get().DebugMode = false;
  }
  void TearDown() override {
    Util::SetLuaHost({});
    GameSettingsAsset::Reset();
    EngineTest::TearDown();
    std::filesystem::current_path(oldCwd_);
  }
  std::filesystem::path oldCwd_;
};

// ---- folder rules ----

struct FolderCase {
  const char* label;
  int platform;
  bool mobile;
  bool editor;
  bool debug;
  const char* persist;   // "$P" persistent, "$D" data, "$S" streaming assets
  const char* stream;
  const char* relative;  // "$C" working directory
  bool console = false;
};

std::string Expand(std::string s, const engine::DeviceProfile& d) {
  auto replace = [&s](const std::string& key, const std::string& value) {
    for (auto at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size())) s.replace(at, key.size(), value);
  };
  replace("$P", d.persistentDataPath);
  replace("$D", d.dataPath);
  replace("$S", d.streamingAssetsPath);
  replace("$C", std::filesystem::current_path().string());
  return s;
}

const FolderCase kFolderCases[] = {
    {"android", pc::Android, true, false, false, "$P/mygame/", "jar:file://$D!/assets/", "file:///$P/mygame/"},
    {"android debug", pc::Android, true, false, true, "$P/mygame/", "jar:file://$D!/assets/", "file:///$P/mygame/"},
    {"ios", pc::IPhonePlayer, true, false, false, "$P/mygame/", "file://$S/", "file:///$P/mygame/"},
    {"mac editor", pc::OSXEditor, false, true, false, "/Users/dev/Game/mygame/", "file://$S/",
     "file://$C/Assets/StreamingAssets/"},
    {"mac editor debug", pc::OSXEditor, false, true, true, "$D/StreamingAssets/", "file://$S/",
     "file://$C/Assets/StreamingAssets/"},
    {"windows player", pc::WindowsPlayer, false, false, false, "c:/mygame/", "$D/StreamingAssets/", "file://$S/"},
    {"linux player debug", pc::LinuxPlayer, false, false, true, "$D/StreamingAssets/", "$D/StreamingAssets/",
     "file://$S/"},
    // A console reads from the writable folder, as a phone does.
    {"console player", 25, false, false, false, "c:/mygame/", "$D/StreamingAssets/", "file:///c:/mygame/", true},
    {"console player debug", 25, false, false, true, "$D/StreamingAssets/", "$D/StreamingAssets/",
     "file:///$D/StreamingAssets/", true},
};

TEST_F(UtilTest, FolderRulesPerPlatform) {
  for (const auto& c : kFolderCases) {
    SCOPED_TRACE(c.label);
    auto& d = E().device();
    d.platform = c.platform;
    d.isMobilePlatform = c.mobile;
    d.isConsolePlatform = c.console;
    d.isEditor = c.editor;
    d.persistentDataPath = "/storage/emulated/0/Android/data/com.game/files";
    d.dataPath = c.platform == pc::Android ? "/data/app/com.game/base.apk" : "/Users/dev/Game/Assets";
    d.streamingAssetsPath = "/Users/dev/Game/Assets/StreamingAssets";
    GameSettingsAsset::Get().DebugMode = c.debug;

    EXPECT_EQ(Util::PersistDataPath(), Expand(c.persist, d));
    EXPECT_EQ(Util::StreamAssetPath(), Expand(c.stream, d));
    EXPECT_EQ(Util::GetRelativePath(), Expand(c.relative, d));
  }
}

TEST_F(UtilTest, PersistDataPathFollowsTheApplicationNameOnEveryRead) {
  GameSettingsAsset::Get().AppName = "Other";
  EXPECT_EQ(Util::PersistDataPath(), E().device().persistentDataPath + "/other/");
}

TEST_F(UtilTest, EditorPathTurnsBackslashesOfTheWorkingDirectory) {
  auto& d = E().device();
  d.isEditor = true;
  std::filesystem::create_directories("a\\b");
  std::filesystem::current_path("a\\b");
  std::string rel = Util::GetRelativePath();
  EXPECT_EQ(rel.find('\\'), std::string::npos) << rel;
  EXPECT_TRUE(rel.ends_with("/a/b/Assets/StreamingAssets/")) << rel;
}

// ---- numbers ----

TEST_F(UtilTest, IntAndLongRoundHalvesToEven) {
  struct Case {
    double in;
    int64_t out;
  };
  const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},  {1.5, 2},
                        {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},     {-0.4, 0}, {2147483647.4, 2147483647},
                        {-2147483648.5, -2147483648}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Util::Int(c.in), c.out);
    EXPECT_EQ(Util::Long(c.in), c.out);
  }
  EXPECT_EQ(Util::Long(1e15 + 0.5), 1000000000000000LL);
  EXPECT_EQ(Util::Long(3e9), 3000000000LL);
}

TEST_F(UtilTest, FloatRoundsToTwoDecimalsHalvesToEven) {
  struct Case {
    double in;
    float out;
  };
  const Case cases[] = {{0.125, 0.12f}, {0.375, 0.38f}, {-0.125, -0.12f}, {0.625, 0.62f}, {1.0, 1.0f},
                        {2.675, 2.67f},  // 2.675 as a float lies just below the half
                        {0.004, 0.0f},   {123.456, 123.46f}, {-7.891, -7.89f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Util::Float(c.in), c.out);
  }
  EXPECT_TRUE(std::isinf(Util::Float(1e300)));
}

TEST_F(UtilTest, TextConversions) {
  EXPECT_EQ(Util::Int("42"), 42);
  EXPECT_EQ(Util::Int(" -7 "), -7);
  EXPECT_EQ(Util::Int("+3"), 3);
  EXPECT_EQ(Util::Long("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Util::Float("0.125"), 0.12f);
  EXPECT_EQ(Util::Float(" 3.375 "), 3.38f);
  for (const char* bad : {"", "abc", "2.5", "1x", "--1", "+-1", "++1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Util::Int(bad), std::invalid_argument);
    EXPECT_THROW(Util::Long(bad), std::invalid_argument);
  }
  EXPECT_THROW(Util::Float("1.5abc"), std::invalid_argument);
  EXPECT_THROW(Util::Float(""), std::invalid_argument);
}

TEST_F(UtilTest, OutOfRangeNumbersThrow) {
  EXPECT_THROW(Util::Int(2147483647.5), std::overflow_error);  // rounds to 2^31
  EXPECT_THROW(Util::Int(-2147483649.0), std::overflow_error);
  EXPECT_THROW(Util::Int(std::nan("")), std::overflow_error);
  EXPECT_THROW(Util::Long(1e19), std::overflow_error);
  EXPECT_THROW(Util::Int("2147483648"), std::overflow_error);
  EXPECT_THROW(Util::Long("9223372036854775808"), std::overflow_error);
}

TEST_F(UtilTest, RandomStaysInItsRange) {
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int n = Util::Random(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
    sawMin |= n == 3;
    float f = Util::Random(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(Util::Random(5, 5), 5);
}

TEST_F(UtilTest, UidKeepsThePartAfterTheLastUnderscore) {
  const std::pair<const char*, const char*> cases[] = {
      {"s1_1001", "1001"}, {"1001", "1001"}, {"a_", ""}, {"a_b_c", "c"}, {"", ""}};
  for (auto [in, out] : cases) EXPECT_EQ(Util::Uid(in), out) << in;
}

TEST_F(UtilTest, GetTimeIsWallClockMilliseconds) {
  using namespace std::chrono;
  int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  int64_t t = Util::GetTime();
  int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
}

TEST_F(UtilTest, NetworkFlagsFollowReachability) {
  struct Case {
    engine::NetworkReachability r;
    bool available, wifi;
  };
  const Case cases[] = {{engine::NetworkReachability::NotReachable, false, false},
                        {engine::NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
                        {engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, true}};
  for (const auto& c : cases) {
    E().set_reachability(c.r);
    EXPECT_EQ(Util::NetAvailable(), c.available) << static_cast<int>(c.r);
    EXPECT_EQ(Util::IsWifi(), c.wifi) << static_cast<int>(c.r);
  }
}

// ---- scene objects ----

TEST_F(UtilTest, ChildAndPeerLookups) {
  auto root = E().CreateObject("root");
  auto a = E().CreateObject("a", root);
  auto b = E().CreateObject("b", a);
  auto sibling = E().CreateObject("sibling", root);
  EXPECT_EQ(Util::Child(root, "a/b"), b);
  EXPECT_FALSE(Util::Child(root, "a/missing"));
  EXPECT_EQ(Util::Peer(a, "sibling"), sibling);
  EXPECT_FALSE(Util::Peer(root, "a"));  // a root has nothing to look below
  EXPECT_THROW(Util::Child({}, "a"), std::invalid_argument);
}

TEST_F(UtilTest, SetActiveSwitchesOnlyOnChange) {
  auto go = E().CreateObject("go");
  Util::SetActive(go, false);
  EXPECT_FALSE(go->activeSelf());
  Util::SetActive(go, false);
  EXPECT_FALSE(go->activeSelf());
  Util::SetActive(go, true);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_THROW(Util::SetActive({}, true), std::invalid_argument);
}

TEST_F(UtilTest, ClearChildDestroysEveryChild) {
  auto root = E().CreateObject("root");
  std::vector<engine::Ptr<engine::GameObject>> kids;
  for (const char* n : {"x", "y", "z"}) kids.push_back(E().CreateObject(n, root));
  Util::ClearChild(root);
  Util::ClearChild({});
  E().Step();
  for (auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(root->childCount(), 0);
}

TEST_F(UtilTest, AddReplacesComponentsAndGetFindsThemBelow) {
  auto root = E().CreateObject("root");
  auto panel = E().CreateObject("panel", root);
  auto first = panel->AddComponent<engine::Text>();
  auto second = panel->AddComponent<engine::Text>();
  auto added = Util::Add<engine::Text>(panel);
  ASSERT_TRUE(added);
  E().Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(panel->GetComponents<engine::Text>().size(), 1u);
  EXPECT_FALSE(Util::Add<engine::Text>(engine::Ptr<engine::GameObject>()));

  // Through the object's transform (any of its components): the same replacement on that object.
  auto label = panel->AddComponent<engine::CanvasGroup>();
  auto viaTransform = Util::Add<engine::Text>(engine::Ptr<engine::Component>(label));
  ASSERT_TRUE(viaTransform);
  E().Step();
  EXPECT_FALSE(added);
  EXPECT_TRUE(label);
  EXPECT_EQ(panel->GetComponents<engine::Text>().size(), 1u);
  EXPECT_EQ(viaTransform->gameObject(), panel);
  EXPECT_FALSE(Util::Add<engine::Text>(engine::Ptr<engine::Component>()));
  added = viaTransform;

  EXPECT_EQ(Util::Get<engine::Text>(root, "panel"), added);
  EXPECT_FALSE(Util::Get<engine::Text>(root, "nothing"));
  EXPECT_FALSE(Util::Get<engine::Text>(engine::Ptr<engine::GameObject>(), "panel"));
  auto anchor = root->AddComponent<engine::CanvasGroup>();
  EXPECT_EQ(Util::Get<engine::Text>(engine::Ptr<engine::Component>(anchor), "panel"), added);
  EXPECT_THROW(Util::Get<engine::Text>(engine::Ptr<engine::Component>(anchor), "nothing"), std::runtime_error);
}

// ---- files ----

TEST_F(UtilTest, MD5FileGivesLowercaseHex) {
  struct Case {
    std::string bytes;
    const char* md5;
  };
  const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"}};  // several read chunks
  int i = 0;
  for (const auto& c : cases) {
    auto path = testing_support::WriteFile(tmp_ / ("f" + std::to_string(i++)), c.bytes);
    EXPECT_EQ(Util::MD5File(path), c.md5);
    EXPECT_EQ(Util::FileSize(path), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(Util::GetFileText(path), c.bytes);
  }
}

TEST_F(UtilTest, MissingFilesRaise) {
  std::string missing = (tmp_ / "missing.bin").string();
  try {
    Util::MD5File(missing);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("md5file() fail, error:")) << e.what();
  }
  EXPECT_ANY_THROW(Util::FileSize(missing));
  EXPECT_ANY_THROW(Util::GetFileText(missing));
}

TEST_F(UtilTest, CheckRuntimeFileInTheEditor) {
  auto& d = E().device();
  d.dataPath = (tmp_ / "Assets").string();
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);  // not the editor
  d.isEditor = true;
  EXPECT_EQ(Util::CheckRuntimeFile(), -1);  // no package copy
  testing_support::WriteFile(tmp_ / "Assets/StreamingAssets/versiontime.txt", "1");
  EXPECT_EQ(Util::CheckRuntimeFile(), -1);  // no file list
  testing_support::WriteFile(tmp_ / "Assets/StreamingAssets/files.txt", "a|b|1");
  EXPECT_EQ(Util::CheckRuntimeFile(), -2);  // no generated registrations
  std::filesystem::create_directories(tmp_ / "Assets/AppFramework/LuaBinding/Generate");
  EXPECT_EQ(Util::CheckRuntimeFile(), -2);
  testing_support::WriteFile(tmp_ / "Assets/AppFramework/LuaBinding/Generate/Util_wrap.cpp", "//");
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);
}

// ---- logging and timing ----

TEST_F(UtilTest, LogForms) {
  log_.Clear();
  Util::Log("plain");
  Util::Log(luab::Value(1.5));
  Util::Log(luab::Value());
  Util::Log(luab::Value(true));
  EXPECT_TRUE(log_.Contains("plain"));
  EXPECT_TRUE(log_.Contains("<color=#EE6A50>1.5</color>"));
  EXPECT_TRUE(log_.Contains("<color=#EE6A50></color>"));
  EXPECT_TRUE(log_.Contains("<color=#EE6A50>True</color>"));
  Util::LogWarning("warned");
  Util::LogError("failed");
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(UtilTest, StopwatchLogsElapsedMilliseconds) {
  Util::MWatch.Reset();
  Util::TimeCountEnd("first");
  EXPECT_TRUE(log_.Contains("first 代码执行时间：0(毫秒)"));
  Util::TimeCountStart();
  Util::TimeCountEnd("second");
  EXPECT_TRUE(log_.Contains("second 代码执行时间："));
  EXPECT_FALSE(Util::MWatch.IsRunning());
}

// ---- script calls ----

// Stands in for the Lua host manager: a real interpreter behind the link Util calls through.
class TestLuaHost : public engine::Component, public AppFramework::LuaHostLink {
 public:
  std::optional<std::vector<luab::Value>> CallFunction(const std::string& funcName,
                                                       const std::vector<luab::Value>& args) override {
    lastName = funcName;
    if (!state.IsOpen()) return std::nullopt;
    auto fn = state.GetFunction(funcName);
    if (!fn) return std::nullopt;
    return fn.CallValues(args);
  }
  void LuaGC() override { ++gcCount; }
  luab::State state;
  std::string lastName;
  int gcCount = 0;
};

TEST_F(UtilTest, CallMethodWithoutHostGivesNothing) {
  EXPECT_FALSE(Util::CallMethod("Network", "OnSocket", 1, "x").has_value());
  Util::ClearMemory();  // nothing to collect, nothing fails
}

TEST_F(UtilTest, CallMethodReachesTheScriptThroughTheHost) {
  auto go = E().CreateObject("GameManager");
  auto host = go->AddComponent<TestLuaHost>();
  Util::SetLuaHost(host);
  ASSERT_TRUE(host->state.DoString("Network = {}\nfunction Network.OnSocket(k, v) return k * 2, v .. '!' end"));

  auto results = Util::CallMethod("Network", "OnSocket", 21, "msg");
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->size(), 2u);
  EXPECT_EQ((*results)[0].AsNumber(), 42);
  EXPECT_EQ((*results)[1].AsString(), "msg!");
  EXPECT_EQ(host->lastName, "Network.OnSocket");

  EXPECT_FALSE(Util::CallMethod("Network", "Missing").has_value());

  Util::ClearMemory();
  EXPECT_EQ(host->gcCount, 1);

  // A destroyed host counts as absent.
  go->Destroy();
  E().Step();
  EXPECT_FALSE(Util::CallMethod("Network", "OnSocket", 1, "x").has_value());
  Util::ClearMemory();
  EXPECT_EQ(host->gcCount, 1);
}

TEST_F(UtilTest, CallMethodReachesTheFacadesLuaHost) {
  E().CreateObject("GameManager");
  auto host = AppFramework::AppFacade::Instance().AddManager<AppFramework::Lua_LuaManager>();
  ASSERT_TRUE(host);
  ASSERT_TRUE(host->Lua()->DoString("Network = { OnSocket = function(k, v) return v .. k end }"));
  auto results = Util::CallMethod("Network", "OnSocket", 3, "key");
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->size(), 1u);
  EXPECT_EQ((*results)[0].AsString(), "key3");
  AppFramework::AppFacade::Instance().RemoveManager<AppFramework::Lua_LuaManager>();
  E().Step();
  EXPECT_FALSE(Util::CallMethod("Network", "OnSocket", 3, "key").has_value());
  AppFramework::AppFacade::ResetForTests();
}

}  // namespace
