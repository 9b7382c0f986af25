// An update stopped part way leaves the writable folder and its index in a state the next launch
// must resume from. The index on disk can be worse than the updater left it: a last line cut
// short, lines given twice, a line for a file that is gone, a file whose bytes changed after it
// was listed. Whatever the index claims, the resumed update ends with every file of the server's
// list in place with its listed MD5, and a second launch fetches nothing.
#include <functional>

#include "UpdateFixture.h"
#include "platform/engine/bundle/Md5.h"
#include "support/TempDir.h"
#include "update/pipeline/FileList.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace pl = AppFramework::pipeline;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The index as the updater writes it: one "name|MD5" line per record, in order.
struct Index {
  std::vector<std::pair<std::string, std::string>> lines;
  std::string Text() const { return pl::FormatIndex(lines); }
  std::string& Md5Of(const std::string& name) {
    for (auto& [n, md5] : lines)
      if (n == name) return md5;
    lines.emplace_back(name, "");
    return lines.back().second;
  }
};

// What an update stopped after three files leaves: the release's files, three of them (two
// changed, one new) already the server's version and listed with the server's MD5.
const char* const kDone[] = {"ui/panel03", "lua/main.lua", "ui/panel20"};
// A file that both releases share.
const char* const kShared = "ui/panel05";

struct Damage {
  std::string indexText;  // what the index file holds; empty: the index as built
  std::function<void(const fs::path& writable)> files;  // changes to the files themselves
};

struct ResumeCase {
  const char* what;
  std::function<Damage(Index& index, const std::map<std::string, std::string>& v1Md5,
                       const std::map<std::string, std::string>& v2Md5)>
      damage;
  std::vector<std::string> keep;  // done and untouched: the resumed update must not fetch them
};

class ResumeTest : public UpdateNetTest {
 protected:
  void RunCases(const std::vector<ResumeCase>& cases);
};

// Cuts the index text `cut` bytes before its end.
std::string CutEnd(const std::string& text, size_t cut) { return text.substr(0, text.size() - cut); }

TEST_F(ResumeTest, DamagedIndexesResumeToTheServersList) {
  const std::string last = kDone[2];  // the index's last line
  RunCases({
      {"the index as the updater left it", [](Index&, auto&, auto&) { return Damage{}; },
       {kDone[0], kDone[1], kDone[2]}},
      // A torn last line: cut inside the MD5, right after the "|", inside the name, one digit short.
      {"last line cut inside its MD5",
       [](Index& i, auto&, auto&) { return Damage{CutEnd(i.Text(), 16), {}}; }, {kDone[0], kDone[1]}},
      {"last line cut one digit short",
       [](Index& i, auto&, auto&) { return Damage{CutEnd(i.Text(), 1), {}}; }, {kDone[0], kDone[1]}},
      {"last line cut right after its bar",
       [](Index& i, auto&, auto&) { return Damage{CutEnd(i.Text(), 32), {}}; }, {kDone[0], kDone[1]}},
      {"last line cut inside its name",
       [last](Index& i, auto&, auto&) { return Damage{CutEnd(i.Text(), 33 + last.size() / 2), {}}; },
       {kDone[0], kDone[1]}},
      {"everything after the first line lost",
       [](Index& i, auto&, auto&) {
         const std::string text = i.Text();
         return Damage{text.substr(0, text.find('\n')), {}};
       },
       {}},
      {"last line cut and its file half written",
       [last](Index& i, auto&, auto&) {
         return Damage{CutEnd(i.Text(), 10), [last](const fs::path& w) {
                         std::string bytes = ReadFile(w / last);
                         WriteFile(w / last, bytes.substr(0, bytes.size() / 2));
                       }};
       },
       {kDone[0], kDone[1]}},
      // Lines given twice.
      {"a done line given twice, word for word",
       [](Index& i, auto&, auto& v2) {
         i.lines.emplace_back(kDone[0], v2.at(kDone[0]));
         return Damage{};
       },
       {kDone[0], kDone[1], kDone[2]}},
      {"a changed file listed with the old MD5, then again with the new one, its bytes the old ones",
       [](Index& i, auto& v1, auto& v2) {
         const std::string name = "ui/panel07";
         i.Md5Of(name) = v1.at(name);
         i.lines.emplace_back(name, v2.at(name));
         return Damage{};
       },
       {kDone[0], kDone[1], kDone[2]}},
      {"a done file listed with the new MD5, then again with the old one",
       [](Index& i, auto& v1, auto&) {
         i.lines.emplace_back(kDone[0], v1.at(kDone[0]));
         return Damage{};
       },
       {kDone[1], kDone[2]}},
      {"a done line given again, the repeat cut inside its MD5",
       [](Index& i, auto&, auto& v2) {
         return Damage{i.Text() + "\n" + kDone[0] + "|" + v2.at(kDone[0]).substr(0, 10), {}};
       },
       {kDone[0], kDone[1], kDone[2]}},
      {"the whole index given twice", [](Index& i, auto&, auto&) { return Damage{i.Text() + "\n" + i.Text(), {}}; },
       {kDone[0], kDone[1], kDone[2]}},
      // Lines for files that are gone.
      {"a done file deleted",
       [](Index&, auto&, auto&) { return Damage{"", [](const fs::path& w) { fs::remove(w / kDone[1]); }}; },
       {kDone[0], kDone[2]}},
      {"a shared file deleted (listed with the MD5 both releases give it)",
       [](Index&, auto&, auto&) { return Damage{"", [](const fs::path& w) { fs::remove(w / kShared); }}; },
       {kDone[0], kDone[1], kDone[2]}},
      {"a line for a file no release has, not on disk",
       [](Index& i, auto& v1, auto&) {
         i.lines.emplace_back("ui/ghost", v1.at(kShared));
         return Damage{};
       },
       {kDone[0], kDone[1], kDone[2]}},
      {"a folder of listed files deleted, done ones among them",
       [](Index&, auto&, auto&) { return Damage{"", [](const fs::path& w) { fs::remove_all(w / "ui"); }}; },
       {kDone[1]}},
      // Files whose bytes changed after they were listed.
      {"a done file put back to the old release's bytes",
       [](Index&, auto&, auto&) {
         return Damage{"", [](const fs::path& w) { WriteFile(w / kDone[1], "function Main() print('v1') end\n"); }};
       },
       {kDone[0], kDone[2]}},
      {"a done file swapped with another listed file",
       [](Index&, auto&, auto&) {
         return Damage{"", [](const fs::path& w) {
                         std::string a = ReadFile(w / kDone[0]), b = ReadFile(w / kShared);
                         WriteFile(w / kDone[0], b);
                         WriteFile(w / kShared, a);
                       }};
       },
       {kDone[1], kDone[2]}},
      {"a done file cut short",
       [](Index&, auto&, auto&) {
         return Damage{"", [](const fs::path& w) {
                         std::string bytes = ReadFile(w / kDone[0]);
                         WriteFile(w / kDone[0], bytes.substr(0, bytes.size() - 1));
                       }};
       },
       {kDone[1], kDone[2]}},
      {"a done file with one byte changed, its size the same",
       [](Index&, auto&, auto&) {
         return Damage{"", [](const fs::path& w) {
                         std::string bytes = ReadFile(w / kDone[0]);
                         bytes[bytes.size() / 2] ^= 0x20;
                         WriteFile(w / kDone[0], bytes);
                       }};
       },
       {kDone[1], kDone[2]}},
      {"a shared file emptied",
       [](Index&, auto&, auto&) { return Damage{"", [](const fs::path& w) { WriteFile(w / kShared, ""); }}; },
       {kDone[0], kDone[1], kDone[2]}},
      {"a shared script's last byte changed",
       [](Index&, auto&, auto&) {
         return Damage{"", [](const fs::path& w) {
                         std::string bytes = ReadFile(w / "lua/game/logic.lua");
                         bytes.back() = '!';
                         WriteFile(w / "lua/game/logic.lua", bytes);
                       }};
       },
       {kDone[0], kDone[1], kDone[2]}},
  });
}

void ResumeTest::RunCases(const std::vector<ResumeCase>& cases) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  const auto v1Md5 = Md5ByName(PackageList(v1));
  const auto v2Md5 = Md5ByName(PackageList(v2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The package copied, the server not newer: the writable folder holds v1 and its list.
    FreshRow(v1, v1);
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the first launch did not end";
    ASSERT_EQ(ReadFile(fs::path(Writable()) / "versiontime.txt"), "1001");

    // An update to v2 stopped after three files: those are in place and listed with v2's MD5.
    Publish(v2);
    const fs::path writable = Writable();
    Index index;
    for (auto& [name, md5] : Md5ByName(ReadFile(writable / "files.txt"))) index.lines.emplace_back(name, md5);
    for (const char* name : kDone) {
      fs::create_directories((writable / name).parent_path());
      fs::copy_file(ServerFile(name), writable / name, fs::copy_options::overwrite_existing);
      index.Md5Of(name) = v2Md5.at(name);
    }
    Damage damage = c.damage(index, v1Md5, v2Md5);
    WriteFile(writable / "files.txt", damage.indexText.empty() ? index.Text() : damage.indexText);
    if (damage.files) damage.files(writable);

    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the resumed update did not end";
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(ReadFile(writable / "files.txt"), ServerList());
    EXPECT_EQ(ReadFile(writable / "versiontime.txt"), "1002");
    for (auto& name : c.keep) EXPECT_EQ(plan_->Count(ServerPath(name)), 0) << "fetched again: " << name;

    // A second launch against the same server fetches nothing and changes nothing.
    auto before = HashTree();
    RestartEngine();
    plan_->ClearHits();
    Launch();
    ASSERT_TRUE(RunUntilEnd()) << "the second launch did not end";
    EXPECT_EQ(plan_->Count(ServerPath("files.txt")), 0);
    for (auto& [name, md5] : v2Md5) EXPECT_EQ(plan_->Count(ServerPath(name)), 0) << "fetched on the second launch: " << name;
    EXPECT_EQ(HashTree(), before);
  }
}

}  // namespace
}  // namespace update_test
