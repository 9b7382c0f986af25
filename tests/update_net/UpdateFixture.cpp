/*
 * Builds the bench that drives an update against local servers and judges what it leaves on disk.
 * Pack turns a map of contents into a release folder, from which InstallPackage fills the client
 * package and Publish fills the tree both servers read. Launch then creates a host in the current
 * engine, and RunUntil steps frames while the host records what the pipeline reports. Engine and
 * host are replaced together on a restart, whereas the temporary folder and the servers stay, so a
 * new launch finds the earlier state on disk.
 */
#include "UpdateFixture.h"

#include <chrono>
#include <cstdlib>
#include <set>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/bundle/Md5.h"
#include "services/Lua_NetworkManager.h"
#include "support/TempDir.h"
#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/Probe.h"

namespace fs = std::filesystem;
using namespace AppFramework;

namespace update_test {

// ---- TestHost ----

void TestHost::Awake() {
  // Begin dereferences the pipeline, so Awake has to have run by the time Launch calls it.
  pipeline = std::make_unique<HotUpdatePipeline>(*this, state);
}

void TestHost::SendMessage(const std::string& name, MessageBody body) {
  messages.push_back({name, body.ToString(), engine::Engine::Current().time()});
}

// Recorded messages carry the wording passed in; the key is ignored, so no text lookup affects
// what tests compare.
std::string TestHost::Text(const std::string& dWord, const std::string&) { return dWord; }

void TestHost::SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) {
  events.push_back(eventName + "|" + bKey + "|" + bValue);
}

void TestHost::FirstRunReport(const std::string& flagKey) {
  // The flag lives in the engine's settings, not in the host, so a new host stays silent for a key
  // already marked there.
  if (engine::PlayerPrefs::GetInt(flagKey) != 0) return;
  reports.push_back(flagKey);
  engine::PlayerPrefs::SetInt(flagKey, 1);
}

Lua_NetworkManager* TestHost::NetManager() { return GetComponent<Lua_NetworkManager>().get(); }

void TestHost::SendNetErr() {
  SendMessage("UpdateMessage", "Network Error! Please check your connection.");
  ProcessIsNeedUpdateRes(2);
}

void TestHost::ProcessIsNeedUpdateRes(int uState) {
  // With no check pending the answer is dropped and not even recorded in checkReports.
  if (!check) return;
  checkReports.push_back(uState);
  // The callable is copied because clearing check would destroy it before the call. Clearing first
  // also lets the callback install a new check without losing it. State 2, which SendNetErr sends,
  // leaves the check pending so that it can be answered again.
  auto fn = check;
  if (uState != 2) check = nullptr;
  fn(uState);
}

void TestHost::OnResourceInited() {
  // A count rather than a flag, so a test can tell a second end from the first.
  ++ended;
  SendMessage("UpdateMessage", "Go to Login");
  SendMessage("UpdateEnd", {});
}

int TestHost::Count(const std::string& name) const {
  int n = 0;
  for (auto& m : messages) n += m.name == name;
  return n;
}

std::vector<std::string> TestHost::Texts(const std::string& name) const {
  std::vector<std::string> out;
  for (auto& m : messages)
    if (m.name == name) out.push_back(m.text);
  return out;
}

std::map<std::string, std::string> Md5ByName(const std::string& list) {
  std::map<std::string, std::string> out;
  // If a name occurs twice in the list, the later entry's MD5 wins.
  for (auto& e : pipeline::ReadFileList(list, pipeline::ListKind::Server).entries) out[e.name] = e.md5;
  return out;
}

// ---- contents ----

// Bytes that do not compress, so a bundle made of them stays this big.
std::string Noise(size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (auto& c : s) {
    // Unsigned arithmetic wraps, so a given size and seed yield the same bytes on each run. The
    // top byte is taken because the low bits of such a generator repeat after very short periods.
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

ContentFiles BaseContent() {
  ContentFiles c;
  for (int i = 0; i < 12; ++i) {
    // Two digits keep the names in step with ChangedContent: 3 gives panel03, whose text is its
    // heading line plus 200 + 3 * 37 = 311 letters 'd'.
    std::string id = (i < 10 ? "0" : "") + std::to_string(i);
    c["bundles/ui/panel" + id + "/layout.txt"] = "panel " + id + " layout\n" + std::string(200 + i * 37, 'a' + i);
  }
  c["bundles/art/big/blob.bytes"] = Noise(300000, 1);
  c["lua/main.lua"] = "function Main() print('v1') end\n";
  c["lua/game/logic.lua"] = "return { version = 1 }\n";
  return c;
}

ContentFiles ChangedContent() {
  // Starting from the base, an assignment to an existing path replaces that file and one to a new
  // path adds it: 15 files become 17, with lua/game/logic.lua among those untouched.
  ContentFiles c = BaseContent();
  c["bundles/ui/panel03/layout.txt"] = "panel 03, second release\n";
  c["bundles/ui/panel07/layout.txt"] = "panel 07, second release\n" + std::string(5000, 'q');
  c["lua/main.lua"] = "function Main() print('v2') end\n";
  c["bundles/ui/panel20/layout.txt"] = "a new panel\n";
  c["lua/game/extra.lua"] = "return { extra = true }\n";
  c["bundles/art/big/blob.bytes"] = Noise(310000, 2);
  return c;
}

// ---- fixture ----

void UpdateNetTest::Configure(engine::EngineOptions& o) {
  o.device.platform = engine::platform_code::Android;
  o.device.isMobilePlatform = true;
  o.device.isEditor = false;
  // The same file InstallPackage overwrites; the streaming assets path below points inside it.
  o.device.dataPath = (tmp_ / "client.apk").string();
  o.device.streamingAssetsPath = "jar:file://" + o.device.dataPath + "!/assets";
}

void UpdateNetTest::EngineStarted() {
  // The lambda captures its own shared pointer, so the rule depends on the plan and not on the
  // fixture object.
  auto plan = plan_;
  E().web().set_holdRule([plan](const engine::WebRequest& r) { return plan->Holds(r); });
}

void UpdateNetTest::SetUp() {
  EngineTest::SetUp();
  serverRoot_ = tmp_ / "server";
  fs::create_directories(serverRoot_);
  primary_ = std::make_unique<ResourceServer>(serverRoot_, plan_, 0);
  backup_ = std::make_unique<ResourceServer>(serverRoot_, plan_, 1);
  // With the default folder this reads "v11:r5#v12:r7". The v12 part has to agree with ResVersion
  // below and with the path ServerFile builds.
  plan_->SetGateFolder("v11:r5#v12:" + resDir_);

  GameSettingsAsset::Reset();
  auto& s = GameSettingsAsset::Get();
  s.AppName = "Game";
  s.ResVersion = "12";
  s.DebugMode = false;
  s.UpdateMode = true;
  s.UpdateWebUrl = primary_->Base();
  s.BackUpWebUrl = backup_->Base();
  s.ModeUrl = primary_->Origin();
  // Statics outlive a test, so values left by an earlier one are cleared here.
  UpdateState::downNormalTime = 0;
  Lua_NetworkManager::LogStrBuilder.clear();
  pipeline::Probe::Set({});
}

void UpdateNetTest::TearDown() {
  // A hook may refer to locals of the finished test, so it goes before the engine is torn down.
  // The servers go after the engine, which may still be using them.
  pipeline::Probe::Set({});
  host_ = nullptr;
  EngineTest::TearDown();
  Facade::ResetRegistry();
  primary_.reset();
  backup_.reset();
  GameSettingsAsset::Reset();
}

fs::path UpdateNetTest::Pack(const std::string& tag, int versionTime, const ContentFiles& files,
                             const std::string& resDir) {
  fs::path content = tmp_ / ("content-" + tag);
  fs::path out = tmp_ / ("release-" + tag);
  // A tag can be packed again, as tests with several rows do; without this, files of the earlier
  // contents would remain in the new release.
  fs::remove_all(content);
  fs::remove_all(out);
  testing_support::WriteFile(content / "content.json", "{\"versionTime\": " + std::to_string(versionTime) +
                                                           ", \"resVersion\": \"12\", \"folder\": \"" + resDir +
                                                           "\", \"luaMode\": \"raw\"}");
  for (auto& [path, bytes] : files) testing_support::WriteFile(content / path, bytes);
#ifdef PACK_TOOL
  std::string pack = PACK_TOOL;
#else
  const char* bin = std::getenv("CLIENT_BINARY_DIR");
  std::string pack = std::string(bin ? bin : ".") + "/tools/pack/pack";
#endif
  std::string cmd = "'" + pack + "' '" + content.string() + "' '" + out.string() + "' > /dev/null";
  // ADD_FAILURE records the error without returning, since the fatal macros need a void function;
  // the caller still gets the path.
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "pack failed: " << cmd;
  return out;
}

void UpdateNetTest::InstallPackage(const fs::path& release) {
  // Rows install repeatedly at one path, and copy_file reports an error on an existing target
  // without this option.
  fs::copy_file(release / "package.zip", tmp_ / "client.apk", fs::copy_options::overwrite_existing);
}

void UpdateNetTest::Publish(const fs::path& release) {
  fs::remove_all(serverRoot_);
  fs::create_directories(serverRoot_);
  fs::copy(release / "server", serverRoot_, fs::copy_options::recursive);
}

fs::path UpdateNetTest::ServerFile(const std::string& name) const {
  return serverRoot_ / "android" / "v12" / resDir_ / name;
}

std::string UpdateNetTest::ServerList() const { return testing_support::ReadFile(ServerFile("files.txt")); }

void UpdateNetTest::FreshRow(const fs::path& package, const fs::path& server) {
  // Before the first launch there is no host, and the engine from SetUp is used as it is.
  if (host_) RestartEngine();
  fs::remove_all(tmp_ / "persistent");
  InstallPackage(package);
  Publish(server);
  plan_->ClearHits();
  plan_->ClearFaults();
  plan_->release.Close();
  plan_->arrived.Close();
  UpdateState::downNormalTime = 0;
  log_.Clear();
}

void UpdateNetTest::RestartEngine() {
  // The raw pointer refers to a component of the old engine, so Launch must be called before host_
  // is used again.
  host_ = nullptr;
  Facade::ResetRegistry();
  StartEngine();
}

TestHost& UpdateNetTest::Launch(bool begin) {
  auto go = E().CreateObject("GameManager");
  // Added before the host and to the same object, where NetManager looks it up.
  go->AddComponent<Lua_NetworkManager>();
  host_ = go->AddComponent<TestHost>().get();
  if (begin) host_->Begin();
  return *host_;
}

bool UpdateNetTest::RunUntil(const std::function<bool()>& done, double simulatedSeconds) {
  double end = E().time() + simulatedSeconds;
  // Simulated time may stand still while frames wait, so a real limit of 120 seconds per call
  // stops a hang. The condition is tested before either limit, so success on the last frame
  // counts.
  auto realCap = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!done()) {
    if (E().time() >= end || std::chrono::steady_clock::now() > realCap) return false;
    E().Step();
  }
  return true;
}

std::map<std::string, std::string> UpdateNetTest::HashTree() const {
  std::map<std::string, std::string> out;
  fs::path root = Writable();
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    // Relative names with forward slashes can be compared directly with the names in a file list.
    out[fs::relative(e.path(), root).generic_string()] = engine::Md5Hex(testing_support::ReadFile(e.path()));
  }
  return out;
}

std::map<std::string, std::string> UpdateNetTest::HashOutside() const {
  std::map<std::string, std::string> out;
  fs::path writable = Writable();
  for (auto& e : fs::recursive_directory_iterator(tmp_.path())) {
    auto p = e.path();
    auto under = [&](const fs::path& base) {
      // Compares whole path components: server/a relative to server is "a", so under it, while
      // client.apk gives "../client.apk". A plain prefix test would also match a sibling such as
      // server-old.
      auto r = p.lexically_relative(base);
      return !r.empty() && r.begin()->string() != "..";
    };
    if (!e.is_regular_file() || under(writable) || under(serverRoot_) ||
        p.filename().string().rfind("prefs.json", 0) == 0)
      continue;
    out[p.string()] = engine::Md5Hex(testing_support::ReadFile(p));
  }
  return out;
}

std::string UpdateNetTest::PackageList(const fs::path& release) {
  // The folder is fixed, so this works only for releases packed with the default resDir.
  return testing_support::ReadFile(release / "server/android/v12/r7/files.txt");
}

void UpdateNetTest::ExpectWritableMatches(const std::string& serverList) {
  auto list = pipeline::ReadFileList(serverList, pipeline::ListKind::Server);
  // An empty list would let the loop below pass without checking a file.
  ASSERT_FALSE(list.entries.empty());
  for (auto& e : list.entries) {
    fs::path p = fs::path(Writable()) / e.name;
    ASSERT_TRUE(fs::exists(p)) << e.name;
    std::string bytes = testing_support::ReadFile(p);
    EXPECT_EQ(engine::Md5Hex(bytes), e.md5) << e.name;
    if (e.hasSize) {
      EXPECT_EQ(static_cast<int64_t>(bytes.size()), e.size) << e.name;
    }
  }
  std::set<std::string> listed;
  for (auto& e : list.entries) listed.insert(e.name);
  for (auto& [name, md5] : HashTree()) {
    // Unlisted files such as the index and the stamp are accepted; only names that mark temporary
    // files fail.
    if (listed.count(name)) continue;
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
    EXPECT_NE(name.rfind(pipeline::kTempFolderName, 0), 0u) << "left behind: " << name;
  }
}

}  // namespace update_test
