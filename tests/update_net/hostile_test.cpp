// Hostile and odd file lists: a name is used as a path only inside the writable folder; a valid
// line with an unsafe name is refused, logged once, and the rest of the update goes on. (A line
// that is no entry at all damages the whole list: damaged_list_test.cpp.)
#include <algorithm>

#include "UpdateFixture.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/bundle/ZipWriter.h"
#include "support/TempDir.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct OddLine {
  std::string line;         // "{md5}" and "{size}" stand for the served file's
  std::string serve;        // file served under the release folder for it ("" = none)
  std::string bytes;        // its content
  std::string writtenAs;    // where it lands in the writable folder ("" = refused)
};

struct ListCase {
  const char* what;
  std::vector<OddLine> lines;  // appended to the server's list
  bool crlf;                   // the whole list with CR LF line ends
  int refusals;                // lines logged as refused
};

std::string Fill(std::string line, const std::string& bytes) {
  auto put = [&](const std::string& key, const std::string& value) {
    for (size_t at; (at = line.find(key)) != std::string::npos;) line.replace(at, key.size(), value);
  };
  put("{md5}", engine::Md5Hex(bytes));
  put("{size}", std::to_string(bytes.size()));
  return line;
}

TEST_F(UpdateNetTest, HostileAndOddServerLists) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const std::string bad = "|0123456789abcdef0123456789abcdef|3";
  const ListCase cases[] = {
      {"parent folder", {{"../x" + bad, "", "", ""}}, false, 1},
      {"parent folder inside the path", {{"a/../../x" + bad, "", "", ""}}, false, 1},
      {"absolute path", {{"/abs/x" + bad, "", "", ""}}, false, 1},
      {"backslash", {{"..\\x" + bad, "", "", ""}}, false, 1},
      {"drive", {{"C:x" + bad, "", "", ""}}, false, 1},
      {"escaped dots are plain characters", {{"%2e%2e/x|{md5}|{size}", "%2e%2e/x", "escaped", "%2e%2e/x"}}, false, 0},
      {"empty name", {{bad, "", "", ""}}, false, 1},
      {"NUL byte", {{std::string("a\0b", 3) + bad, "", "", ""}}, false, 1},
      {"4 KiB name", {{std::string(4096, 'n') + bad, "", "", ""}}, false, 1},
      {"a line repeated word for word",
       {{"rep.txt|{md5}|{size}", "rep.txt", "repeated", "rep.txt"}, {"rep.txt|{md5}|{size}", "", "repeated", ""}},
       false,
       0},
      {"trailing space", {{"extra/trailing.txt |{md5}|{size}", "extra/trailing.txt", "spaced", "extra/trailing.txt"}},
       false,
       0},
      {"CR LF line ends", {{"extra/crlf.txt|{md5}|{size}", "extra/crlf.txt", "crlf", "extra/crlf.txt"}}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshRow(v1, v2);
    // Files a hostile name would reach, and one the package will not replace.
    WriteFile(tmp_ / "persistent/x", "sentinel");
    WriteFile(tmp_ / "x", "sentinel");
    std::string list = ServerList();
    for (auto& l : c.lines) {
      list += "\n" + Fill(l.line, l.bytes);
      if (!l.serve.empty()) WriteFile(ServerFile(l.serve), l.bytes);
    }
    if (c.crlf) {
      std::string crlf;
      for (char ch : list) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      list = crlf;
    }
    WriteFile(ServerFile("files.txt"), list);
    auto before = HashOutside();

    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the update did not end";

    auto after = HashOutside();
    for (auto& [path, md5] : after)
      EXPECT_TRUE(before.count(path) && before[path] == md5) << "written outside the writable folder: " << path;
    for (auto& [path, md5] : before) EXPECT_TRUE(after.count(path)) << "removed outside the writable folder: " << path;
    EXPECT_EQ(log_.Count("server files.txt line"), c.refusals);
    ExpectWritableMatches(ServerList());
    for (auto& l : c.lines) {
      if (l.writtenAs.empty()) continue;
      EXPECT_EQ(ReadFile(fs::path(Writable()) / l.writtenAs), l.bytes) << l.writtenAs;
    }
    // Refused lines are never fetched: every request named a file of the clean list or an accepted one.
    for (auto& h : plan_->Hits()) {
      if (h.fileHeader == "<absent>") continue;
      // (the test server decodes header values, so the decoded path names the file)
      EXPECT_TRUE(fs::exists(serverRoot_ / fs::path(h.path).relative_path())) << "fetched " << h.path;
    }
  }
}

// The package's own list is checked the same way before anything is copied; a bad name fails the
// extraction and stops the update there.
TEST_F(UpdateNetTest, HostilePackageListFailsTheExtraction) {
  auto v1 = Pack("v1", 1001, BaseContent());
  struct PackageLine {
    const char* line;
    const char* entry;   // a real package entry where the name points ("" = none)
    const char* reason;  // why the list is refused
  };
  const PackageLine rows[] = {
      {"../x|0123456789abcdef0123456789abcdef|3", "assets/../x", "dot segment in name"},
      {"a/../../x|0123456789abcdef0123456789abcdef|3", "assets/a/../../x", "dot segment in name"},
      {"./x|0123456789abcdef0123456789abcdef|3", "assets/./x", "dot segment in name"},
      {"/abs/x|0123456789abcdef0123456789abcdef|3", "assets//abs/x", "absolute name"},
      {"ok.txt|0123456789abcdef0123456789abcdef|3x", "assets/ok.txt", "size is not a decimal number"},
      {"only|two", "", "needs name, MD5 and size"},
  };
  for (const auto& row : rows) {
    const char* line = row.line;
    SCOPED_TRACE(line);
    FreshRow(v1, v1);  // the package is replaced below
    WriteFile(tmp_ / "persistent/x", "sentinel");
    engine::ZipWriter zip;
    std::string list = ReadFile(ServerFile("files.txt")) + "\n" + line;
    int lineCount = static_cast<int>(std::count(list.begin(), list.end(), '\n'));
    // Every file of the release, so only the bad line can fail the extraction.
    for (auto& e : fs::recursive_directory_iterator(ServerFile(""))) {
      auto name = e.path().lexically_relative(ServerFile("")).generic_string();
      if (!e.is_regular_file() || name == "files.txt") continue;
      zip.Add("assets/" + name, ReadFile(e.path()), false);
    }
    zip.Add("assets/files.txt", list, false);
    if (*row.entry) zip.Add(row.entry, "bad", false);  // the list's line alone would fetch it
    std::string bytes, why;
    ASSERT_TRUE(zip.Finish(bytes, why)) << why;
    WriteFile(tmp_ / "client.apk", bytes);

    auto& host = Launch();
    ASSERT_TRUE(RunUntil([&] { return !host.stopReason.empty() || host.Ended(); }, 120)) << "the update neither stopped nor ended";
    EXPECT_FALSE(host.Ended());
    EXPECT_TRUE(log_.Contains(std::string("files.txt line ") + std::to_string(lineCount + 1) + ": " + row.reason))
        << row.reason;
    EXPECT_EQ(host.stopReason, "the packaged resources could not be extracted");
    EXPECT_TRUE(log_.Contains("解包失败"));
    EXPECT_NE(std::find(host.events.begin(), host.events.end(), "GAME_UNZIP_FAILED|unzip|unzip_failed"), host.events.end());
    ASSERT_FALSE(host.Texts("UpdateMessage").empty());
    EXPECT_EQ(host.Texts("UpdateMessage").back().rfind("Installing Failed!", 0), 0u);
    EXPECT_EQ(ReadFile(tmp_ / "persistent/x"), "sentinel");
    EXPECT_FALSE(fs::exists(fs::path(Writable()) / "versiontime.txt"));
    EXPECT_EQ(plan_->Count("/ReqAndroidHotfixSuffix"), 0);
  }
}

}  // namespace
}  // namespace update_test
