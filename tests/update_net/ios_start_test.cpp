// The start of iOS builds: the gate's folder decides whether the package is read as it is (folder
// "r0": finished at once, nothing extracted) or extracted first; a refusal or a failure waits 1.5 s
// and asks again.
#include "UpdateFixture.h"
#include "services/Lua_NetworkManager.h"
#include "services/ResourceManager.h"
#include "support/TempDir.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
using AppFramework::Lua_NetworkManager;
using AppFramework::ResourceManager;

struct IOSCase {
  const char* what;
  std::vector<std::pair<int, std::string>> replies;  // the gate's, by try
  bool loadsPackage;                                 // IsLoadSAssets afterwards
  int tries;
  std::vector<std::string> diary;  // entries the request diary must hold, in order
};

TEST_F(UpdateNetTest, IOSStartAsksTheGate) {
  auto v1 = Pack("v1", 1001, BaseContent());
  const std::string r0 = R"({"code":0,"param":"v11:r5#v12:r0"})";
  const std::string r7 = R"({"code":0,"param":"v12:r7"})";
  const IOSCase cases[] = {
      {"folder r0: the package as it is", {{200, r0}}, true, 1, {"DrHtp:0 end\t", "DrHtp OK:r0 end\t"}},
      {"folder r7: extracted first", {{200, r7}}, false, 1, {"DrHtp:0 end\t", "DrHtp OK:r7 end\t"}},
      {"refused, then r0",
       {{200, R"({"code":9999})"}, {200, r0}},
       true,
       2,
       {"DrHtp Error:{\"code\":9999}) end\t", "DrHtp OK:r0 end\t"}},
      {"a failed request, then r0", {{500, "down"}, {200, r0}}, true, 2, {"DrHtp OK:r0 end\t"}},
      {"a reply without a folder, then r7", {{200, R"({"code":1})"}, {200, r7}}, false, 2, {"DrHtp OK:r7 end\t"}},
  };
  plan_->gateCommand = "ReqIOSHotfixSuffix";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v1);
    plan_->SetGateReplies(c.replies);
    Lua_NetworkManager::LogStrBuilder.clear();
    ResourceManager::SetIsLoadSAssets(!c.loadsPackage);
    auto& host = Launch(false);
    host.StartCoroutine(host.pipeline->StartCheckIsLoadSAssets());
    ASSERT_TRUE(RunUntil([&] { return plan_->Count("/ReqIOSHotfixSuffix") >= c.tries && host.Count("UpdateIsLoadSAsset") > 0; }, 30));
    EXPECT_EQ(ResourceManager::IsLoadSAssets(), c.loadsPackage);
    EXPECT_EQ(plan_->Count("/ReqIOSHotfixSuffix"), c.tries);
    EXPECT_EQ(host.Texts("UpdateMessage").front(), "Go to Login");
    size_t at = 0;
    for (auto& entry : c.diary) {
      at = Lua_NetworkManager::LogStrBuilder.find(entry, at);
      EXPECT_NE(at, std::string::npos) << entry << " in " << Lua_NetworkManager::LogStrBuilder;
    }
    if (c.loadsPackage) {
      RunUntil([&] { return host.Ended(); }, 2);
      EXPECT_TRUE(host.Ended());
      EXPECT_FALSE(fs::exists(fs::path(Writable()) / "versiontime.txt")) << "nothing is extracted";
    } else {
      ASSERT_TRUE(RunUntil([&] { return fs::exists(fs::path(Writable()) / "versiontime.txt"); }, 30))
          << "the package was not extracted";
      ExpectWritableMatches(ServerList());
    }
  }
  ResourceManager::SetIsLoadSAssets(false);
}

}  // namespace
}  // namespace update_test
