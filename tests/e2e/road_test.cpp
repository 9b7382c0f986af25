// The client as a user runs it: first and second launch, crashes at named points of the update and
// resumes, no network,
// and boots that end without the game.
#include <signal.h>

#include <map>

#include <httplib.h>

#include "Road.h"
#include "platform/engine/bundle/Md5.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

const char* const kNetErr = "[panel] Network Error! Please check your connection.";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What v2 changes or adds over v1: what an update from the package must fetch.
std::vector<std::string> ChangedInV2() {
  auto v1 = ParseList(ReadFile(Road::Release("v1") / "server/android/v1.0.0/r1/files.txt"));
  std::vector<std::string> names;
  for (const auto& [name, entry] : ParseList(ReadFile(Road::Release("v2") / "server/android/v1.0.0/r2/files.txt"))) {
    auto old = v1.find(name);
    if (old == v1.end() || old->second.md5 != entry.md5) names.push_back(name);
  }
  return names;
}

void ExpectSampleRanV2(const Child& client) {
  const std::string out = client.Out();
  for (const char* line : {
           "sample: Main, content v2 (the spring update)",
           "sample: hello, player, from Aria",
           "sample: cjson Aria level 3",
           "sample: news: the spring festival has begun",
           "sample: pb round trip Aria level 2 with 2 items",
           "sample: bundle ui/hello: hello.prefab.json",
           "sample: bundle config: Welcome to the sample game. The spring festival runs all month.",
           "sample: bundle events/spring: Spring festival: double rewards all month!",
           "sample: bundles in memory: common(1) config(1) events/spring(1) ui/hello(1)",
           "sample: sound: music theme, effect click",
           "sample: pool coins gave Coin1 (active true)",
           "sample: pool coins took Coin1 back (active false)",
           "sample: panel Hello awake under Group_UI_Node",
           "sample: panel Hello started",
           "sample: waited 0.5 s, UpdateBeat ran every frame",
           "sample: reply cmd=sample.hello playerid=1001 digest=ok: welcome, Aria",
           "sample: websocket echo 101 hello socket (65-00-0C-00-68-65-6C-6C-6F-20-73-6F-63-6B-65-74)",
           "sample: websocket closed 1000",
           "sample: quitting with 0",
           "sample: AppQuit",
       })
    EXPECT_TRUE(Has(out, line)) << "missing \"" << line << "\"\n" << client.Describe();
  // The client opened the panel, and what is heard at the end, as state (the music may still be
  // fading in on the client's real clock).
  EXPECT_TRUE(Has(client.Err(), "client: opened panel ui/hello on layer 2")) << client.Describe();
  EXPECT_TRUE(Has(client.Err(), "client: sound music theme.wav playing=true volume=")) << client.Describe();
  EXPECT_TRUE(Has(client.Err(), "; effect click.wav playing=true volume=0.50")) << client.Describe();
}

TEST_F(Road, FirstLaunchUpdatesToV2AndASecondLaunchDownloadsNothing) {
  StartServer();
  auto first = Launch("first");
  ASSERT_EQ(first->Wait(kLaunchSeconds), 0) << first->Describe();
  ExpectSampleRanV2(*first);
  EXPECT_TRUE(Has(first->Err(), "[panel] Installing")) << first->Describe();
  EXPECT_TRUE(Has(first->Err(), "[panel] Downloading")) << first->Describe();
  ExpectUpdatedToV2();

  // Exactly what changed was fetched, once each.
  const std::string firstLog = ServerLog();
  const auto changed = ChangedInV2();
  ASSERT_FALSE(changed.empty());
  for (const auto& [name, entry] : ParseList(ReadFile(ServerFile("files.txt")))) {
    const bool isChanged = std::find(changed.begin(), changed.end(), name) != changed.end();
    EXPECT_EQ(Fetches(firstLog, name), isChanged ? 1 : 0) << name << "\n" << firstLog;
  }

  auto second = Launch("second");
  ASSERT_EQ(second->Wait(kLaunchSeconds), 0) << second->Describe();
  ExpectSampleRanV2(*second);
  const std::string secondLog = ServerLog().substr(firstLog.size());
  EXPECT_TRUE(Has(secondLog, "versiontime.txt")) << secondLog;
  EXPECT_FALSE(Has(secondLog, "files.txt")) << secondLog;
  for (const auto& name : changed) EXPECT_EQ(Fetches(secondLog, name), 0) << name;
  EXPECT_FALSE(Has(second->Err(), "[panel] Installing")) << second->Describe();
  EXPECT_FALSE(Has(second->Err(), "[panel] Downloading")) << second->Describe();
  ExpectUpdatedToV2();
}

// The environment of a launch that aborts at a named point of the update.
std::vector<std::string> CrashAt(const std::string& point, int hit, const std::string& detail = "") {
  return {"CLIENT_CRASH_POINT=" + point, "CLIENT_CRASH_HIT=" + std::to_string(hit), "CLIENT_CRASH_DETAIL=" + detail};
}
constexpr int kAborted = 128 + SIGABRT;

// The process dies at each named point of the update (as a crash or a pulled plug would stop it):
// nothing half written is ever listed as done, and the next launch completes the update.
TEST_F(Road, CrashedAtANamedPointTheNextLaunchCompletes) {
  StartServer();
  struct Case {
    const char* what;
    const char* point;
    int hit;
    const char* detail;
  };
  // The extraction checks and renames every package file as well; these passes come after it.
  const int packaged = static_cast<int>(ParseList(ReadFile(Release("v1") / "server/android/v1.0.0/r1/files.txt")).size());
  const Case cases[] = {
      {"during the extraction", "package-copy", 3, ""},
      {"a download written, not yet renamed", "body-written", packaged + 2, ""},
      {"a download renamed, the index not yet written", "file-complete", 2, ""},
      {"an index snapshot in the writer's hands, not yet in place", "index-handed-in", 1, ""},
      {"in the middle of an index write", "replace-half", 2, "/files.txt"},
      {"after the index, before the stamp", "list-saved", 1, ""},
  };
  int launch = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(Data(), ec);
    auto crashed = Launch("crash" + std::to_string(++launch), {}, CrashAt(c.point, c.hit, c.detail));
    ASSERT_EQ(crashed->Wait(kLaunchSeconds), kAborted) << crashed->Describe();
    EXPECT_FALSE(Has(crashed->Out(), "sample: Main")) << crashed->Describe();
    const bool extracting = std::string(c.point) == "package-copy";
    if (extracting) {
      // The copy lists the package's files before it copies them; without the stamp, which comes
      // last, the next launch copies the package again.
      EXPECT_FALSE(fs::exists(Writable() / "versiontime.txt"));
    } else {
      ExpectNothingHalfWritten();
    }

    auto next = Launch("after" + std::to_string(launch));
    ASSERT_EQ(next->Wait(kLaunchSeconds), 0) << next->Describe();
    EXPECT_EQ(Has(next->Err(), "[panel] Installing"), extracting) << next->Describe();
    ExpectSampleRanV2(*next);
    ExpectUpdatedToV2();
    ExpectNoTemporaryFiles();
  }
}

// Ten launches in a row die at the same point, each right after the download run has written its
// index; every launch goes on from what the one before left, and the end state is whole.
TEST_F(Road, CrashLoopAtOnePointEndsCompleteAndClean) {
  StartServer();
  size_t before = 0;
  int crashes = 0, fetched = 0;
  for (int launch = 1; launch <= 10; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    auto client = Launch("loop" + std::to_string(launch), {}, CrashAt("index-written", 1));
    auto status = client->Wait(kLaunchSeconds);
    ASSERT_TRUE(status == kAborted || status == 0) << client->Describe();
    const std::string log = ServerLog().substr(before);
    before = ServerLog().size();
    for (const auto& name : ChangedInV2()) fetched += Fetches(log, name);
    if (*status == kAborted) {
      ++crashes;
      ExpectNothingHalfWritten();
    } else {
      ExpectSampleRanV2(*client);
    }
  }
  EXPECT_GE(crashes, 2);
  ExpectUpdatedToV2();
  ExpectNoTemporaryFiles();
  // No file was fetched again once the index listed it: each changed file once, or twice at most
  // for those in flight when a launch died.
  EXPECT_GE(fetched, static_cast<int>(ChangedInV2().size()));
  EXPECT_LE(fetched, static_cast<int>(ChangedInV2().size()) + crashes * 10);
}

TEST_F(Road, WithoutANetworkTheClientWaitsAndQuitsCleanly) {
  StartServer();
  auto client = Launch("offline", {"--offline"});
  ASSERT_TRUE(client->WaitForErr(kNetErr, kLaunchSeconds)) << client->Describe();
  EXPECT_EQ(ServerLog(), "");  // nothing reached the server
  client->Signal(SIGTERM);
  ASSERT_EQ(client->Wait(10), 0) << client->Describe();
  EXPECT_TRUE(Has(client->Err(), "client: stopping")) << client->Describe();
  EXPECT_FALSE(Has(client->Out(), "sample: Main")) << client->Describe();

  // Online again: the next launch completes.
  auto online = Launch("online");
  ASSERT_EQ(online->Wait(kLaunchSeconds), 0) << online->Describe();
  ExpectSampleRanV2(*online);
  ExpectUpdatedToV2();
}

TEST_F(Road, TheUpdateCompletesOnceTheNetworkIsBack) {
  StartServer();
  auto client = Launch("offline", {"--offline"});
  ASSERT_TRUE(client->WaitForErr(kNetErr, kLaunchSeconds)) << client->Describe();
  EXPECT_FALSE(Has(client->Out(), "sample: Main"));
  client->Signal(SIGUSR1);  // the device's network comes back
  ASSERT_EQ(client->Wait(kLaunchSeconds), 0) << client->Describe();
  EXPECT_TRUE(Has(client->Err(), "client: network back")) << client->Describe();
  ExpectSampleRanV2(*client);
  ExpectUpdatedToV2();
}

// Boots that end without the game: a failing status and a one-line reason.
TEST_F(Road, ABootThatEndsWithoutTheGameFails) {
  StartServer();
  struct Case {
    const char* name;
    const char* mainLua;   // nullptr: the v1 package as it is
    const char* package;   // nullptr: the release's package
    const char* settings;  // extra settings members
    std::map<std::string, std::string> writable;  // files already in the writable folder
    std::vector<const char*> stderrHas;
  };
  const Case cases[] = {
      {"script-error",
       "local function Explode()\n  error(\"the sample exploded\")\nend\n"
       "function Main()\n  print(\"sample: Main\")\n  Explode()\nend\n",
       nullptr,
       "\"UpdateMode\": false",
       {},
       {"the sample exploded", "stack traceback", "Explode", "client: the scripts did not start: "}},
      {"no-package",
       nullptr,
       "missing.zip",
       "\"UpdateMode\": false",
       {},
       {"client: the boot stopped: the packaged resources could not be extracted"}},
      // With the log switched off only the panel tells.
      {"no-package-log-off",
       nullptr,
       "missing.zip",
       "\"UpdateMode\": false, \"LogMode\": false",
       {},
       {"client: the boot stopped: the packaged resources could not be extracted", "[panel] Installing Failed!"}},
      // Installed at the package's stamp, so nothing is extracted, but the local list is empty.
      {"empty-list",
       nullptr,
       nullptr,
       "",
       {{"versiontime.txt", "1001"}, {"files.txt", ""}},
       {"client: the boot stopped: the local file list (files.txt) is empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(Data(), ec);
    fs::remove_all(tmp_.path() / "content", ec);
    fs::remove_all(tmp_.path() / "release", ec);
    for (const auto& [name, bytes] : c.writable) testing_support::WriteFile(Writable() / name, bytes);
    WriteSettings(c.settings);
    fs::path package = Release("v1") / "package.zip";
    if (c.mainLua) package = PackWithMain(c.mainLua) / "package.zip";
    if (c.package) package = tmp_.path() / c.package;
    auto client = Launch(c.name, {"--package", package.string()});
    ASSERT_EQ(client->Wait(kLaunchSeconds), 1) << client->Describe();
    for (const char* part : c.stderrHas) EXPECT_TRUE(Has(client->Err(), part)) << part << "\n" << client->Describe();
    EXPECT_FALSE(Has(client->Out(), "sample: quitting")) << client->Describe();
    // The reason is the last line, on its own.
    const std::string err = client->Err();
    const auto lastLine = err.substr(err.rfind('\n', err.size() - 2) + 1);
    EXPECT_EQ(lastLine.rfind("client: ", 0), 0u) << lastLine;
  }
}

// Debug mode runs the scripts of a project folder as they are: the sample straight from its source
// folders, then a script edited in a project of the test's own, with no packing in between.
TEST_F(Road, DebugModeRunsTheScriptsOfAProjectFolder) {
  StartServer();
  WriteFile(tmp_.path() / "settings.json",
            "{\"DebugMode\": true, \"UpdateWebUrl\": \"http://127.0.0.1:" + std::to_string(port_) + "/\"}");
  auto sample = Launch("sample", {"--project", (fs::path(SAMPLE_DIR) / "project").string(), "--package", "none.zip"});
  ASSERT_EQ(sample->Wait(kLaunchSeconds), 0) << sample->Describe();
  for (const char* line : {
           "sample: Main, content dev (scripts from the source folder)",
           "sample: pb round trip Aria level 1 with 2 items",
           "sample: reply cmd=sample.hello playerid=1001 digest=ok: welcome, Aria",
           "sample: quitting with 0",
       })
    EXPECT_TRUE(Has(sample->Out(), line)) << "missing \"" << line << "\"\n" << sample->Describe();
  EXPECT_FALSE(fs::exists(Writable() / "files.txt")) << "debug mode installs nothing";

  const fs::path project = tmp_.path() / "project";
  for (const char* word : {"first", "second"}) {
    WriteFile(project / "Lua/main.lua", std::string("function Main() print(\"mine: ") + word +
                                            "\") Application.Quit(0) end\n");
    auto mine = Launch(std::string("mine-") + word, {"--project", project.string()});
    ASSERT_EQ(mine->Wait(kLaunchSeconds), 0) << mine->Describe();
    EXPECT_TRUE(Has(mine->Out(), std::string("mine: ") + word)) << mine->Describe();
  }
}

TEST_F(Road, CommandLines) {
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    int status;
    const char* stream;  // "out" or "err"
    const char* has;
  };
  const fs::path bad = testing_support::WriteFile(tmp_.path() / "bad.json", R"({"DebugMode": false, "Nope": 1})");
  const fs::path wrongKind = testing_support::WriteFile(tmp_.path() / "kind.json", R"({"DebugMode": "no"})");
  const Case cases[] = {
      {CLIENT_EXE, {"--help"}, 0, "out", "--package FILE"},
      {CLIENT_EXE, {"--help"}, 0, "out", "--project DIR"},
      {CLIENT_EXE, {"--project"}, 2, "err", "--project needs a path"},
      {CLIENT_EXE, {"--builtin", BUILTIN_DIR, "--project", (tmp_.path() / "none").string()}, 2, "err", "is not a folder"},
      // The shipped settings (debug mode) with no project folder: no main.lua, and the line says why.
      {CLIENT_EXE, {"--builtin", BUILTIN_DIR, "--data-dir", (tmp_.path() / "d3").string()}, 1, "err",
       "client.apk/Lua: give the project folder with --project DIR)"},
      {CLIENT_EXE, {"--frobnicate"}, 2, "err", "unknown option --frobnicate"},
      {CLIENT_EXE, {"--quit-after", "soon"}, 2, "err", "--quit-after needs"},
      {CLIENT_EXE, {"--screen", "wide"}, 2, "err", "--screen needs"},
      // The shipped settings (debug mode): the boot is still in its 3-second wait.
      {CLIENT_EXE, {"--builtin", BUILTIN_DIR, "--data-dir", (tmp_.path() / "d0").string(), "--quit-after", "1"}, 0,
       "err", "client: quitting after 1 s"},
      {CLIENT_EXE, {"--builtin", BUILTIN_DIR, "--data-dir", (tmp_.path() / "d1").string(), "--settings", bad.string()},
       2, "err", "unknown settings field \"Nope\""},
      {CLIENT_EXE,
       {"--builtin", BUILTIN_DIR, "--data-dir", (tmp_.path() / "d2").string(), "--settings", wrongKind.string()},
       2, "err", "DebugMode"},
      {DEVSERVER_EXE, {"--help"}, 0, "out", "ReqAndroidHotfixSuffix"},
      {DEVSERVER_EXE, {"--port", "70000"}, 2, "err", "--port needs"},
      {DEVSERVER_EXE, {"--root", (tmp_.path() / "none").string()}, 1, "err", "is not a folder"},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string tag = "cmd" + std::to_string(++i);
    Child child(c.exe, c.args, tmp_.path() / (tag + ".out"), tmp_.path() / (tag + ".err"));
    ASSERT_EQ(child.Wait(20), c.status) << child.Describe();
    const std::string text = std::string(c.stream) == "out" ? child.Out() : child.Err();
    EXPECT_TRUE(Has(text, c.has)) << c.has << "\n" << child.Describe();
  }
}

// The development server on its own: the gate, the tree, and the sample's JSON endpoint.
TEST_F(Road, TheDevelopmentServerAnswers) {
  StartServer();
  httplib::Client http("127.0.0.1", port_);
  auto gate = http.Get("/ReqAndroidHotfixSuffix");
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->body, R"({"code":0,"param":"v1.0.0:r2"})");

  auto list = http.Get("/android/v1.0.0/r2/files.txt?v=20240101010101");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->body, ReadFile(ServerFile("files.txt")));
  for (const char* outside : {"/android/../../out/v1/package.zip", "/android/%2e%2e/%2e%2e/out/v1/package.zip",
                              "/android", "/nothing-here"}) {
    auto res = http.Get(outside);
    ASSERT_TRUE(res) << outside;
    EXPECT_EQ(res->status, 404) << outside;
  }

  const std::string body = R"({"cmd":"sample.hello","name":"Bo"})";
  struct Post {
    std::string cookie;
    int status;
    const char* has;
  };
  const Post posts[] = {
      {"playerid=7;token=t;md5=" + engine::Md5Hex(body), 200, R"("playerid":"7")"},
      {"md5=" + engine::Md5Hex(body), 200, R"("cmd":"sample.hello")"},
      {"md5=" + engine::Md5Hex("other"), 400, "digest mismatch"},
      {"", 400, "digest mismatch"},
  };
  for (const auto& p : posts) {
    httplib::Headers headers;
    if (!p.cookie.empty()) headers.emplace("cookie", p.cookie);
    auto res = http.Post("/api/sample", headers, body, "application/json");
    ASSERT_TRUE(res) << p.cookie;
    EXPECT_EQ(res->status, p.status) << p.cookie;
    EXPECT_TRUE(Has(res->body, p.has)) << res->body;
  }
}

}  // namespace
}  // namespace e2e
