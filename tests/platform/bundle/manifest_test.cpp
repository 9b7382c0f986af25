// The build manifest: content hashes, direct and full dependency lists, and what the writer refuses.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/bundle/ZipWriter.h"

using namespace engine;

namespace {

// A hash is 32 hex digits, so c must be a hex digit for the result to pass as one.
std::string H(char c) { return std::string(32, c); }

// Writes a manifest bundle and reads the manifest back from it.
Ptr<BundleManifest> RoundTrip(const std::vector<BundleManifest::Input>& bundles) {
  // The manifest is the bundle's single asset, stored under kManifestAssetName. Callers go on
  // using the returned manifest after the local bundle pointer has gone out of scope.
  BundleWriter w;
  EXPECT_TRUE(w.AddManifest(bundles)) << w.error();
  auto bytes = w.Build();
  EXPECT_TRUE(bytes) << w.error();
  auto bundle = AssetBundle::LoadFromMemory(*bytes, "StreamingAssets");
  EXPECT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{kManifestAssetName});
  return bundle->LoadAsset<BundleManifest>(kManifestAssetName);
}

TEST(ManifestTest, ListsBundlesHashesAndDependencies) {
  // ui/login -> (common, ui/shared); ui/shared -> (common, fonts); fonts -> ()
  auto m = RoundTrip({{"ui/login", H('1'), {"common", "ui/shared"}},
                      {"ui/shared", H('2'), {"fonts", "common"}},
                      {"common", H('3'), {}},
                      {"fonts", H('4'), {}},
                      {"spriteatlas/icons", H('5'), {"common"}}});
  ASSERT_TRUE(m);
  // Bundles come back sorted by name, whatever order they were given in.
  EXPECT_EQ(m->GetAllAssetBundles(),
            (std::vector<std::string>{"common", "fonts", "spriteatlas/icons", "ui/login", "ui/shared"}));
  EXPECT_EQ(m->GetDirectDependencies("ui/login"), (std::vector<std::string>{"common", "ui/shared"}));
  // Each once, a dependency's own dependencies before it.
  EXPECT_EQ(m->GetAllDependencies("ui/login"), (std::vector<std::string>{"common", "fonts", "ui/shared"}));
  // Dependencies follow the order they were given in, fonts before common, and are not sorted. For
  // ui/login the walk takes common first, then fonts for ui/shared, skips the repeated common and
  // ends with ui/shared itself.
  EXPECT_EQ(m->GetAllDependencies("ui/shared"), (std::vector<std::string>{"fonts", "common"}));
  EXPECT_TRUE(m->GetAllDependencies("common").empty());
  EXPECT_EQ(m->GetAssetBundleHash("ui/shared"), H('2'));
  EXPECT_TRUE(m->Contains("fonts"));
}

TEST(ManifestTest, UnknownBundleHasNoHashAndNoDependencies) {
  auto m = RoundTrip({{"a", H('a'), {}}});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAssetBundleHash("b"), "");
  EXPECT_TRUE(m->GetAllDependencies("b").empty());
  EXPECT_TRUE(m->GetDirectDependencies("b").empty());
  // Bundle names are compared with their case, unlike asset names inside a bundle.
  EXPECT_FALSE(m->Contains("A"));
}

TEST(ManifestTest, StoredManifestNamingAMissingBundleStillReads) {
  // Written by hand: the writer would refuse it.
  ZipWriter z;
  // The table must name the asset exactly as the entry below does after "assets/", and give it the
  // type "manifest".
  z.Add("bundle.json", R"({"format":"gcbundle","version":1,"assets":[{"name":"AssetBundleManifest","type":"manifest"}]})", true);
  z.Add("assets/AssetBundleManifest",
        R"({"bundles":[{"name":"ui/login","hash":")" + H('c') +
            R"(","dependencies":["gone"],"allDependencies":["gone"]}]})",
        true);
  std::string bytes, error;
  ASSERT_TRUE(z.Finish(bytes, error));
  LogCapture log;
  auto m = AssetBundle::LoadFromMemory(bytes)->LoadAsset<BundleManifest>(kManifestAssetName);
  ASSERT_TRUE(m);
  // The reader accepts a dependency that has no entry of its own: "gone" is still listed, but has
  // an empty hash and no dependencies.
  EXPECT_EQ(m->GetAllDependencies("ui/login"), std::vector<std::string>{"gone"});
  EXPECT_EQ(m->GetAssetBundleHash("gone"), "");
  EXPECT_TRUE(m->GetAllDependencies("gone").empty());
  // Asking about a bundle the manifest does not list is an ordinary question, not an error to log.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST(ManifestTest, WriterRefusesBrokenDependencyGraphs) {
  // Each graph has one fault. In "repeated", b is a known bundle, so the double mention is what
  // gets refused; in "cycle" the message spells out the whole loop and returns to its first
  // bundle.
  const struct {
    const char* label;
    std::vector<BundleManifest::Input> bundles;
    const char* why;
  } cases[] = {
      {"unknown", {{"a", H('1'), {"b"}}}, "depends on unknown bundle \"b\""},
      {"self", {{"a", H('1'), {"a"}}}, "depends on itself"},
      {"cycle", {{"a", H('1'), {"b"}}, {"b", H('2'), {"c"}}, {"c", H('3'), {"a"}}}, "dependency cycle: a -> b -> c -> a"},
      {"repeated", {{"a", H('1'), {"b", "b"}}, {"b", H('2'), {}}}, "twice"},
      {"twice", {{"a", H('1'), {}}, {"a", H('2'), {}}}, "listed twice"},
      {"upper", {{"UI/Login", H('1'), {}}}, "invalid bundle name"},
      {"dotdot", {{"../a", H('1'), {}}}, "invalid bundle name"},
      {"hash", {{"a", "ABC", {}}}, "invalid hash"},
  };
  for (auto& c : cases) {
    // A new writer per case keeps an earlier case's error or bundles out of this one.
    BundleWriter w;
    EXPECT_FALSE(w.AddManifest(c.bundles)) << c.label;
    EXPECT_NE(w.error().find(c.why), std::string::npos) << c.label << ": " << w.error();
  }
}

TEST(ManifestTest, ContentHashIsTheMd5OfTheFileBytes) {
  // The first two values are well-known MD5 results, which pin the function to the standard rather
  // than to itself.
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Md5Hex output must pass the manifest's own check, since content hashes are stored there.
  EXPECT_TRUE(BundleManifest::IsValidHash(Md5Hex("x")));
}

}  // namespace
