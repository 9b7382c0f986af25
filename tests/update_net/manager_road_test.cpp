// The whole update through the manager itself: Init on the Android road runs the stages, the panel
// hears the messages through the facade, and the scripts' update check uses the same lookup and
// version check.
#include "UpdateFixture.h"
#include "framework/AppFacade.h"
#include "framework/Controller.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "platform/lua/State.h"
#include "services/Lua_NetworkManager.h"
#include "support/TempDir.h"
#include "update/Lua_GameManager.h"

namespace update_test {
namespace {

using namespace AppFramework;

class Panel : public View {
 public:
  void Listen() {
    for (const char* n : {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_PROGRESS, NotiConst::UPDATE_END, NotiConst::UPDATE_TIP})
      RegisterMessage(this, n);
  }
  void OnMessage(IMessage& m) override { got.emplace_back(m.Name(), m.Body().ToString()); }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& g : got) n += g.first == name;
    return n;
  }
  std::vector<std::pair<std::string, std::string>> got;
};

struct RoadCase {
  const char* what;
  bool scriptCheck;     // the scripts ask instead of Init running the update
  const char* stamp;    // the writable stamp before the launch ("" = first launch)
  int downloads;        // release files fetched
  std::vector<int> heard;  // what the script check's function heard
  bool offlineFirst;       // the check starts without a network, which returns once it heard 2 twice
};

TEST_F(UpdateNetTest, TheManagerRunsTheStages) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  InstallPackage(v1);
  Publish(v2);
  const RoadCase cases[] = {
      {"first launch through Init", false, "", 7, {}, false},
      {"second launch through Init: nothing new", false, "1002", 0, {}, false},
      {"the scripts' check with nothing new answers 0", true, "1002", 0, {0}, false},
      {"the scripts' check with a newer release answers 1 and fetches nothing", true, "1001", 0, {1}, false},
      {"the scripts' check offline hears 2 twice, then its answer", true, "1002", 0, {2, 2, 0}, true},
  };
  luab::State lua;
  ASSERT_TRUE(lua.DoString("answers = {} function check(s) answers[#answers + 1] = s end"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (*c.stamp) testing_support::WriteFile(std::filesystem::path(Writable()) / "versiontime.txt", c.stamp);
    RestartEngine();
    plan_->ClearHits();
    ASSERT_TRUE(lua.DoString("answers = {}"));
    auto panel = E().CreateObject("Panel")->AddComponent<Panel>();
    panel->Listen();
    E().CreateObject("GameManager");
    AppFacade::Instance().AddManager<Lua_NetworkManager>();
    auto gm = AppFacade::Instance().AddManager<Lua_GameManager>();
    if (c.scriptCheck) {
      gm->persistPathVersionTime = std::stoi(c.stamp);
      if (c.offlineFirst) E().set_reachability(engine::NetworkReachability::NotReachable);
      gm->GetIsNeedUpdateRes(lua.GetFunction("check"));
      if (c.offlineFirst) {
        // Offline, the check reports "no network" twice before the network returns.
        ASSERT_TRUE(RunUntil([&] { return lua.GetTable("answers").Length() >= 2; }, 60));
        EXPECT_TRUE(gm->_onIsNeedUpdateRes);  // kept for the final answer
        E().set_reachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
      }
      ASSERT_TRUE(RunUntil([&] { return !gm->_onIsNeedUpdateRes; }, 120));
      RunUntil([] { return false; }, 2);
      auto answers = lua.GetTable("answers");
      std::vector<int> heard;
      for (int i = 1; i <= answers.Length(); ++i) heard.push_back(answers.Get<int>(i));
      EXPECT_EQ(heard, c.heard);
      EXPECT_EQ(panel->Count("UpdateEnd"), 0);
    } else {
      gm->Init();
      ASSERT_TRUE(RunUntil([&] { return panel->Count("UpdateEnd") > 0; }, 600));
      RunUntil([] { return false; }, 2);
      EXPECT_EQ(panel->Count("UpdateEnd"), 1);
      EXPECT_EQ(panel->got.back().first, "UpdateEnd");
      ExpectWritableMatches(ServerList());
      EXPECT_EQ(testing_support::ReadFile(std::filesystem::path(Writable()) / "versiontime.txt"), "1002");
    }
    int fetched = 0;
    for (auto& h : plan_->Hits()) fetched += h.fileHeader != "<absent>";
    EXPECT_EQ(fetched, c.downloads);
    EXPECT_EQ(plan_->Count(ServerPath("files.txt")), c.downloads > 0 ? 1 : 0);
  }
}

}  // namespace
}  // namespace update_test
