/*
 * Builds the sample releases once for the whole suite, then gives the tests helpers to serve them,
 * launch the client against them and check what it leaves on disk. The order matters: StartServer
 * reads the ports from the server's output, WriteSettings puts those ports into the JSON, and
 * Launch passes that file to the client. The release folder and the packing error are shared
 * through statics, while the server, ports and data folder belong to one test. The Expect helpers
 * compare the client's folder with file lists read by ParseList.
 */
#include "Road.h"

#include <signal.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "platform/engine/bundle/Md5.h"

namespace e2e {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Both pointers are set only between SetUpTestSuite and TearDownTestSuite; Release dereferences
// releases_ without a check, so it and ServerFile must not be called outside that span.
fs::path* Road::releases_ = nullptr;
std::string* Road::suiteError_ = nullptr;

namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Runs a tool to its end; its output on failure.
std::string RunTool(const std::string& exe, const std::vector<std::string>& args, const fs::path& logDir,
                    const std::string& tag) {
  // The log files go into logDir, so that folder must exist before the call.
  Child tool(exe, args, logDir / (tag + ".out"), logDir / (tag + ".err"));
  auto status = tool.Wait(120);
  // Wait gives an empty optional on timeout, which never equals 0, so a tool still running after
  // 120 s counts as failed too.
  if (status == 0) return "";
  return tag + " failed:\n" + tool.Describe();
}

}  // namespace

// Reads lines of the form name|md5|size, with spaces around a field dropped: "lua/main.lua | ab12
// | 40" gives md5 "ab12" and size 40 under "lua/main.lua". Blank lines and lines with fewer than
// two fields are skipped, a repeated name keeps its last line, and a third field that doesn't
// start with a number makes stoll throw.
std::map<std::string, ListEntry> ParseList(const std::string& text) {
  std::map<std::string, ListEntry> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string f;
    while (std::getline(parts, f, '|')) fields.push_back(Trim(f));
    if (fields.size() < 2) continue;
    ListEntry e;
    e.md5 = fields[1];
    if (fields.size() >= 3) e.size = std::stoll(fields[2]);
    out[fields[0]] = e;
  }
  return out;
}

// The process id in the folder name keeps test processes running at the same time apart. A packing
// failure is only stored here; SetUp then fails each test with the tool's output.
void Road::SetUpTestSuite() {
  releases_ = new fs::path(fs::temp_directory_path() / ("e2e-releases-" + std::to_string(getpid())));
  suiteError_ = new std::string;
  std::error_code ec;
  // A folder left by an earlier process with the same id would mix old output into the new
  // releases.
  fs::remove_all(*releases_, ec);
  fs::create_directories(*releases_);
  *suiteError_ = RunTool("/bin/bash", {SAMPLE_DIR "/make-releases.sh", PACK_EXE, (*releases_ / "out").string()},
                         *releases_, "make-releases");
}

void Road::TearDownTestSuite() {
  std::error_code ec;
  if (releases_) fs::remove_all(*releases_, ec);
  delete releases_;
  delete suiteError_;
  releases_ = nullptr;
  suiteError_ = nullptr;
}

void Road::SetUp() { ASSERT_TRUE(suiteError_->empty()) << *suiteError_; }

void Road::TearDown() {
  if (server_) {
    // SIGTERM and a status of 0 check an orderly stop; leaving it to the Child destructor would
    // just kill the server.
    server_->Signal(SIGTERM);
    auto status = server_->Wait(10);
    EXPECT_EQ(status, 0) << "the development server did not stop cleanly\n" << server_->Describe();
  }
}

fs::path Road::Release(const std::string& name) { return *releases_ / "out" / name; }

fs::path Road::ServerFile(const std::string& name) { return ServerTree() / "android" / "v1.0.0" / "r2" / name; }

fs::path Road::PackWithMain(const std::string& mainLua) {
  const fs::path content = tmp_.path() / "content";
  // This first copy has no overwrite option and throws if a file is already there, so a second
  // call in one test needs "content" removed first. The v1 files then go over the base, and
  // main.lua is written last so that it wins over both.
  fs::copy(SAMPLE_DIR "/base", content, fs::copy_options::recursive);
  fs::copy(SAMPLE_DIR "/v1", content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  WriteFile(content / "lua" / "main.lua", mainLua);
  const fs::path out = tmp_.path() / "release";
  std::string error = RunTool(PACK_EXE, {content.string(), out.string()}, tmp_.path(), "pack");
  // An ASSERT can't be used in a function that returns a value, so a failed pack is recorded and
  // the path is still returned.
  EXPECT_EQ(error, "");
  return out;
}

void Road::StartServer(long rate, const fs::path& tree) {
  // Port 0 lets the system pick a free port, so the real one has to be read from the server's
  // output.
  std::vector<std::string> args = {"--root", (tree.empty() ? ServerTree() : tree).string(), "--port", "0"};
  if (rate > 0) args.insert(args.end(), {"--rate", std::to_string(rate)});
  server_ = std::make_unique<Child>(DEVSERVER_EXE, args, tmp_.path() / "server.out", tmp_.path() / "server.err");
  const std::regex listening(R"(devserver listening on http://127\.0\.0\.1:(\d+)/)");
  std::smatch m;
  // The match m holds iterators into this string, so it must outlive the lambda.
  std::string out;
  ASSERT_TRUE(server_->WaitFor(
      [&] {
        out = server_->Out();
        return std::regex_search(out, m, listening);
      },
      10))
      << server_->Describe();
  // Taken before the next wait, which overwrites out and m.
  port_ = std::stoi(m[1]);
  const std::regex echo(R"(devserver websocket echo on ws://127\.0\.0\.1:(\d+)/)");
  ASSERT_TRUE(server_->WaitFor(
      [&] {
        out = server_->Out();
        return std::regex_search(out, m, echo);
      },
      10))
      << server_->Describe();
  wsPort_ = std::stoi(m[1]);
}

std::string Road::ServerLog() const { return server_ ? server_->Err() : std::string(); }

int Road::Fetches(const std::string& log, const std::string& name) {
  // The text after the name keeps "a.lua" from matching a longer name such as "a.lua.bak", and
  // leaves out replies with another status.
  const std::string needle = "GET /android/v1.0.0/r2/" + name + " -> 200";
  int n = 0;
  for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
  return n;
}

fs::path Road::WriteSettings(const std::string& extra) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port_);
  std::string json = "{\"DebugMode\": false, \"UpdateMode\": true, \"LogMode\": true, \"UpdateWebUrl\": \"" + base +
                     "/\", \"BackUpWebUrl\": \"\", \"ModeUrl\": \"" + base + "\"";
  // wsPort_ stays 0 until StartServer has run, and the socket members are then left out.
  if (wsPort_) json += ", \"ServerIp\": \"127.0.0.1\", \"ServerPort\": " + std::to_string(wsPort_);
  if (!extra.empty()) json += ", " + extra;
  json += "}";
  return WriteFile(tmp_.path() / "settings.json", json);
}

std::unique_ptr<Child> Road::Launch(const std::string& tag, const std::vector<std::string>& args,
                                    const std::vector<std::string>& env) {
  std::vector<std::string> all = {"--package",  (Release("v1") / "package.zip").string(),
                                  "--data-dir", Data().string(),
                                  "--builtin",  BUILTIN_DIR};
  // Settings the test wrote itself are kept, and later launches in the same test reuse the same
  // file.
  if (!fs::exists(tmp_.path() / "settings.json")) WriteSettings();
  all.insert(all.end(), {"--settings", (tmp_.path() / "settings.json").string()});
  // The test's own arguments come last, so a --package among them follows the default one.
  all.insert(all.end(), args.begin(), args.end());
  return std::make_unique<Child>(CLIENT_EXE, all, tmp_.path() / (tag + ".out"), tmp_.path() / (tag + ".err"), env);
}

void Road::ExpectNothingHalfWritten(const fs::path& serverFolder) {
  const auto index = ParseList(ReadFile(Writable() / "files.txt"));
  ASSERT_FALSE(index.empty()) << "the writable files.txt is missing or empty";
  const auto package = ParseList(ReadFile(Release("v1") / "server/android/v1.0.0/r1/files.txt"));
  const auto server = ParseList(ReadFile(serverFolder / "files.txt"));
  // Every file in place is one release's version, whole.
  std::map<std::string, std::vector<std::string>> allowed;
  // A file that both releases share gets the same MD5 twice, which does no harm to the search
  // below.
  for (const auto& [name, e] : package) allowed[name].push_back(e.md5);
  for (const auto& [name, e] : server) allowed[name].push_back(e.md5);
  for (const auto& [name, md5s] : allowed) {
    const fs::path file = Writable() / name;
    if (!fs::exists(file)) {
      // A file may be absent while the update is unfinished, but then the index must not list it.
      EXPECT_EQ(index.count(name), 0u) << name << " is listed but missing";
      continue;
    }
    const std::string md5 = engine::Md5Hex(ReadFile(file));
    EXPECT_NE(std::find(md5s.begin(), md5s.end(), md5), md5s.end()) << name << " is neither release's version";
  }
  // What the index marks as the server's version is that version.
  for (const auto& [name, entry] : index) {
    auto s = server.find(name);
    // An entry with another MD5 than the server's, such as one still at v1, isn't marked as
    // downloaded, so it is skipped.
    if (s == server.end() || s->second.md5 != entry.md5) continue;
    EXPECT_EQ(engine::Md5Hex(ReadFile(Writable() / name)), entry.md5) << name << " is marked done but is not";
  }
}

void Road::ExpectUpdatedToV2() { ExpectUpdatedTo(ServerFile("files.txt").parent_path()); }

void Road::ExpectUpdatedTo(const fs::path& serverFolder) {
  const std::string serverList = ReadFile(serverFolder / "files.txt");
  EXPECT_EQ(ReadFile(Writable() / "files.txt"), serverList);
  // Only the server's stamp is trimmed: the client's copy must hold the bare text, without a line
  // end.
  EXPECT_EQ(ReadFile(Writable() / "versiontime.txt"), Trim(ReadFile(serverFolder / "versiontime.txt")));
  for (const auto& [name, entry] : ParseList(serverList)) {
    const std::string bytes = ReadFile(Writable() / name);
    EXPECT_EQ(engine::Md5Hex(bytes), entry.md5) << name;
    // A list line without a size leaves -1 here and fails, so the server's list must give sizes.
    EXPECT_EQ(static_cast<long long>(bytes.size()), entry.size) << name;
  }
}

void Road::ExpectNoTemporaryFiles() {
  std::error_code ec;
  // The error_code forms end the walk on an error instead of throwing.
  for (auto it = fs::recursive_directory_iterator(Writable(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    EXPECT_NE(it->path().extension(), ".tmp") << it->path() << " is left over";
  }
}

}  // namespace e2e
