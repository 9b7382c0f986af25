// The real packer: a content folder in, a package archive and a resource-server tree out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "BundleTestData.h"
#include "PackSupport.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/Md5.h"
#include "script_host/MD5Tools.h"
#include "support/TempDir.h"

using namespace engine;
using namespace pack_test;
namespace fs = std::filesystem;

namespace {

// Splits at newlines. A final newline adds no empty last entry, and a carriage return would stay
// in its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line, '\n');) out.push_back(line);
  return out;
}

// Packs the sample content with one Lua mode and keeps what came out.
class PackRoundTripTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A fatal failure here also keeps googletest from running the test body, so the tests can count
  // on the packer having exited with 0.
  void SetUp() override {
    MakeContent(tmp_ / "content", GetParam());
    auto r = RunPack({(tmp_ / "content").string(), (tmp_ / "out").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The path follows the sample's content.json: resVersion 12 becomes v12, and below it comes
    // the folder r7.
    server_ = ReadTree(tmp_ / "out/server/android/v12/r7");
    package_ = ReadZip(tmp_ / "out/package.zip");
  }
  // Loads a bundle from the bytes already read into server_. The count is checked first because
  // operator[] adds an empty entry for a missing name.
  Ptr<AssetBundle> Open(const std::string& name) {
    EXPECT_TRUE(server_.count(name)) << name;
    return AssetBundle::LoadFromMemory(server_[name], name);
  }
  testing_support::TempDir tmp_;
  // Keys in server_ are relative to the r7 folder, while those in package_ are full entry names
  // that start with assets/.
  std::map<std::string, std::string> server_, package_;
};

TEST_P(PackRoundTripTest, PackageHoldsTheServerFilesUnderAssets) {
  // Without this check an empty tree and an empty archive would match, and the comparison below
  // would prove nothing.
  ASSERT_FALSE(server_.empty());
  std::map<std::string, std::string> expected;
  for (auto& [name, bytes] : server_) expected["assets/" + name] = bytes;
  EXPECT_EQ(package_, expected);
  // This file lies above the version folder, outside the tree in server_, so it is read from disk.
  // Its text joins the names of the two folders to open below it.
  EXPECT_EQ(testing_support::ReadFile(tmp_ / "out/server/android/serverresourcedir.txt"), "v12:r7");
  EXPECT_EQ(server_["versiontime.txt"], "1001");
}

TEST_P(PackRoundTripTest, FileListNamesEveryFileWithItsMd5AndSize) {
  const std::string& list = server_["files.txt"];
  ASSERT_FALSE(list.empty());
  // Lines would hide a final newline, so its absence has to be checked on the raw text.
  EXPECT_NE(list.back(), '\n');
  std::vector<std::string> names;
  for (auto& line : Lines(list)) {
    auto a = line.find('|'), b = line.rfind('|');
    // A line has the form name|md5|size, cut at its first and last bar. With one bar, or none,
    // find and rfind return the same position, so this stops both cases before the substr calls.
    ASSERT_NE(a, b) << line;
    std::string name = line.substr(0, a);
    names.push_back(name);
    // This must come before server_ is indexed: operator[] would insert an unknown name, and the
    // loop that collects files below would then find it too.
    ASSERT_TRUE(server_.count(name)) << name;
    EXPECT_EQ(line.substr(a + 1, b - a - 1), Md5Hex(server_[name])) << name;
    EXPECT_EQ(line.substr(b + 1), std::to_string(server_[name].size())) << name;
  }
  // The expected names come from the tree itself, less the two files that the list leaves out. A
  // std::map walks its keys in byte order, upper case first, so StreamingAssets has to come before
  // common.
  std::vector<std::string> files;
  for (auto& [name, bytes] : server_)
    if (name != "files.txt" && name != "versiontime.txt") files.push_back(name);
  EXPECT_EQ(names, files);  // sorted, every file once
}

TEST_P(PackRoundTripTest, ManifestListsBundlesWithHashesAndDependencies) {
  auto bundle = Open("StreamingAssets");
  ASSERT_TRUE(bundle);
  auto m = bundle->LoadAsset<BundleManifest>(kManifestAssetName);
  ASSERT_TRUE(m);
  // The content folder spells the name SpriteAtlas/Icons, in deps.json as well, but the manifest
  // must give it in lower case. The expected list is the same for all three Lua modes, so Lua
  // bundles must not appear in it.
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"common", "spriteatlas/icons", "ui/sample"}));
  for (auto& name : m->GetAllAssetBundles()) EXPECT_EQ(m->GetAssetBundleHash(name), Md5Hex(server_[name])) << name;
  EXPECT_EQ(m->GetDirectDependencies("ui/sample"), (std::vector<std::string>{"common", "spriteatlas/icons"}));
  // ui/sample reaches common twice, directly and through the icons bundle, yet it must be listed
  // once.
  EXPECT_EQ(m->GetAllDependencies("ui/sample"), (std::vector<std::string>{"common", "spriteatlas/icons"}));
  EXPECT_EQ(m->GetAllDependencies("spriteatlas/icons"), std::vector<std::string>{"common"});
}

TEST_P(PackRoundTripTest, EveryAssetReadsBackAsItsSource) {
  auto sample = Open("ui/sample");
  ASSERT_TRUE(sample);
  auto sources = bundle_test::SampleAssets();
  ASSERT_EQ(sample->GetAllAssetNames().size(), sources.size());  // deps.json is no asset
  for (auto& a : sources) {
    auto obj = sample->LoadAsset(a.name);
    ASSERT_TRUE(obj) << a.name;
    EXPECT_EQ(sample->GetAssetType(a.name), a.type) << a.name;
    std::string why;
    // Each loaded type is compared in the form it holds. Text keeps its bytes, images and sounds
    // are checked against the decoded source, and prefabs are compared as parsed JSON, so spacing
    // does not matter. Materials and atlases are checked by one known value.
    if (auto t = obj.As<TextAsset>()) {
      EXPECT_EQ(t->bytes, a.bytes) << a.name;
    } else if (auto tex = obj.As<Texture2D>()) {
      Texture2D expected;
      ASSERT_TRUE(DecodePng(a.bytes, expected, why));
      EXPECT_EQ(tex->pixels, expected.pixels) << a.name;
    } else if (auto clip = obj.As<AudioClip>()) {
      AudioClip expected;
      ASSERT_TRUE(DecodeWav(a.bytes, expected, why));
      EXPECT_EQ(clip->data, expected.data) << a.name;
    } else if (auto p = obj.As<Prefab>()) {
      EXPECT_EQ(p->tree, nlohmann::json::parse(a.bytes)) << a.name;
    } else if (auto mat = obj.As<Material>()) {
      EXPECT_EQ(mat->shaderName, "UI/Default");
    } else if (auto atlas = obj.As<SpriteAtlas>()) {
      EXPECT_EQ(atlas->spriteCount(), 2);
    } else {
      // An asset whose type has no branch above fails here, so a new kind in SampleAssets cannot
      // pass unchecked.
      ADD_FAILURE() << a.name << " is a " << obj->TypeName();
    }
  }
  auto icons = Open("spriteatlas/icons");
  ASSERT_TRUE(icons);
  auto atlas = icons->LoadAllAssets<SpriteAtlas>();
  ASSERT_EQ(atlas.size(), 1u);
  // MakeContent places gem in the right half of the 32 by 16 image. It spans the full height, so y
  // is 0 whether counted from the top or the bottom.
  EXPECT_EQ(atlas[0]->GetSprite("gem")->rect, (Rect{16, 0, 16, 16}));
  // The arguments must stay the same as those MakeContent gives to MakePng for icons.png.
  EXPECT_EQ(atlas[0]->texture->pixels, bundle_test::TestPixels(32, 16, 9));
  EXPECT_EQ(Open("common")->LoadAsset<TextAsset>("words.txt")->text(), "common words");
}

TEST_P(PackRoundTripTest, ScriptsAreStoredInTheChosenMode) {
  const std::string mode = GetParam();
  // As the script reader looks them up: one bundle per folder, the asset named <file>.lua.bytes.
  const std::map<std::string, std::pair<std::string, std::string>> inBundle = {
      {"main.lua", {"lua", "main.lua.bytes"}},
      {"ui/main/login.lua", {"lua_ui_main", "login.lua.bytes"}},
      {"UI/X.lua", {"lua_ui", "X.lua.bytes"}},
  };
  for (auto& [rel, source] : LuaSources()) {
    if (mode == "bundle") {
      // The folder's slashes become underscores after a lua prefix, so ui/main/login.lua is looked
      // up as login.lua.bytes in lua_ui_main. For UI/X.lua the bundle name is in lower case, but
      // the asset keeps its capital X. A source added to LuaSources needs an entry in inBundle
      // too, as at() throws without one.
      auto& [bundle, asset] = inBundle.at(rel);
      auto b = Open("lua/" + bundle + kBundleFileExtension);
      ASSERT_TRUE(b) << rel;
      auto text = b->LoadAsset<TextAsset>(asset);
      ASSERT_TRUE(text) << rel;
      EXPECT_EQ(text->bytes, source);
      // The script must not also lie in the tree as a loose file.
      EXPECT_FALSE(server_.count("lua/" + rel));
    } else if (mode == "text") {
      // This check alone would pass for a missing file, since operator[] gives an empty string.
      // The next one shows that decrypting restores the source exactly, CRLF line ends and Chinese
      // text included.
      EXPECT_NE(server_["lua/" + rel], source);
      EXPECT_EQ(AppFramework::MD5Tools::MD5Decrypt(server_["lua/" + rel]), source) << rel;
    } else {
      EXPECT_EQ(server_["lua/" + rel], source) << rel;
    }
  }
}

// The mode also serves as the test name's suffix, where googletest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(LuaModes, PackRoundTripTest, ::testing::Values("text", "raw", "bundle"),
                         [](const auto& info) { return info.param; });

TEST(PackTest, PackingTwiceGivesTheSameBytes) {
  testing_support::TempDir tmp;
  MakeContent(tmp / "content", "bundle");
  ASSERT_EQ(RunPack({(tmp / "content").string(), (tmp / "a").string()}).status, 0);
  ASSERT_EQ(RunPack({(tmp / "content").string(), (tmp / "b").string()}).status, 0);
  // Both trees include package.zip as raw bytes, so a time stamp or an entry order that changed
  // between runs would show up here.
  auto a = ReadTree(tmp / "a"), b = ReadTree(tmp / "b");
  // Keeps two empty or nearly empty trees from counting as a match.
  EXPECT_GT(a.size(), 5u);
  EXPECT_EQ(a, b);
}

TEST(PackTest, HelpExplainsTheUsageAndTheContentFolder) {
  auto help = RunPack({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"usage: pack <content-folder> <output-folder>", "content.json", "bundles/<name>", "deps.json",
                           "lua/", "luaMode", "files.txt", "serverresourcedir.txt"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // Wrong usage exits with 2, while refused content exits with 1 in the tests below. The last case
  // has the right number of arguments, so it is the unknown option that must be noticed.
  for (auto args : std::vector<std::vector<std::string>>{{}, {"only-one"}, {"a", "b", "c"}, {"--bogus", "x"}}) {
    auto r = RunPack(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: pack"), std::string::npos);
  }
}

// One way to spoil the sample content. The label becomes the test's name, so it must be unique and
// made of letters, digits and underscores.
struct Refusal {
  const char* label;
  // Receives the folder that MakeContent has just filled.
  std::function<void(const fs::path& content)> change;
  // A piece of the message expected on stderr, not the whole text.
  const char* why;
};

void Remove(const fs::path& p) { fs::remove_all(p); }

// Each case makes one change to a fresh sample and leans on what is already there. DependencyCycle
// works because ui/sample depends on common, so naming ui/sample in common's deps.json closes the
// circle. BundleAlsoAFolder works because common holds words.txt and so is a bundle itself. The
// replaced content.json files keep all four regular keys, which leaves just the tested key or
// value to refuse. FoldersDifferingInCase needs a file system that tells Common from common.
const Refusal kRefusals[] = {
    {"BackslashInName", [](auto& c) { Put(c / "bundles/common/a\\b.txt", "x"); }, "name refused"},
    {"PipeInName", [](auto& c) { Put(c / "bundles/common/a|b.txt", "x"); }, "name refused"},
    {"DotDotDependency", [](auto& c) { Put(c / "bundles/common/deps.json", R"(["../ui/sample"])"); }, "name refused"},
    {"AbsoluteDependency", [](auto& c) { Put(c / "bundles/common/deps.json", R"(["/etc"])"); }, "name refused"},
    {"UnknownDependency", [](auto& c) { Put(c / "bundles/common/deps.json", R"(["nothing"])"); },
     "bundles/common/deps.json: no bundle named \"nothing\""},
    {"DependencyCycle", [](auto& c) { Put(c / "bundles/common/deps.json", R"(["ui/sample"])"); }, "dependency cycle"},
    {"DepsNotAList", [](auto& c) { Put(c / "bundles/common/deps.json", R"({"a":1})"); }, "must be a JSON list"},
    {"AtlasTextureOutside",
     [](auto& c) { Put(c / "bundles/common/x.atlas.json", R"({"texture":"../ui/sample/ui.png","sprites":[]})"); },
     "bundles/common/x.atlas.json"},
    {"BadPng", [](auto& c) { Put(c / "bundles/common/broken.png", "not an image"); }, "bundles/common/broken.png: "},
    {"BadWav", [](auto& c) { Put(c / "bundles/common/broken.wav", "RIFF"); }, "not a WAV file"},
    {"FileOutsideBundles", [](auto& c) { Put(c / "bundles/loose.txt", "x"); }, "belong to no bundle"},
    {"FoldersDifferingInCase", [](auto& c) { Put(c / "bundles/Common/b.txt", "x"); }, "also used by another folder"},
    {"BundleAlsoAFolder", [](auto& c) { Put(c / "bundles/common/inner/b.txt", "x"); }, "would also be the folder"},
    {"ReservedName", [](auto& c) { Put(c / "bundles/StreamingAssets/a.txt", "x"); }, "is reserved"},
    {"NoContentJson", [](auto& c) { Remove(c / "content.json"); }, "content.json: missing"},
    {"UnknownKey",
     [](auto& c) { Put(c / "content.json", R"({"version":"1","versionTime":1,"resVersion":"1","folder":"r","luaMode":"raw"})"); },
     "unknown key \"version\""},
    {"BadLuaMode",
     [](auto& c) { Put(c / "content.json", R"({"versionTime":1,"resVersion":"1","folder":"r","luaMode":"zip"})"); },
     "\"luaMode\""},
    {"FolderWithPath",
     [](auto& c) { Put(c / "content.json", R"({"versionTime":1,"resVersion":"1","folder":"../r","luaMode":"raw"})"); },
     "\"folder\""},
    {"NegativeVersionTime",
     [](auto& c) { Put(c / "content.json", R"({"versionTime":-1,"resVersion":"1","folder":"r","luaMode":"raw"})"); },
     "\"versionTime\""},
    {"NotLua", [](auto& c) { Put(c / "lua/notes.txt", "x"); }, "only .lua files"},
    {"LuaNotUtf8", [](auto& c) { Put(c / "lua/latin1.lua", "print('caf\xe9')"); }, "lua/latin1.lua: not UTF-8"},
    {"SymbolicLink",
     [](auto& c) { ASSERT_EQ(symlink("/etc/hostname", (c / "bundles/common/link.txt").c_str()), 0); },
     "symbolic links are not packed"},
};

// googletest finds this through argument-dependent lookup and prints the label in its messages
// instead of the object's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

class PackRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackRefusalTest, RefusesWithAMessageAndWritesNothing) {
  testing_support::TempDir tmp;
  MakeContent(tmp / "content", "text");
  // Runs after MakeContent so that a case can overwrite or remove what the sample wrote,
  // content.json for example.
  GetParam().change(tmp / "content");
  auto r = RunPack({(tmp / "content").string(), (tmp / "out").string()});
  EXPECT_EQ(r.status, 1);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(r.err.rfind("pack: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(GetParam().why), std::string::npos) << r.err;
  // The test never creates this folder itself, so if it exists the packer made it.
  EXPECT_FALSE(fs::exists(tmp / "out"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PackRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PackTest, LuaBundleNamesThatCollideAreRefused) {
  testing_support::TempDir tmp;
  MakeContent(tmp / "content", "bundle");
  // The sample already has ui/main/login.lua. Once slashes turn into underscores, both files
  // belong in lua_ui_main under the same asset name. This takes bundle mode, as the other modes
  // keep the scripts at their separate paths.
  Put(tmp / "content/lua/ui_main/login.lua", "return 2");
  auto r = RunPack({(tmp / "content").string(), (tmp / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("both become login.lua.bytes in Lua bundle lua_ui_main"), std::string::npos) << r.err;
}

TEST(PackTest, OutputFolderMustBeEmpty) {
  testing_support::TempDir tmp;
  MakeContent(tmp / "content", "raw");
  Put(tmp / "out/keep.txt", "mine");
  auto r = RunPack({(tmp / "content").string(), (tmp / "out").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("output folder is not empty"), std::string::npos) << r.err;
  // Comparing the whole tree shows that the refusal neither changed the old file nor added one
  // beside it.
  EXPECT_EQ(ReadTree(tmp / "out"), (std::map<std::string, std::string>{{"keep.txt", "mine"}}));
}

TEST(PackTest, ContentWithoutBundlesOrScriptsStillMakesARelease) {
  testing_support::TempDir tmp;
  // Neither a bundles nor a lua folder is created, so the packer has to accept that both are
  // absent.
  Put(tmp / "content/content.json", R"({"versionTime":7,"resVersion":"1.0.0","folder":"r0","luaMode":"text"})");
  auto r = RunPack({(tmp / "content").string(), (tmp / "out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto files = ReadTree(tmp / "out/server/android/v1.0.0/r0");
  EXPECT_EQ(files.size(), 3u);  // StreamingAssets, files.txt, versiontime.txt
  // The manifest bundle must be written even when it has no bundles to list.
  auto m = AssetBundle::LoadFromMemory(files["StreamingAssets"])->LoadAsset<BundleManifest>(kManifestAssetName);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->GetAllAssetBundles().empty());
  // The single line is for StreamingAssets, since the list names neither itself nor
  // versiontime.txt.
  EXPECT_EQ(Lines(files["files.txt"]).size(), 1u);
}

}  // namespace
