// Bad replies and damaged folders never end in a recorded update: a damaged server list or an
// oversized body is a failed try, temporary files never share a name with listed files, and a
// listed file missing from the writable folder is fetched again. Each row is judged by re-hashing
// the writable folder, then by a launch against a healthy server.
#include "UpdateFixture.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;
using testing_support::WriteFile;

std::string Line(const std::string& name, const std::string& bytes) {
  return name + "|" + engine::Md5Hex(bytes) + "|" + std::to_string(bytes.size());
}

// No log line carries a whole reply.
void ExpectShortLogLines(const engine::LogCapture& log) {
  for (auto& l : log.Lines()) EXPECT_LT(l.text.size(), 4096u) << l.text.substr(0, 120);
}

struct DamagedList {
  const char* what;
  std::string extraLine;  // appended to the server's list ("" = none)
  Fault fault;            // or every try of the list answered so
  const char* logged;     // why the try failed
};

TEST_F(UpdateNetTest, DamagedServerListIsNeverRecorded) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string zeros(32, '0');
  const DamagedList cases[] = {
      {"an HTML page with status 200", "", Fault::Html200, "damaged"},
      {"a 200 MB body", "", Fault::HugeWithLength, "Body larger than"},
      {"an endless body", "", Fault::Endless, "Body larger than"},
      {"a line with one field only", "lonely.txt", Fault::None, "missing MD5 field"},
      {"an MD5 that is not a digest", "weird.txt|abc|5", Fault::None, "MD5 is not 32"},
      {"a negative size", "neg.txt|" + zeros + "|-5", Fault::None, "size is not a byte count"},
      {"a size that is not a number", "sized.txt|" + zeros + "|12abc", Fault::None, "size is not a byte count"},
      {"a listed name again with another MD5", "lua/main.lua|" + zeros + "|3", Fault::None, "different records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    const std::string clean = ServerList();
    const std::string listPath = ServerPath("files.txt");
    if (!c.extraLine.empty()) WriteFile(ServerFile("files.txt"), clean + "\n" + c.extraLine);
    if (c.fault != Fault::None) plan_->SetAlways(listPath, Do(c.fault));

    auto& host = Launch();
    // The list is tried again and again, never compared: nothing is fetched, nothing saved.
    ASSERT_TRUE(RunUntil([&] { return plan_->Count(listPath) >= 3; }, 120)) << "the list was not tried again";
    EXPECT_FALSE(host.Ended());
    EXPECT_TRUE(log_.Contains(c.logged));
    ExpectShortLogLines(log_);
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1001");
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), PackageList(v1));
    ExpectWritableMatches(PackageList(v1));

    // The server mends its list: the same run completes.
    plan_->ClearFaults();
    WriteFile(ServerFile("files.txt"), clean);
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete once the list was mended";
    ExpectWritableMatches(clean);
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), clean);
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");

    // A second launch against the healthy server finds everything in place.
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(clean);
    EXPECT_EQ(plan_->Count(listPath), 0);
  }
}

struct Oversized {
  const char* what;
  std::string path;  // server path of the reply
  Fault fault;       // its first two tries
};

TEST_F(UpdateNetTest, OversizedBodiesFailTheirTry) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const Oversized cases[] = {
      {"an endless stamp", ServerPath("versiontime.txt"), Fault::Endless},
      {"a stamp announced at 200 MB", ServerPath("versiontime.txt"), Fault::HugeWithLength},
      {"an endless gate reply", "/ReqAndroidHotfixSuffix", Fault::Endless},
      {"a gate reply announced at 200 MB", "/ReqAndroidHotfixSuffix", Fault::HugeWithLength},
      {"an endless file body", ServerPath("lua/main.lua"), Fault::Endless},
      {"a file announced at 200 MB", ServerPath("art/big"), Fault::HugeWithLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    plan_->SetFaults(c.path, {Do(c.fault), Do(c.fault)});
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the update did not complete";
    EXPECT_GE(plan_->Count(c.path), 3);
    EXPECT_TRUE(log_.Contains("Body larger than")) << "no clear error";
    ExpectShortLogLines(log_);
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1002");
  }
}

struct Colliding {
  const char* what;
  std::vector<std::string> names;  // added to the server's list, each with its own bytes
};

TEST_F(UpdateNetTest, TemporaryFilesNeverCollideWithListedFiles) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const Colliding cases[] = {
      {"a file and its name with .tmp", {"config", "config.tmp"}},
      {"the lists' own names with .tmp", {"files.txt.tmp", "versiontime.txt.tmp"}},
      {"a nested file and its .tmp", {"ui/skin", "ui/skin.tmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    std::string list = ServerList();
    for (auto& name : c.names) {
      std::string bytes = "bytes of " + name + std::string(name.size() * 50, '#');
      WriteFile(ServerFile(name), bytes);
      list += "\n" + Line(name, bytes);
    }
    WriteFile(ServerFile("files.txt"), list);
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(list);
    EXPECT_EQ(ReadFile(fs::path(Writable()) / "files.txt"), list);

    // A kill left temporary files behind: the next start removes them.
    fs::path temp = fs::path(Writable()) / pl::kTempFolderName;
    WriteFile(temp / "9-config", "half a file");
    WriteFile(temp / "files.txt.tmp", "half a list");
    RestartEngine();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_FALSE(fs::exists(temp / "9-config"));
    EXPECT_FALSE(fs::exists(temp / "files.txt.tmp"));
    ExpectWritableMatches(list);
  }
}

struct Missing {
  const char* what;
  std::vector<std::string> removed;  // listed files deleted after a complete update
};

TEST_F(UpdateNetTest, ListedFileMissingOnDiskIsFetchedAgain) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const Missing cases[] = {
      {"one changed file", {"lua/main.lua"}},
      {"one file both releases share", {"ui/panel05"}},
      {"several files", {"art/big", "lua/game/extra.lua", "ui/panel20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(ServerList());

    for (auto& name : c.removed) ASSERT_TRUE(fs::remove(fs::path(Writable()) / name)) << name;
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    ExpectWritableMatches(ServerList());
    for (auto& name : c.removed) EXPECT_EQ(plan_->Count(ServerPath(name)), 1) << name;
    EXPECT_EQ(plan_->CountPrefix(ServerPath("")), static_cast<int>(c.removed.size()) + 2)  // + stamp and list
        << "fetched more than the missing files";

    // With everything in place, equal stamps end the check: no list is read.
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_EQ(plan_->Count(ServerPath("files.txt")), 0);
    ExpectWritableMatches(ServerList());
  }
}

struct FailedTry {
  const char* what;
  std::function<void(UpdateNetTest&)> setUp;
  std::vector<std::string> logged;
};

// Every failed try says why, whichever request it was and however it failed.
TEST_F(UpdateNetTest, EveryFailedTryLogsItsReason) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string tls = "Unable to complete SSL connection";
  const FailedTry cases[] = {
      {"TLS to a server that speaks plain HTTP",
       [&](UpdateNetTest&) {
         plan_->SetGateReplies({{500, "down"}});
         AppFramework::GameSettingsAsset::Get().UpdateWebUrl = "https://127.0.0.1:" + std::to_string(primary_->port()) + "/";
       },
       {"serverresourcedir.txt try failed: " + tls, "versiontime.txt try failed: " + tls,
        "files.txt不存在，网络异常？ " + tls, "Error:" + tls}},
      {"status 500 on the stamp and the list",
       [&](UpdateNetTest&) {
         plan_->SetFaults(ServerPath("versiontime.txt"), {Status(500)});
         plan_->SetFaults(ServerPath("files.txt"), {Status(503)});
       },
       {"versiontime.txt try failed: HTTP/1.1 500", "files.txt不存在，网络异常？ HTTP/1.1 503"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    auto& s = AppFramework::GameSettingsAsset::Get();
    s.UpdateWebUrl = primary_->Base();
    plan_->SetGateFolder("v11:r5#v12:r7");
    c.setUp(*this);
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    for (auto& line : c.logged) EXPECT_TRUE(log_.Contains(line)) << line;
    ExpectWritableMatches(ServerList());
    s.UpdateWebUrl = primary_->Base();
  }
}

}  // namespace
}  // namespace update_test
