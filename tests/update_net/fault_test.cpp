// Faults of the resource servers while files download: each one ends in a complete, correct update;
// a file whose bytes are wrong is fetched again and never counted or listed before it is right.
#include "UpdateFixture.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace update_test {
namespace {

namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;

struct FaultCase {
  const char* what;
  std::vector<FaultStep> steps;  // tries of the target file
  bool refusedBackup;            // the backup base address refuses connections
  int requests;                  // requests of the target the servers saw
  int failures;                  // tries of the target that failed
  const char* logged;            // a log line showing why a try was refused ("" = none checked)
  int tips;                      // "UpdateTip" messages expected
};

TEST_F(UpdateNetTest, ServerFaultsEndInACorrectUpdate) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string target = "art/big";  // 300 KB, changed in the second release
  const FaultCase cases[] = {
      {"status 404", {Status(404)}, false, 2, 1, "Error:HTTP/1.1 404", 0},
      {"status 500", {Status(500)}, false, 2, 1, "Error:HTTP/1.1 500", 0},
      {"status 503", {Status(503)}, false, 2, 1, "Error:HTTP/1.1 503", 0},
      {"connection refused by the backup", {Status(503)}, true, 2, 2, "Error:Cannot connect to destination host", 0},
      {"reset in the middle of the body", {Do(Fault::ResetMidBody)}, false, 2, 1, "Error:Failed to receive data", 0},
      {"headers, then silence until the stall limit", {Do(Fault::Silence)}, false, 2, 1, "Request stalled", 0},
      {"truncated body with a length", {Do(Fault::TruncatedWithLength)}, false, 2, 1, "Error:Body larger than", 0},
      {"truncated body without a length", {Do(Fault::TruncatedNoLength)}, false, 2, 1, "size mismatch", 0},
      {"one byte flipped", {Do(Fault::FlipByte)}, false, 2, 1, "MD5 mismatch", 0},
      {"an HTML page with status 200", {Do(Fault::Html200)}, false, 2, 1, "size mismatch", 0},
      {"an empty body", {Do(Fault::Empty200)}, false, 2, 1, "size mismatch", 0},
      {"silence three times: the restart prompt once, 120 s after the last finished file",
       {Do(Fault::Silence), Do(Fault::Silence), Do(Fault::Silence)}, false, 4, 3, "Request stalled", 1},
      // The retry waits for its body (HoldBody) while the test looks at the final name.
      {"one byte flipped, the retry held", {Do(Fault::FlipByte), Do(Fault::HoldBody)}, false, 2, 1, "MD5 mismatch", 0},
      {"an HTML page, the retry held", {Do(Fault::Html200), Do(Fault::HoldBody)}, false, 2, 1, "size mismatch", 0},
      {"an empty body, the retry held", {Do(Fault::Empty200), Do(Fault::HoldBody)}, false, 2, 1, "size mismatch", 0},
      {"truncated without a length, the retry held", {Do(Fault::TruncatedNoLength), Do(Fault::HoldBody)}, false, 2, 1,
       "size mismatch", 0},
      {"status 503, the retry held", {Status(503), Do(Fault::HoldBody)}, false, 2, 1, "Error:HTTP/1.1 503", 0},
  };
  const std::string oldCopy = ReadFile(v1 / "server/android/v12/r7" / target);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    plan_->SetFaults(ServerPath(target), c.steps);
    AppFramework::GameSettingsAsset::Get().BackUpWebUrl =
        c.refusedBackup ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/" : backup_->Base();

    auto serverMd5 = [&](const std::string& name) {
      for (auto& e : pl::ReadFileList(ServerList(), pl::ListKind::Server).entries)
        if (e.name == name) return e.md5;
      return std::string();
    };
    // What counts as finished or is listed in the index must already be right on disk.
    std::vector<double> finishedAt;
    int wrongClaims = 0;
    pl::Probe::Set([&](std::string_view point, std::string_view detail) {
      if (point == pl::probe_point::FileComplete) {
        finishedAt.push_back(E().time());
        std::string name(detail);
        if (engine::Md5Hex(ReadFile(std::filesystem::path(Writable()) / name)) != serverMd5(name)) ++wrongClaims;
      }
      if (point == pl::probe_point::ReplaceWritten && detail == Writable() + "files.txt") {
        std::string md5 = serverMd5(target);
        for (auto& e : pl::ReadFileList(ReadFile(pl::TempPathFor(std::string(detail))), pl::ListKind::Local).entries)
          if (e.name == target && e.md5 == md5 && engine::Md5Hex(ReadFile(std::filesystem::path(Writable()) / target)) != md5)
            ++wrongClaims;
      }
    });

    auto& host = Launch();
    bool heldRetry = false;
    for (auto& step : c.steps) heldRetry |= step.fault == Fault::HoldBody;
    if (heldRetry) {
      // The refused bytes are gone and the retry waits: the final name still holds the old copy.
      ASSERT_TRUE(RunUntil([&] { return plan_->arrived.IsOpen(); }, 600)) << "the retry never came";
      EXPECT_EQ(engine::Md5Hex(ReadFile(std::filesystem::path(Writable()) / target)), engine::Md5Hex(oldCopy))
          << "a refused file was moved onto its final name";
      plan_->release.Open();
    }
    ASSERT_TRUE(RunUntilEnd()) << "the update did not end";
    plan_->release.Open();
    pl::Probe::Set({});

    ExpectWritableMatches(ServerList());
    EXPECT_EQ(wrongClaims, 0);
    EXPECT_EQ(plan_->Count(ServerPath(target)), c.requests);
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged));
    }
    int unstable = 0;
    for (auto& t : host.Texts("UpdateMessage")) unstable += t == "The current network is unstable!";
    EXPECT_EQ(unstable, c.failures);

    std::vector<double> tips;
    for (auto& m : host.messages)
      if (m.name == "UpdateTip") tips.push_back(m.time);
    ASSERT_EQ(static_cast<int>(tips.size()), c.tips);
    for (double tip : tips) {
      double lastFinished = 0;
      for (double f : finishedAt)
        if (f <= tip) lastFinished = f;
      EXPECT_GE(tip - lastFinished, 120.0);
      EXPECT_LT(tip - lastFinished, 120.0 + 60.0);  // at the first failure past the mark
    }
  }
}

}  // namespace
}  // namespace update_test
