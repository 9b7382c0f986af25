// Enumeration descriptions, text and XML files, folder copies, clearing and listing.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/CommonUtils.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Common::CommonUtils;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Checks CommonUtils in three areas: descriptions registered for enum values, reading and writing
// text and XML files, and copying, clearing and listing folders. Quality and Twice are registered
// with EnumDescriptions when the program starts, before a test runs, and lookups then go by value,
// falling back from description to name to number. The folder tests build a small tree under a
// TempDir, call an operation and compare what is left, mostly through Tree or ReadFile. They also
// pin down how missing or blocked paths are answered: some calls do nothing, others throw.
enum class Quality { Low = 1, High = 2, Extra = 3, Hidden = 7 };
// A and B are the same value, so nothing that looks up by value can tell them apart.
enum class Twice { A = 1, B = 1 };
enum class Never { X };

// Extra has no description and Hidden is not listed, which gives the lookups below both of their
// fallbacks.
const bool kQuality = Common::EnumDescriptions::Register<Quality>(
    {{Quality::Low, "Low", "低画质"}, {Quality::High, "High", "高画质"}, {Quality::Extra, "Extra"}});
const bool kTwice = Common::EnumDescriptions::Register<Twice>({{Twice::A, "A", "first"}, {Twice::B, "B", "second"}});

std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    auto rel = fs::relative(e.path(), root).string();
    // Empty folders are listed too, so a copy that dropped them would not match.
    out.push_back(e.is_directory() ? rel + "/" : rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(CommonUtils, Descriptions) {
  ASSERT_TRUE(kQuality && kTwice);
  EXPECT_EQ(CommonUtils::GetDescription(Quality::Low), "低画质");
  EXPECT_EQ(CommonUtils::GetDescription(Quality::Extra), "Extra");           // no description: the name
  EXPECT_EQ(CommonUtils::GetDescription(Quality::Hidden), "7");              // no name: the number
  // The enum's underlying type is int, so a value without an enumerator is still valid and prints
  // as its signed number.
  EXPECT_EQ(CommonUtils::GetDescription(static_cast<Quality>(-4)), "-4");
  EXPECT_EQ(CommonUtils::GetDescription(Never::X), "0");                     // never registered
}

TEST(CommonUtils, ItemsNeedADescriptionForEveryValue) {
  EXPECT_THROW(CommonUtils::GetItems<Quality>(), std::invalid_argument);  // Extra has none
  EXPECT_THROW(CommonUtils::GetItems<Twice>(), std::invalid_argument);    // two names, one value
  EXPECT_THROW(CommonUtils::GetItems<Never>(), std::invalid_argument);
  enum class Side { Right = 5, Left = -2 };
  // Registration also works in the middle of a run, for an enum local to a function; it has to
  // come before GetItems, which throws for an enum it does not know.
  Common::EnumDescriptions::Register<Side>({{Side::Right, "Right", "右"}, {Side::Left, "Left", "左"}});
  const auto items = CommonUtils::GetItems<Side>();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.begin()->first, -2);  // sorted by value, not by declaration
  EXPECT_EQ(items.at(-2), "左");
  EXPECT_EQ(items.at(5), "右");
}

TEST(CommonUtils, TextFiles) {
  TempDir tmp;
  WriteFile(tmp / "bom.txt", "\xEF\xBB\xBF" "第一行\r\nsecond");
  // The leading mark is dropped while the CRLF stays as it was.
  EXPECT_EQ(CommonUtils::ReadTxt((tmp / "bom.txt").string()), "第一行\r\nsecond");
  WriteFile(tmp / "plain.txt", "x\xEF\xBB\xBF");
  EXPECT_EQ(CommonUtils::ReadTxt((tmp / "plain.txt").string()), "x\xEF\xBB\xBF");  // only a leading mark

  const std::string path = (tmp / "out.txt").string();
  // The old 100 bytes are far more than the six written next, so a file not truncated would show
  // its tail.
  WriteFile(path, std::string(100, 'o'));
  CommonUtils::SaveTxt(path, "短い");
  EXPECT_EQ(ReadFile(path), "短い");  // truncated, no byte-order mark
  EXPECT_THROW(CommonUtils::ReadTxt((tmp / "none.txt").string()), std::runtime_error);
  // SaveTxt does not make missing folders, unlike SaveXml below.
  EXPECT_THROW(CommonUtils::SaveTxt((tmp / "no/such/folder.txt").string(), "x"), std::runtime_error);
}

TEST(CommonUtils, SaveXmlIndentsWithTabsAndMakesTheFolder) {
  TempDir tmp;
  tinyxml2::XMLDocument doc;
  doc.Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><item name=\"中\"><leaf/></item></root>");
  ASSERT_FALSE(doc.Error());
  const std::string path = (tmp / "a/b/out.xml").string();
  CommonUtils::SaveXml(path, doc);
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t<item name=\"中\">\n\t\t<leaf/>\n\t</item>\n</root>\n");
  WriteFile(tmp / "file", "x");
  // A regular file stands where the folder would have to be made.
  EXPECT_THROW(CommonUtils::SaveXml((tmp / "file/out.xml").string(), doc), std::exception);
}

TEST(CommonUtils, CreateAndDelete) {
  TempDir tmp;
  CommonUtils::CreateDirectory((tmp / "a/b/c").string());
  CommonUtils::CreateDirectory((tmp / "a/b/c").string());  // already there
  EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
  WriteFile(tmp / "a/b/c/f.txt", "f");

  CommonUtils::DeleteFileOrDirectory((tmp / "nothing/here").string());  // names nothing
  CommonUtils::DeleteFileOrDirectory((tmp / "a/b/c/f.txt").string());
  EXPECT_FALSE(fs::exists(tmp / "a/b/c/f.txt"));
  WriteFile(tmp / "a/b/c/g.txt", "g");
  CommonUtils::DeleteFileOrDirectory((tmp / "a").string());
  EXPECT_FALSE(fs::exists(tmp / "a"));

  // A link is removed, not what it points to.
  WriteFile(tmp / "keep/k.txt", "k");
  fs::create_directory_symlink(tmp / "keep", tmp / "link");
  CommonUtils::DeleteFileOrDirectory((tmp / "link").string());
  // symlink_status asks about the link itself; plain exists would follow it and could not see a
  // link left dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "link")));
  EXPECT_EQ(ReadFile(tmp / "keep/k.txt"), "k");

  WriteFile(tmp / "blocker", "x");
  EXPECT_THROW(CommonUtils::CreateDirectory((tmp / "blocker/sub").string()), fs::filesystem_error);
}

TEST(CommonUtils, CopyDirectoryCopiesTheTree) {
  TempDir tmp;
  WriteFile(tmp / "src/a.txt", "a");
  WriteFile(tmp / "src/sub/b.txt", "b");
  WriteFile(tmp / "src/sub/deeper/c.txt", "c");
  fs::create_directories(tmp / "src/empty");
  CommonUtils::CopyDirectory((tmp / "src").string(), (tmp / "dst/x").string());
  EXPECT_EQ(Tree(tmp / "dst/x"), Tree(tmp / "src"));
  EXPECT_EQ(ReadFile(tmp / "dst/x/sub/deeper/c.txt"), "c");
}

TEST(CommonUtils, CopyDirectoryOntoAnExistingFileFails) {
  TempDir tmp;
  WriteFile(tmp / "src/a.txt", "new");
  WriteFile(tmp / "src/sub/b.txt", "new");
  // existing is placed before the copy; when it is empty, the destination itself is made a regular
  // file instead.
  struct Case {
    const char* label;
    std::string existing;  // below dst
    std::string destination;
  } cases[] = {{"same file name", "a.txt", "dst"},
               {"same name deeper", "sub/b.txt", "dst"},
               {"destination is a file", "", "dst/file"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(tmp / "dst");
    WriteFile(c.existing.empty() ? tmp / "dst/file" : tmp / "dst" / c.existing, "old");
    EXPECT_THROW(CommonUtils::CopyDirectory((tmp / "src").string(), (tmp / c.destination).string()),
                 fs::filesystem_error);
    if (!c.existing.empty()) {
      EXPECT_EQ(ReadFile(tmp / "dst" / c.existing), "old");
    }
  }
}

TEST(CommonUtils, CopyDirectoryWithIgnores) {
  TempDir tmp;
  WriteFile(tmp / "src/keep.txt", "k");
  WriteFile(tmp / "src/skip.meta", "m");
  WriteFile(tmp / "src/cache/x.txt", "x");
  WriteFile(tmp / "src/sub/inner.meta", "copied: the test is only for the top level");
  // The patterns are matched against more than the bare name: "/cache" holds a separator and still
  // drops the folder cache.
  CommonUtils::CopyDirectory((tmp / "src").string(), (tmp / "dst").string(), {".meta", "/cache"});
  EXPECT_EQ(Tree(tmp / "dst"), (std::vector<std::string>{"keep.txt", "sub/", "sub/inner.meta"}));

  // With an ignore list, even an empty one, a missing source is passed over and no destination is
  // made; the two-argument form throws.
  CommonUtils::CopyDirectory((tmp / "missing").string(), (tmp / "dst2").string(), {});
  EXPECT_FALSE(fs::exists(tmp / "dst2"));
  EXPECT_THROW(CommonUtils::CopyDirectory((tmp / "missing").string(), (tmp / "dst3").string()),
               fs::filesystem_error);
}

TEST(CommonUtils, CopyInnerDirectoryTakesOnlyTopFiles) {
  TempDir tmp;
  WriteFile(tmp / "src/a.txt", "a");
  WriteFile(tmp / "src/sub/b.txt", "b");
  WriteFile(tmp / "dst/old.txt", "old");
  // The destination is emptied first, so old.txt goes, and sub is left out along with its content.
  CommonUtils::CopyInnerDirectory((tmp / "src").string(), (tmp / "dst").string());
  EXPECT_EQ(Tree(tmp / "dst"), std::vector<std::string>{"a.txt"});
}

TEST(CommonUtils, ClearDirectoryStopsAtANonEmptyFolder) {
  TempDir tmp;
  WriteFile(tmp / "d/1.txt", "1");
  fs::create_directories(tmp / "d/2-empty");
  WriteFile(tmp / "d/3-full/x.txt", "x");
  WriteFile(tmp / "d/4.txt", "4");
  // Entries go in name order: 1.txt and the empty folder are removed, 3-full stops the run, and
  // 4.txt is never reached.
  EXPECT_THROW(CommonUtils::ClearDirectory((tmp / "d").string()), std::runtime_error);
  EXPECT_EQ(Tree(tmp / "d"), (std::vector<std::string>{"3-full/", "3-full/x.txt", "4.txt"}));

  fs::remove_all(tmp / "d/3-full");
  CommonUtils::ClearDirectory((tmp / "d").string());
  // Only the content goes; is_empty would throw if the folder itself had been removed.
  EXPECT_TRUE(fs::is_empty(tmp / "d"));
  CommonUtils::ClearDirectory((tmp / "missing").string());  // nothing there: nothing to do
}

TEST(CommonUtils, ChildFolders) {
  TempDir tmp;
  fs::create_directories(tmp / "root/b");
  fs::create_directories(tmp / "root/a/deep");
  WriteFile(tmp / "root/file.txt", "f");
  const std::string root = (tmp / "root").string();
  // Only direct subfolders count, as full paths in name order: b was made first but a comes first,
  // and deep and file.txt are left out.
  EXPECT_EQ(CommonUtils::GetChildFolders(root),
            (std::vector<std::string>{(tmp / "root/a").string(), (tmp / "root/b").string()}));
  auto infos = CommonUtils::GetChildFolderInfos(root);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[1].path().filename(), "b");
  EXPECT_TRUE(infos[1].is_directory());
  EXPECT_THROW(CommonUtils::GetChildFolders((tmp / "missing").string()), fs::filesystem_error);
  EXPECT_THROW(CommonUtils::GetChildFolderInfos((tmp / "missing").string()), fs::filesystem_error);
}
