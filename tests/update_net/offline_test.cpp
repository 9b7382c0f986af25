// No network: each stage that needs one says so ("NetErr") when it finds none and then polls once a
// second; a download run says so every frame and starts nothing. When the network returns the
// update goes on and ends complete.
#include <chrono>
#include <thread>

#include "UpdateFixture.h"
#include "platform/engine/net/WebClient.h"
#include "services/Lua_NetworkManager.h"

namespace update_test {
namespace {

constexpr const char* kNetErr = "Network Error! Please check your connection.";

struct OfflineCase {
  const char* what;
  std::string heldPath;   // "" = offline from the start; else offline once this reply is half sent
  Fault held;             // how that reply ends once released
  bool downloadStage;     // the network goes while files download
  int netErrWhileOffline; // messages in the 10 offline seconds (-1 = at least one per frame)
};

TEST_F(UpdateNetTest, OfflineWaitsAndResumes) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const OfflineCase cases[] = {
      {"offline from the start: the lookup waits", "", Fault::None, false, 2},
      {"offline before the version check", "/ReqAndroidHotfixSuffix", Fault::HoldHalf, false, 1},
      {"offline before the server list", "versiontime.txt", Fault::HoldHalf, false, 1},
      {"offline while files download, and a file fails", "art/big", Fault::HoldThenDrop, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    if (c.heldPath.empty()) {
      E().set_reachability(engine::NetworkReachability::NotReachable);
    } else {
      plan_->SetFaults(c.heldPath[0] == '/' ? c.heldPath : ServerPath(c.heldPath), {Do(c.held)});
    }
    auto& host = Launch();
    if (!c.heldPath.empty()) {
      ASSERT_TRUE(RunUntil([&] { return plan_->arrived.IsOpen(); }, 120));
      E().set_reachability(engine::NetworkReachability::NotReachable);
      plan_->release.Open();  // the request in flight still ends
      // Requests sent just before the network went may still be on their way to the server.
      ASSERT_TRUE(RunUntil([&] { return E().web().inFlight() == 0; }, 5));
    }
    int hitsBefore = static_cast<int>(plan_->Hits().size());
    int errBefore = 0;
    for (auto& t : host.Texts("UpdateMessage")) errBefore += t == kNetErr;
    long long frames = E().frameCount();
    RunUntil([] { return false; }, 10);
    int errs = 0;
    for (auto& t : host.Texts("UpdateMessage")) errs += t == kNetErr;
    frames = E().frameCount() - frames;
    if (c.netErrWhileOffline >= 0) {
      EXPECT_EQ(errs, c.netErrWhileOffline);
    } else {
      EXPECT_GE(errs - errBefore, frames - 2);  // every frame of the run
    }
    EXPECT_EQ(static_cast<int>(plan_->Hits().size()), hitsBefore) << "a request went out while offline";
    EXPECT_FALSE(host.Ended());
    EXPECT_TRUE(host.stopReason.empty()) << "no network never stops the update";

    // Back online: the next poll (at most a second later) or the next frame of the run goes on.
    E().set_reachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    double back = E().time();
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(plan_->Hits().size()) > hitsBefore; }, 5));
    EXPECT_LE(E().time() - back, c.downloadStage ? 0.2 : 1.1);
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(ServerList());
    int after = 0;
    for (auto& t : host.Texts("UpdateMessage")) after += t == kNetErr;
    EXPECT_EQ(after, errs);  // nothing more once the network is back
  }
}

}  // namespace
}  // namespace update_test
