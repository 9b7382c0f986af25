// Gate tries, the content network's folder file, and the alternation of the two base addresses by
// try number, as the servers see them (host and "count" header).
#include "UpdateFixture.h"
#include "framework/GameSettingsAsset.h"
#include "services/Lua_NetworkManager.h"

namespace update_test {
namespace {

// One path's expected tries, matched whole against the requests the servers recorded for it, so
// one try too many fails as surely as one too few. An empty `servers` states that the path is
// never requested, as for the folder file when the gate answers at once.
struct PathExpect {
  std::string path;  // relative to the release folder, or absolute when it starts with "/"
  std::vector<int> servers;           // server index of each try, in order
  std::vector<std::string> counts;    // "count" header of each try ("<absent>" when none); empty = unchecked
};

// Scripted failures with the traffic they must cause. The last gate reply stands for later tries
// too: a single {500, "down"} covers three gate tries. Fault steps are used up one per request,
// after which the path is served: {503, 404} on the folder file gives tries on servers 0, 1, 0,
// the third succeeding.
struct RetryCase {
  const char* what;
  std::vector<std::pair<int, std::string>> gate;                 // gate replies by try
  std::vector<std::pair<std::string, std::vector<FaultStep>>> faults;  // path (release-relative) to faults
  bool noBackup;
  std::vector<PathExpect> expect;
  std::vector<std::string> diary;  // entries expected in this order
};

// Two pairs are offered, and the cases expect the v12 one to be used: the diary must read "DrHtp
// OK:v12/r7/".
const std::string kGateOk = R"({"code":0,"param":"v11:r5#v12:r7"})";
// The diary is expected to quote a refusal's body verbatim after "DrHtp Error:", so the cases
// build their entries from these same constants.
const std::string kGateRefused = R"({"code":9999,"param":""})";
// Refusals carry no folder, so they need no "param" text.
const std::string kGateRefusedBare = R"({"code":9999})";
const std::string kGateRefusedOddParam = R"({"code":9999,"param":null,"msg":"busy"})";

// With a backup, try n counted from 0 goes to server n % 2, while a file's "count" header starts
// at 1: three tries of lua/main.lua reach servers 0, 1, 0 with counts 1, 2, 3. Gate tries stay on
// server 0 throughout.
TEST_F(UpdateNetTest, GateFallbackAndBaseAddressAlternation) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const RetryCase cases[] = {
      {"gate answers at once", {{200, kGateOk}}, {}, false,
       {{"/ReqAndroidHotfixSuffix", {0}, {}}, {"/android/serverresourcedir.txt", {}, {}}},
       {"DrHtp:1 end\t", "DrHtp OK:v12/r7/ end\t", "verDDN:0 end\t", "verDDN OK:1002 end\t"}},
      {"gate fails three times, then the folder file from the primary",
       {{500, "down"}},
       {},
       false,
       {{"/ReqAndroidHotfixSuffix", {0, 0, 0}, {}}, {"/android/serverresourcedir.txt", {0}, {"<absent>"}}},
       {"DrHtp:1 end\t", "DrHtp:2 end\t", "DrHtp:3 end\t", "DrDDN:0 end\t", "DrDDN OK:v12/r7/ end\t",
        "verDDN:0 end\t"}},
      {"gate refuses with 9999, then answers",
       {{200, kGateRefused}, {200, kGateOk}},
       {},
       false,
       {{"/ReqAndroidHotfixSuffix", {0, 0}, {}}},
       {"DrHtp:1 end\t", "DrHtp Error:" + kGateRefused + ") end\t", "DrHtp:2 end\t", "DrHtp OK:v12/r7/ end\t"}},
      {"gate refuses with a bare 9999 and with a null param, then answers",
       {{200, kGateRefusedBare}, {200, kGateRefusedOddParam}, {200, kGateOk}},
       {},
       false,
       {{"/ReqAndroidHotfixSuffix", {0, 0, 0}, {}}},
       {"DrHtp:1 end\t", "DrHtp Error:" + kGateRefusedBare + ") end\t", "DrHtp:2 end\t",
        "DrHtp Error:" + kGateRefusedOddParam + ") end\t", "DrHtp:3 end\t", "DrHtp OK:v12/r7/ end\t"}},
      {"gate answers garbage three times; folder file fails on primary and backup",
       {{200, "<html>gate</html>"}},
       {{"/android/serverresourcedir.txt", {Status(503), Status(404)}}},
       false,
       {{"/ReqAndroidHotfixSuffix", {0, 0, 0}, {}}, {"/android/serverresourcedir.txt", {0, 1, 0}, {}}},
       {"DrHtp:3 end\t", "DrDDN:0 end\t", "DrDDN:1 end\t", "DrDDN:2 end\t", "DrDDN OK:v12/r7/ end\t"}},
      {"stamp and list tries alternate; a file's tries carry their count",
       {{200, kGateOk}},
       {{"versiontime.txt", {Status(500), Status(503)}},
        {"files.txt", {Status(404)}},
        {"lua/main.lua", {Status(503), Do(Fault::ResetMidBody)}}},
       false,
       {{"versiontime.txt", {0, 1, 0}, {"<absent>", "<absent>", "<absent>"}},
        {"files.txt", {0, 1}, {}},
        {"lua/main.lua", {0, 1, 0}, {"1", "2", "3"}}},
       {"verDDN:0 end\t", "verDDN:1 end\t", "verDDN:2 end\t", "verDDN OK:1002 end\t"}},
      {"without a backup every try goes to the primary",
       {{500, "down"}},
       {{"/android/serverresourcedir.txt", {Status(503)}}, {"lua/main.lua", {Status(500), Status(500)}}},
       true,
       {{"/android/serverresourcedir.txt", {0, 0}, {}}, {"lua/main.lua", {0, 0, 0}, {"1", "2", "3"}}},
       {"DrDDN:0 end\t", "DrDDN:1 end\t", "DrDDN OK:v12/r7/ end\t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    plan_->SetGateReplies(c.gate);
    for (auto& [path, steps] : c.faults) plan_->SetFaults(path[0] == '/' ? path : ServerPath(path), steps);
    // Assigned in both directions because the settings object outlives a case; a blank address
    // must not carry over into the next one.
    AppFramework::GameSettingsAsset::Get().BackUpWebUrl = c.noBackup ? "" : backup_->Base();
    // The diary is static and grows across launches, so entries of an earlier case could otherwise
    // satisfy this one.
    AppFramework::Lua_NetworkManager::LogStrBuilder.clear();

    auto& host = Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the update did not end";
    ExpectWritableMatches(ServerList());

    auto hits = plan_->Hits();
    for (auto& e : c.expect) {
      std::string path = e.path[0] == '/' ? e.path : ServerPath(e.path);
      std::vector<int> servers;
      std::vector<std::string> counts;
      // Hits of other paths are skipped but order is kept, so index i in both lists is the i-th
      // try of this path.
      for (auto& h : hits) {
        if (h.path != path) continue;
        servers.push_back(h.server);
        counts.push_back(h.countHeader);
      }
      EXPECT_EQ(servers, e.servers) << path;
      if (!e.counts.empty()) {
        EXPECT_EQ(counts, e.counts) << path;
      }
    }
    const std::string& diary = AppFramework::Lua_NetworkManager::LogStrBuilder;
    // The search resumes behind each match, which enforces order yet allows other entries in
    // between. A missing entry leaves `at` unmoved, so the later ones are still checked from the
    // last match.
    size_t at = 0;
    for (auto& entry : c.diary) {
      size_t found = diary.find(entry, at);
      EXPECT_NE(found, std::string::npos) << "missing in order: " << entry << "\ndiary: " << diary;
      if (found != std::string::npos) at = found + entry.size();
    }
    // Every failed try of a file told the panel; only the last one got through.
    int retries = 0;
    // Cases that don't list this script expect no message at all. Failed tries of the gate, folder
    // file, stamp and list are not counted: the case with two stamp faults, one list fault and
    // three script tries expects 3 - 1 = 2.
    for (auto& e : c.expect)
      if (e.path == "lua/main.lua") retries = static_cast<int>(e.servers.size()) - 1;
    int unstable = 0;
    for (auto& t : host.Texts("UpdateMessage")) unstable += t == "The current network is unstable!";
    EXPECT_EQ(unstable, retries);
  }
}

}  // namespace
}  // namespace update_test
