// The update's test bench: releases built by the content packer, two resource servers (primary and
// backup base address) sharing one fault plan, the gate on the primary, a manual-clock engine whose
// writable folder and package live in a temporary folder, and a judge that re-hashes the writable
// folder against the server's list.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ResourceServer.h"
#include "platform/engine/Component.h"
#include "support/EngineFixture.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace update_test {

struct Recorded {
  std::string name;
  std::string text;
  double time = 0;
};

// Stands in for the manager around the stages: owns their run state and records what they send.
class TestHost : public engine::Component, public AppFramework::UpdateHost {
 public:
  std::string TypeName() const override { return "TestHost"; }

  engine::Component& RoutineOwner() override { return *this; }
  void SendMessage(const std::string& name, AppFramework::MessageBody body) override;
  std::string Text(const std::string& dWord, const std::string& key) override;
  void SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) override;
  void TrackStartStep(int step) override { steps.push_back(step); }
  void FirstRunReport(const std::string& flagKey) override;
  AppFramework::Lua_NetworkManager* NetManager() override;
  void SendNetErr() override;
  bool HasPendingCheck() override { return static_cast<bool>(check); }
  void ProcessIsNeedUpdateRes(int uState) override;
  void OnResourceInited() override;
  void OnStopped(const std::string& reason) override { stopReason = reason; }

  void Awake() override;
  // The start of the Android path.
  void Begin() { StartCoroutine(pipeline->ExtractResource()); }

  int Count(const std::string& name) const;
  std::vector<std::string> Texts(const std::string& name) const;
  bool Ended() const { return ended > 0; }

  AppFramework::UpdateState state;
  std::unique_ptr<AppFramework::HotUpdatePipeline> pipeline;
  std::vector<Recorded> messages;
  std::vector<std::string> events;  // "name|key|value"
  std::vector<int> steps;
  std::vector<std::string> reports;
  std::function<void(int)> check;
  std::string stopReason;
  std::vector<int> checkReports;
  int ended = 0;
};

// A release's content: file path under the content folder to bytes.
using ContentFiles = std::map<std::string, std::string>;

class UpdateNetTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override;
  void EngineStarted() override;
  void SetUp() override;
  void TearDown() override;

  // Packs a release into a fresh folder; returns it (package.zip, server/...).
  std::filesystem::path Pack(const std::string& tag, int versionTime, const ContentFiles& files,
                             const std::string& resDir = "r7");
  // The installed package becomes this release's.
  void InstallPackage(const std::filesystem::path& release);
  // The resource servers now serve this release.
  void Publish(const std::filesystem::path& release);
  // Server path of a file of the published release.
  std::string ServerPath(const std::string& name) const { return "/android/v12/" + resDir_ + "/" + name; }
  std::filesystem::path ServerFile(const std::string& name) const;
  std::string ServerList() const;

  // One table row from scratch: no writable folder, this package installed and this release
  // published, a new engine, and no hits, faults, held replies or log lines left from earlier rows.
  void FreshRow(const std::filesystem::path& package, const std::filesystem::path& server);
  // A fresh engine (same folders) with a new host; `begin` starts the Android path.
  TestHost& Launch(bool begin = true);
  void RestartEngine();
  // Steps frames until done() or `simulatedSeconds` pass (each frame first waits for the requests
  // and file checks under way, so only replies the plan holds back let time pass).
  bool RunUntil(const std::function<bool()>& done, double simulatedSeconds);
  bool RunUntilEnd(double simulatedSeconds = 900) { return RunUntil([&] { return host_->Ended(); }, simulatedSeconds); }

  std::string Writable() const { return (tmp_ / "persistent/game/").string(); }
  // Every file of the server's list is in the writable folder with the listed size and MD5.
  void ExpectWritableMatches(const std::string& serverList);
  // Name to MD5 of every file under the writable folder (temporary files included).
  std::map<std::string, std::string> HashTree() const;
  // Path to MD5 of every file of the test folder outside the writable folder and the servers' tree
  // (the engine's own settings file, which changes on purpose, left out).
  std::map<std::string, std::string> HashOutside() const;
  // The list a packed release carries.
  static std::string PackageList(const std::filesystem::path& release);

  std::shared_ptr<Plan> plan_ = std::make_shared<Plan>();
  std::unique_ptr<ResourceServer> primary_, backup_;
  std::filesystem::path serverRoot_;
  std::string resDir_ = "r7";
  TestHost* host_ = nullptr;
};

// Name to MD5 of every entry of a list.
std::map<std::string, std::string> Md5ByName(const std::string& list);

// Bundle and script contents for the releases the tests use.
ContentFiles BaseContent();
ContentFiles ChangedContent();  // four changed files (one of 300 KB), two new ones, the rest as before

}  // namespace update_test
