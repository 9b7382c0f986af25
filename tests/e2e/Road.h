// The whole road with the real executables: the sample game's two releases (v1 installed with the
// client, v2 on the development server), a fresh data folder per test, and checks of what the
// client leaves in it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Child.h"
#include "support/TempDir.h"

namespace e2e {

// One line of a file list.
struct ListEntry {
  std::string md5;
  long long size = -1;  // -1 when the line gives none
};
std::map<std::string, ListEntry> ParseList(const std::string& text);

class Road : public ::testing::Test {
 public:
  // A release built by the packer ("v1", "v2").
  static std::filesystem::path Release(const std::string& name);
  static std::filesystem::path ServerTree() { return Release("v2") / "server"; }
  // A file of v2 on the resource server.
  static std::filesystem::path ServerFile(const std::string& name);

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A release of the sample whose lua/main.lua is `mainLua`, packed into this test's folder.
  std::filesystem::path PackWithMain(const std::string& mainLua);

  // The development server over the v2 tree (or `tree`); `rate` limits each reply (bytes per second).
  void StartServer(long rate = 0, const std::filesystem::path& tree = {});
  std::string ServerLog() const;
  // GETs of one file of the v2 folder in a part of the server log.
  static int Fetches(const std::string& log, const std::string& name);

  // Release settings pointing at the server (update on, debug off), with `extra` JSON members.
  std::filesystem::path WriteSettings(const std::string& extra = "");
  // The client on the v1 package, this test's data folder and settings, plus `args`, with `env`
  // added to its environment.
  std::unique_ptr<Child> Launch(const std::string& tag, const std::vector<std::string>& args = {},
                                const std::vector<std::string>& env = {});

  std::filesystem::path Data() const { return tmp_.path() / "data"; }
  std::filesystem::path Writable() const { return Data() / "quenragame"; }

  // Nothing half written is in place: every file of either release is v1's or v2's version, whole,
  // and what the writable "files.txt" marks as downloaded is the server's version.
  void ExpectNothingHalfWritten() { ExpectNothingHalfWritten(ServerFile("files.txt").parent_path()); }
  void ExpectNothingHalfWritten(const std::filesystem::path& serverFolder);
  // The writable copy is v2: "files.txt" and "versiontime.txt" as the server has them, and every
  // listed file with its listed MD5 and size.
  void ExpectUpdatedToV2();
  // The same against the release folder `serverFolder` (where its "files.txt" is).
  void ExpectUpdatedTo(const std::filesystem::path& serverFolder);
  // No temporary file of an interrupted write is left in the writable folder.
  void ExpectNoTemporaryFiles();

  testing_support::TempDir tmp_;
  std::unique_ptr<Child> server_;
  int port_ = 0;
  int wsPort_ = 0;  // the development server's websocket echo

  // Real time a launch may take (the boot alone waits 3 seconds).
  static constexpr double kLaunchSeconds = 45;

 private:
  static std::filesystem::path* releases_;
  static std::string* suiteError_;
};

}  // namespace e2e
