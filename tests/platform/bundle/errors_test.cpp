// Bad bundle files fail their open with an error line naming the file; damaged assets fail their
// load; the writer refuses unsafe names and bytes that are not of the asset's type.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "BundleTestData.h"
#include "platform/engine/Log.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "platform/engine/bundle/ZipWriter.h"
#include "support/TempDir.h"

using namespace engine;
using namespace bundle_test;

namespace {

// Packs entries directly, without BundleWriter, whose checks would refuse many of the names and
// contents these tests need.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  ZipWriter z;
  for (auto& [name, bytes] : entries) z.Add(name, bytes, true);
  std::string out, error;
  EXPECT_TRUE(z.Finish(out, error)) << error;
  return out;
}

// version is pasted in unquoted, so "2" becomes the JSON number 2, while format is put in quotes.
// assetsJson must already be a complete JSON array.
std::string Header(const std::string& assetsJson, const std::string& version = "1", const std::string& format = "gcbundle") {
  return R"({"format":")" + format + R"(","version":)" + version + R"(,"assets":)" + assetsJson + "}";
}

// assetName must equal the name in the table once its JSON escapes are resolved; otherwise the
// open could fail for lack of data instead of for the name under test.
std::string WithHeader(const std::string& assetsJson, const std::string& assetName = "a.txt") {
  return Zip({{"bundle.json", Header(assetsJson)}, {"assets/" + assetName, "x"}});
}

// make is a function, so the bytes are built while a test runs, where a failed expectation in the
// builders counts against that test. The label also becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct BadFile {
  const char* label;
  std::function<std::string()> make;
  const char* why;  // part of the error line
};

// Each row is meant to break one thing and keep the rest valid. ListedTwice, for example, stores
// data for both spellings, so the repeated name is the one fault left to report.
const BadFile kBadFiles[] = {
    {"Empty", [] { return std::string(); }, "not a bundle archive"},
    {"Garbage", [] { return std::string("this is not an archive at all, just text"); }, "not a bundle archive"},
    {"TruncatedByHalf", [] { auto b = SampleBundleBytes(); return b.substr(0, b.size() / 2); }, "not a bundle archive"},
    {"TruncatedByOneByte", [] { auto b = SampleBundleBytes(); return b.substr(0, b.size() - 1); }, "not a bundle archive"},
    {"LargeTruncated",  // past the size read whole, so read from the file entry by entry
     [] { auto b = LargeBundleBytes(); return b.substr(0, b.size() - 10); }, "not a bundle archive"},
    {"CentralDirectoryDamaged",
     [] {
       auto b = SampleBundleBytes();
       uint32_t cd;
       // A zip without a comment ends in a 22-byte end record, which holds the central directory's
       // offset at byte 16.
       std::memcpy(&cd, b.data() + b.size() - 22 + 16, 4);
       // A central directory entry has 46 fixed bytes before its name. Flipping 0x20 changes the
       // letter's case, so the directory and the entry's local header now spell the name
       // differently.
       b[cd + 46] ^= 0x20;  // first letter of the first entry's name
       return b;
     },
     "damaged archive"},
    {"NoHeader", [] { return Zip({{"assets/a.txt", "x"}}); }, "no bundle.json header"},
    {"HeaderNotJson", [] { return Zip({{"bundle.json", "{nope"}}); }, "header is not a JSON object"},
    {"OtherFormat", [] { return Zip({{"bundle.json", Header("[]", "1", "other")}}); }, "does not name the format"},
    {"FormatNotText", [] { return Zip({{"bundle.json", R"({"format":7,"version":1,"assets":[]})"}}); }, "does not name the format"},
    {"NewerVersion", [] { return Zip({{"bundle.json", Header("[]", "2")}}); }, "unsupported format version 2"},
    {"NoVersion", [] { return Zip({{"bundle.json", R"({"format":"gcbundle","assets":[]})"}}); }, "no format version"},
    {"AssetWithoutData", [] { return Zip({{"bundle.json", Header(R"([{"name":"b.txt","type":"text"}])")}}); }, "has no data"},
    {"DotDotName", [] { return WithHeader(R"([{"name":"../evil","type":"text"}])", "../evil"); }, "refused"},
    {"AbsoluteName", [] { return WithHeader(R"([{"name":"/etc/passwd","type":"text"}])", "/etc/passwd"); }, "refused"},
    {"BackslashName", [] { return WithHeader(R"([{"name":"a\\b","type":"text"}])", "a\\b"); }, "refused"},
    {"UnknownType", [] { return WithHeader(R"([{"name":"a.txt","type":"movie"}])"); }, "unknown type \"movie\""},
    {"ListedTwice",
     [] {
       return Zip({{"bundle.json", Header(R"([{"name":"a.txt","type":"text"},{"name":"A.TXT","type":"text"}])")},
                   {"assets/a.txt", "x"},
                   {"assets/A.TXT", "y"}});
     },
     "listed twice"},
};

// googletest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.label; }

class BadFileTest : public ::testing::TestWithParam<BadFile> {
 protected:
  testing_support::TempDir tmp_;
  LogCapture log_;
};

TEST_P(BadFileTest, OpenFailsWithAnErrorNamingTheFile) {
  // The file gets a nested path, and the error line must contain that full path as well as the
  // reason.
  std::string path = testing_support::WriteFile(tmp_ / "ui/broken", GetParam().make());
  EXPECT_FALSE(AssetBundle::LoadFromFile(path));
  // Exactly one error per failed open: a second line for the same fault would fail here. It must
  // also be the last line logged, since the text is taken from back().
  ASSERT_EQ(log_.CountLevel(LogLevel::Error), 1);
  auto line = log_.Lines().back().text;
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().why), std::string::npos) << line;

  // Without the reset the error from the file open would be counted again below.
  log_.Clear();
  // The same bytes opened from memory have no path, so the error must carry the name given by the
  // caller. The reason is not compared on this route.
  EXPECT_FALSE(AssetBundle::LoadFromMemory(GetParam().make(), "lua/lua_ui"));
  ASSERT_EQ(log_.CountLevel(LogLevel::Error), 1);
  EXPECT_NE(log_.Lines().back().text.find("lua/lua_ui"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BundleOpenTest, MissingFileFailsWithItsPath) {
  LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile("/nonexistent/folder/ui/login"));
  // The tail of the line is the system's text for a file that does not exist.
  EXPECT_TRUE(log.Contains("AssetBundle: cannot open /nonexistent/folder/ui/login: No such file or directory"));
}

// Offset of the data of a zip entry, from its local header.
size_t DataOffset(const std::string& zip, const std::string& entry) {
  size_t name = zip.find(entry);
  EXPECT_NE(name, std::string::npos);
  // A local header has 30 fixed bytes before the name, with the name and extra field lengths at 26
  // and 28. A 14-letter name and no extra field put the data at header + 44.
  size_t header = name - 30;
  uint16_t nameLen, extraLen;
  std::memcpy(&nameLen, zip.data() + header + 26, 2);
  std::memcpy(&extraLen, zip.data() + header + 28, 2);
  return header + 30 + nameLen + extraLen;
}

TEST(DamagedAssetTest, DamagedDataFailsThatLoadOnly) {
  BundleWriter w;
  std::string big;
  // Long, repetitive text, so that the writer has something worth deflating and the damage below
  // lands in a compressed stream.
  for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(w.Add("big.txt", AssetType::TextAsset, big));
  ASSERT_TRUE(w.Add("hero.png", AssetType::Texture2D, MakePng(8, 8, 1)));
  ASSERT_TRUE(w.Add("ok.txt", AssetType::TextAsset, "fine"));
  auto bytes = *w.Build();
  bytes[DataOffset(bytes, "assets/big.txt") + 20] ^= 0x55;  // deflated
  // Byte 40 of the PNG is the last letter of its IDAT type: 8 bytes of signature, 25 of IHDR and 4
  // of length come before it.
  bytes[DataOffset(bytes, "assets/hero.png") + 40] ^= 0x55;  // stored
  LogCapture log;
  auto b = AssetBundle::LoadFromMemory(bytes, "ui/damaged");
  // The open must succeed in spite of the damage, which is found when an asset's data is read.
  ASSERT_TRUE(b);
  for (const char* name : {"big.txt", "hero.png"}) {
    log.Clear();
    EXPECT_FALSE(b->LoadAsset(name)) << name;
    EXPECT_EQ(log.Count("AssetBundle ui/damaged: asset \"" + std::string(name) + "\" is damaged"), 1) << name;
  }
  // Damage to two assets leaves their neighbour loadable.
  EXPECT_EQ(b->LoadAsset<TextAsset>("ok.txt")->text(), "fine");
}

// One asset "x" whose archive entry is sound but whose content does not suit the type it is listed
// under.
struct BadContent {
  const char* label;
  const char* type;
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> extra;  // more assets: name, "type:bytes"
  const char* why;
};

TEST(DamagedAssetTest, ContentThatIsNotOfItsTypeFailsItsLoad) {
  // Every message fragment is tied to one type's decoder. In atlasOutside the sprite spans x = 4
  // to 12 in a texture 8 wide; in atlas the texture is not in the bundle at all.
  const BadContent cases[] = {
      {"texture", "texture", "not a png", {}, "not a PNG image"},
      {"audio", "audio", "RIFF....WAVE", {}, "WAV"},
      {"prefab", "prefab", "[1,2]", {}, "prefab is not a JSON object"},
      {"material", "material", R"({"color":1})", {}, "\"shader\""},
      {"atlas", "spriteatlas", R"({"texture":"gone.png","sprites":[]})", {}, "is not a texture of this bundle"},
      {"atlasOutside", "spriteatlas",
       R"({"texture":"t.png","sprites":[{"name":"s","x":4,"y":0,"width":8,"height":8}]})",
       {{"t.png", "texture"}},
       "lies outside its texture"},
      {"manifest", "manifest", R"({"bundles":[{"name":"../up","hash":"00000000000000000000000000000000"}]})", {},
       "invalid bundle name"},
  };
  for (auto& c : cases) {
    // The array stays open here because extra assets may be appended; the closing bracket is added
    // when the header is built.
    std::string table = std::string(R"([{"name":"x","type":")") + c.type + "\"}";
    std::vector<std::pair<std::string, std::string>> entries;
    // The second string goes into the table as the asset's type, and the data stored for it is an
    // 8 x 8 PNG.
    for (auto& [name, type] : c.extra) {
      table += R"(,{"name":")" + name + R"(","type":")" + type + "\"}";
      entries.push_back({"assets/" + name, MakePng(8, 8, 0)});
    }
    entries.push_back({"assets/x", c.bytes});
    // The header is made last, when the table is complete, but goes in front of the asset entries.
    entries.insert(entries.begin(), {"bundle.json", Header(table + "]")});
    LogCapture log;
    auto b = AssetBundle::LoadFromMemory(Zip(entries), "content");
    // Opening does not judge content, so a wrong type shows up at LoadAsset, with a single error.
    ASSERT_TRUE(b) << c.label;
    EXPECT_FALSE(b->LoadAsset("x")) << c.label;
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << c.label;
    EXPECT_NE(log.Lines().back().text.find(c.why), std::string::npos) << c.label << ": " << log.Lines().back().text;
  }
}

TEST(BundleWriterRefusalTest, UnsafeNamesAreRefused) {
  // Covers empty names, dot segments, absolute and drive paths, backslashes, empty segments,
  // control characters and a lone 0xe9 byte, which is not valid UTF-8.
  for (std::string name : std::vector<std::string>{"", "../x", "a/../b", "/abs", "C:/x", "a\\b", "a//b", "a/", "./a", "a\x01z", "caf\xe9"}) {
    // A fresh writer per name, so error() can come from no other name.
    BundleWriter w;
    EXPECT_FALSE(w.Add(name, AssetType::TextAsset, "x")) << name;
    EXPECT_NE(w.error().find("refused"), std::string::npos) << w.error();
  }
  BundleWriter ok;
  // Dots inside a name and forward slashes between folders remain allowed.
  EXPECT_TRUE(ok.Add("sub/folder/name.with.dots.txt", AssetType::TextAsset, "x"));
}

TEST(BundleWriterRefusalTest, BytesMustFitTheirType) {
  // The PNG cut to 40 bytes keeps its signature and header but ends inside the type of its
  // image-data chunk. Sprite and Object are refused here as stored types; sprites are obtained
  // from textures and atlases at load.
  const std::pair<AssetType, std::string> cases[] = {
      {AssetType::Texture2D, "not a png"},
      {AssetType::Texture2D, MakePng(4, 4, 0).substr(0, 40)},
      {AssetType::AudioClip, "RIFF"},
      {AssetType::Prefab, "[]"},
      {AssetType::Prefab, "{oops"},
      {AssetType::Material, R"({"shader":3})"},
      {AssetType::SpriteAtlas, R"({"texture":"../t.png","sprites":[]})"},
      {AssetType::Manifest, R"({"bundles":[{"name":"a","hash":"xyz"}]})"},
      {AssetType::Sprite, "x"},
      {AssetType::Object, "x"},
  };
  for (auto& [type, bytes] : cases) {
    BundleWriter w;
    EXPECT_FALSE(w.Add("x", type, bytes)) << AssetTypeName(type) << " " << bytes.substr(0, 20);
    EXPECT_NE(w.error().find("asset \"x\""), std::string::npos) << w.error();
  }
}

TEST(BundleWriterRefusalTest, NamesRepeatedInAnyCaseAreRefused) {
  BundleWriter w;
  ASSERT_TRUE(w.Add("Icon.png", AssetType::Texture2D, MakePng(2, 2, 0)));
  // Names are looked up without regard to case, so these two would be the same asset.
  EXPECT_FALSE(w.Add("icon.PNG", AssetType::Texture2D, MakePng(2, 2, 0)));
  EXPECT_NE(w.error().find("twice"), std::string::npos);
}

TEST(BundleWriterRefusalTest, AtlasMustCutItsOwnTexture) {
  BundleWriter missing;
  // Add accepts the atlas although its texture is absent, which lets assets be added in any order;
  // the reference is checked in Build.
  ASSERT_TRUE(missing.Add("a.atlas.json", AssetType::SpriteAtlas, R"({"texture":"t.png","sprites":[]})"));
  EXPECT_FALSE(missing.Build());
  EXPECT_NE(missing.error().find("\"t.png\" is not in the bundle"), std::string::npos) << missing.error();

  BundleWriter outside;
  ASSERT_TRUE(outside.Add("t.png", AssetType::Texture2D, MakePng(8, 8, 0)));
  ASSERT_TRUE(outside.Add("a.atlas.json", AssetType::SpriteAtlas,
                          R"({"texture":"t.png","sprites":[{"name":"s","x":0,"y":1,"width":8,"height":8}]})"));
  // The sprite covers y = 1 to 9 in a texture 8 high, one row too many.
  EXPECT_FALSE(outside.Build());
  EXPECT_NE(outside.error().find("outside"), std::string::npos) << outside.error();
}

}  // namespace
