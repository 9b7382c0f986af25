// Bundles written by the writer read back asset by asset, from a file and from memory.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <ctime>

#include "BundleTestData.h"
#include "platform/engine/Log.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace engine;
using namespace bundle_test;

namespace {

// Opens the sample bundle from a file (param true) or from memory.
class RoundTripTest : public ::testing::TestWithParam<bool> {
 protected:
  // Both variants write the file, but the memory variant opens bytes_ directly. A failed assertion
  // here keeps the test body from running, so the tests can use bundle_ without checking it.
  void SetUp() override {
    bytes_ = SampleBundleBytes();
    path_ = testing_support::WriteFile(tmp_ / "ui/sample", bytes_);
    bundle_ = GetParam() ? AssetBundle::LoadFromFile(path_) : AssetBundle::LoadFromMemory(bytes_, "sample");
    ASSERT_TRUE(bundle_);
  }
  testing_support::TempDir tmp_;
  // Captures log lines from before the open, so a count of zero errors covers SetUp as well.
  LogCapture log_;
  std::string bytes_, path_;
  Ptr<AssetBundle> bundle_;
};

TEST_P(RoundTripTest, TableListsEveryAssetSortedByName) {
  // The sort ignores case: by plain byte order the capital H would put Hero.png first.
  EXPECT_EQ(bundle_->GetAllAssetNames(),
            (std::vector<std::string>{"beep.wav", "blob.bytes", "Hero.png", "panel.prefab.json", "readme.txt",
                                      "tone.wav", "ui.atlas.json", "ui.mat.json", "ui.png"}));
  EXPECT_EQ(bundle_->GetAssetType("UI.ATLAS.JSON"), AssetType::SpriteAtlas);
  EXPECT_EQ(log_.CountLevel(LogLevel::Error), 0);
}

TEST_P(RoundTripTest, EveryKindReadsBackAsWritten) {
  auto text = bundle_->LoadAsset<TextAsset>("readme.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello \xe4\xbd\xa0\xe5\xa5\xbd\n");
  EXPECT_EQ(text->name(), "readme.txt");
  auto blob = bundle_->LoadAsset<TextAsset>("blob.bytes");
  ASSERT_TRUE(blob);
  // Compared with an explicit length, so the zero bytes at both ends and the \r\n in the middle
  // must survive unchanged.
  EXPECT_EQ(blob->bytes, std::string("\0\x01\xff\r\n\0", 6));

  auto hero = bundle_->LoadAsset<Texture2D>("Hero.png");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->width, 7);
  EXPECT_EQ(hero->height, 5);
  // The image is 7 x 5, so mixing up width and height or assuming an even row length would show in
  // the pixels.
  EXPECT_EQ(hero->pixels, TestPixels(7, 5, 1));

  auto atlas = bundle_->LoadAsset<SpriteAtlas>("ui.atlas.json");
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->spriteCount(), 2);
  auto b = atlas->GetSprite("b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->rect, (Rect{8, 4, 8, 12}));
  EXPECT_EQ(b->texture, atlas->texture);
  EXPECT_EQ(atlas->texture, bundle_->LoadAsset<Texture2D>("ui.png"));  // the atlas shares the bundle's texture
  EXPECT_FALSE(atlas->GetSprite("c"));

  auto beep = bundle_->LoadAsset<AudioClip>("beep.wav");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->channels, 2);
  EXPECT_EQ(beep->frequency, 22050);
  // samples counts per channel: the file holds 882 values in 2 channels, hence 441, and 441 /
  // 22050 Hz is 0.02 seconds.
  EXPECT_EQ(beep->samples, 441);
  EXPECT_FLOAT_EQ(beep->length(), 0.02f);
  auto expected = TestSamples(2 * 441, 3);
  ASSERT_EQ(beep->data.size(), expected.size());
  // 16-bit samples are scaled to floats by 1 / 32768, so the first one, -32375, becomes about
  // -0.988.
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_FLOAT_EQ(beep->data[i], expected[i] / 32768.f) << i;
  auto tone = bundle_->LoadAsset<AudioClip>("tone.wav");
  ASSERT_TRUE(tone);
  // Float samples pass through unscaled. These values have exact binary forms, so plain equality
  // is fine.
  EXPECT_EQ(tone->data, (std::vector<float>{0.f, 0.5f, -0.25f, 1.f}));
  EXPECT_EQ(tone->channels, 1);

  auto prefab = bundle_->LoadAsset<Prefab>("panel.prefab.json");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(prefab->tree["children"][0]["name"], "Button");

  auto mat = bundle_->LoadAsset<Material>("ui.mat.json");
  ASSERT_TRUE(mat);
  EXPECT_EQ(mat->shaderName, "UI/Default");
  // The shader name is taken out into shaderName, and the remaining keys stay in properties.
  EXPECT_EQ(mat->properties, nlohmann::json::parse(R"({"color":[1,0,0,1]})"));
  EXPECT_EQ(log_.CountLevel(LogLevel::Error), 0);
}

TEST_P(RoundTripTest, NamesIgnoreCaseAndRepeatedLoadsShareTheObject) {
  auto a = bundle_->LoadAsset("hero.PNG");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->TypeName(), "Texture2D");
  // Equality here means the same object: a repeated load, in another case or with the type stated,
  // must not decode a second copy.
  EXPECT_EQ(a, bundle_->LoadAsset("Hero.png", AssetType::Texture2D));
  EXPECT_TRUE(bundle_->Contains("README.TXT"));
}

// Asking for an absent name or the wrong type is a normal way to probe a bundle, so the result is
// null and nothing is logged as an error. Damaged data, by contrast, does log one.
TEST_P(RoundTripTest, MissingOrOtherTypeGivesNothingWithoutAnError) {
  EXPECT_FALSE(bundle_->LoadAsset("nothing.txt"));
  EXPECT_FALSE(bundle_->LoadAsset("readme.txt", AssetType::Texture2D));
  EXPECT_FALSE(bundle_->LoadAsset<AudioClip>("panel.prefab.json"));
  EXPECT_EQ(log_.CountLevel(LogLevel::Error), 0);
}

TEST_P(RoundTripTest, SpritesComeFromTexturesAndAtlases) {
  auto whole = bundle_->LoadAsset<Sprite>("Hero.png");
  ASSERT_TRUE(whole);
  // A texture loaded as a Sprite gives one sprite covering the whole image, on the bundle's shared
  // texture.
  EXPECT_EQ(whole->rect, (Rect{0, 0, 7, 5}));
  EXPECT_EQ(whole->texture, bundle_->LoadAsset<Texture2D>("hero.png"));

  std::vector<std::string> names;
  for (auto& s : bundle_->LoadAllAssets<Sprite>()) names.push_back(s->name());
  // Sprites follow the asset table's order, with an atlas replaced by its sprites: Hero.png, then
  // a and b from ui.atlas.json, then ui.png.
  EXPECT_EQ(names, (std::vector<std::string>{"Hero.png", "a", "b", "ui.png"}));
  EXPECT_EQ(bundle_->LoadAllAssets<Texture2D>().size(), 2u);
  // Without a type, each stored asset is returned once in its own type, and no sprites are
  // derived.
  EXPECT_EQ(bundle_->LoadAllAssets().size(), 9u);
}

TEST_P(RoundTripTest, UnloadKeepsOrDestroysLoadedAssets) {
  auto text = bundle_->LoadAsset<TextAsset>("readme.txt");
  // With false the bundle object itself goes, yet assets already loaded stay usable.
  bundle_->Unload(false);
  EXPECT_FALSE(bundle_);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello \xe4\xbd\xa0\xe5\xa5\xbd\n");
  // A load through the dead pointer is still answered: it gives nothing and logs why.
  EXPECT_FALSE(bundle_->LoadAsset("readme.txt"));
  EXPECT_TRUE(log_.Contains("after the bundle was unloaded"));

  // The same source must open again after an unload, giving a new bundle for the second half of
  // the test.
  auto again = GetParam() ? AssetBundle::LoadFromFile(path_) : AssetBundle::LoadFromMemory(bytes_, "sample");
  ASSERT_TRUE(again);
  auto atlas = again->LoadAsset<SpriteAtlas>("ui.atlas.json");
  auto sprite = atlas->GetSprite("a");
  auto tex = again->LoadAsset<Texture2D>("ui.png");
  auto clip = again->LoadAsset<AudioClip>("beep.wav");
  // With true the loaded assets are destroyed too, including the sprite that was reached through
  // the atlas and not loaded by name.
  again->Unload(true);
  EXPECT_FALSE(atlas);
  EXPECT_FALSE(sprite);
  EXPECT_FALSE(tex);
  EXPECT_FALSE(clip);
  EXPECT_FALSE(atlas.IsNull());  // destroyed, not gone: the memory stays valid
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, RoundTripTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(BundleWriterTest, SameAssetsGiveTheSameBytesWhateverTheOrderOrTimeZone) {
  // Built from the assets in their listed order and in the process's own time zone, as the
  // reference for the second build.
  auto first = SampleBundleBytes();
  BundleWriter reversed;
  auto assets = SampleAssets();
  for (auto it = assets.rbegin(); it != assets.rend(); ++it) ASSERT_TRUE(reversed.Add(it->name, it->type, it->bytes));
  const char* oldTz = std::getenv("TZ");
  // Copied because setenv may change or free the memory that getenv's pointer refers to.
  std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "Asia/Shanghai", 1);
  // The C library picks up the new TZ value here, before Build runs.
  tzset();
  auto second = reversed.Build();
  // The zone is put back, or removed if it was not set, before the assertions below, so a failure
  // cannot leave the changed zone to later tests in this process.
  if (oldTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  ASSERT_TRUE(second);
  EXPECT_EQ(first, *second);
}

TEST(BundleWriterTest, WritesFilesThatOpen) {
  testing_support::TempDir tmp;
  BundleWriter w;
  ASSERT_TRUE(w.Add("a.txt", AssetType::TextAsset, "A"));
  ASSERT_TRUE(w.Add("\xe7\x95\x8c\xe9\x9d\xa2/\xe5\x9b\xbe.txt", AssetType::TextAsset, "B"));  // 界面/图.txt
  // The folders deep/folder do not exist yet, so WriteFile has to create them.
  ASSERT_TRUE(w.WriteFile((tmp / "deep/folder/a").string())) << w.error();
  auto b = AssetBundle::LoadFromFile((tmp / "deep/folder/a").string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->LoadAsset<TextAsset>("a.txt")->text(), "A");
  EXPECT_EQ(b->LoadAsset<TextAsset>("\xe7\x95\x8c\xe9\x9d\xa2/\xe5\x9b\xbe.txt")->text(), "B");

  LogCapture log;
  // "deep" exists by now as a folder, which must be reported differently from a path that does not
  // exist.
  EXPECT_FALSE(AssetBundle::LoadFromFile((tmp / "deep").string()));
  EXPECT_TRUE(log.Contains("cannot open " + (tmp / "deep").string() + ": not a file"));
}

TEST(BundleWriterTest, LargeBundleReadsFromItsFile) {
  testing_support::TempDir tmp;
  auto path = testing_support::WriteFile(tmp / "large", LargeBundleBytes());
  auto b = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(b);
  auto noise = b->LoadAsset<TextAsset>("noise.bytes");
  ASSERT_TRUE(noise);
  // LargeBundleNoise gives the same bytes on each call, so the expected value can be generated
  // anew.
  EXPECT_EQ(noise->bytes, LargeBundleNoise());
  // A small asset next to the noise must read correctly by the same route.
  EXPECT_EQ(b->LoadAsset<Texture2D>("Hero.png")->pixels, TestPixels(7, 5, 1));
}

TEST(BundleWriterTest, EmptyBundleOpensWithNoAssets) {
  BundleWriter w;
  auto bytes = w.Build();
  // Having no assets is a valid bundle, not a writer error: it builds, opens and lists nothing.
  ASSERT_TRUE(bytes) << w.error();
  auto b = AssetBundle::LoadFromMemory(*bytes);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->GetAllAssetNames().empty());
  EXPECT_TRUE(b->LoadAllAssets().empty());
}

namespace {
// type is the four-letter chunk name. Length and checksum are not kept, since JoinPng works them
// out again from the content.
struct PngChunk {
  std::string type, data;
};
// For well-formed files: it follows the stated lengths and does not verify checksums.
std::vector<PngChunk> SplitPng(const std::string& png) {
  std::vector<PngChunk> chunks;
  // Chunks start after the 8-byte signature. Twelve bytes is the least a chunk can take: length,
  // type and checksum, with no data.
  for (size_t pos = 8; pos + 12 <= png.size();) {
    auto* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
    // The length is big-endian and counts the data alone: 00 00 00 0d is 13, so IHDR takes 13 + 12
    // = 25 bytes in all.
    size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
    chunks.push_back({png.substr(pos + 4, 4), png.substr(pos + 8, length)});
    pos += 12 + length;
  }
  return chunks;
}
// Does not check the order or kinds of the chunks, so tests can assemble layouts an encoder would
// not produce.
std::string JoinPng(const std::vector<PngChunk>& chunks) {
  std::string out = "\x89PNG\r\n\x1a\n";
  auto put32 = [&](uint32_t v) {
    // Highest byte first, the reverse of the WAV fields.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
  };
  for (auto& c : chunks) {
    put32(static_cast<uint32_t>(c.data.size()));
    // A PNG checksum covers the type and the data but not the length, so both are joined before
    // crc32 runs.
    std::string body = c.type + c.data;
    out += body;
    put32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  }
  return out;
}
}  // namespace

// Empty image-data chunks are legal and carry nothing, wherever they stand; the decoder once handed
// stb an empty first one, which it copied from a null buffer.
TEST(PngDecodeTest, EmptyImageDataChunksAddNothing) {
  auto chunks = SplitPng(MakePng(6, 4, 3));
  ASSERT_EQ(chunks.size(), 3u);  // IHDR, IDAT, IEND
  ASSERT_EQ(chunks[1].type, "IDAT");
  const PngChunk header = chunks[0], data = chunks[1], end = chunks[2], empty{"IDAT", ""};
  // The data of consecutive IDAT chunks forms one zlib stream, so it may be cut at any byte and
  // still decode to the same pixels.
  const PngChunk firstHalf{"IDAT", data.data.substr(0, data.data.size() / 2)};
  const PngChunk secondHalf{"IDAT", data.data.substr(data.data.size() / 2)};
  // Empty chunks stand before, between and after the real data; each layout must decode to the
  // pixels of the plain file.
  const std::vector<PngChunk> layouts[] = {
      {header, empty, data, end},
      {header, empty, empty, firstHalf, empty, secondHalf, empty, end},
      {header, data, empty, end},
  };
  for (size_t i = 0; i < std::size(layouts); ++i) {
    Texture2D tex;
    std::string error;
    ASSERT_TRUE(DecodePng(JoinPng(layouts[i]), tex, error)) << "layout " << i << ": " << error;
    EXPECT_EQ(tex.width, 6);
    EXPECT_EQ(tex.height, 4);
    EXPECT_EQ(tex.pixels, TestPixels(6, 4, 3)) << "layout " << i;
  }
  // Empty chunks do not count as image data: a file with nothing else must fail.
  std::string noData = JoinPng({header, empty, empty, end});
  std::string cutAfterEmpty = JoinPng({header, empty});
  // An empty chunk is 12 bytes long, so dropping 4 leaves its length and type without the
  // checksum.
  cutAfterEmpty.resize(cutAfterEmpty.size() - 4);  // ends before the empty chunk's checksum
  for (const std::string& png : {noData, cutAfterEmpty}) {
    Texture2D tex;
    std::string error;
    EXPECT_FALSE(DecodePng(png, tex, error));
    EXPECT_NE(error.find("damaged PNG image"), std::string::npos) << error;
  }
}

// stb grows its buffer to an image-data chunk's stated length before it reads the chunk, so a tiny
// file stating a gigabyte of image data made it allocate two. Such a file is damaged at once.
TEST(PngDecodeTest, ImageDataLongerThanTheFileIsRefusedBeforeDecoding) {
  const std::string good = MakePng(6, 4, 3);
  auto chunks = SplitPng(good);
  ASSERT_EQ(chunks.size(), 3u);
  const PngChunk header = chunks[0], data = chunks[1], end = chunks[2];
  // Sets the stated length of the n-th chunk (0 is the header) of a well-formed file.
  auto withLength = [](std::string png, size_t n, uint32_t length) {
    size_t pos = 8;
    for (size_t i = 0; i < n; ++i) {
      // Steps over the first n chunks by their own lengths. In the files used here n = 1 is the
      // first IDAT.
      auto* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
      pos += 12 + (size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3]);
    }
    // Overwrites the four length bytes, highest first, in the lambda's own copy of the file. The
    // checksum does not cover the length, so it still matches.
    for (int k = 0; k < 4; ++k) png[pos + k] = static_cast<char>(length >> (24 - 8 * k) & 0xff);
    return png;
  };
  // Two image-data chunks, so that a bad length can also sit behind a valid chunk.
  const std::string twoData = JoinPng({header, data, data, end});
  const size_t dataLength = data.data.size();
  // The signature (8), IHDR (25) and the IDAT length and type (8) take 41 bytes, so good.size() -
  // 41 bytes follow, and one more is the smallest length that overruns the file. The cut case
  // instead keeps the true length and removes half of the data.
  const struct {
    const char* name;
    std::string png;
  } cases[] = {
      {"a gigabyte stated", withLength(good, 1, 0x4000002e)},
      {"the largest length", withLength(good, 1, 0xffffffff)},
      {"one byte past the end", withLength(good, 1, static_cast<uint32_t>(good.size() - 8 - 8 - 25 + 1))},
      {"the second of two, a gigabyte", withLength(twoData, 2, 0x40000000)},
      {"cut inside its data", good.substr(0, 8 + 25 + 8 + dataLength / 2)},
  };
  for (const auto& c : cases) {
    Texture2D tex;
    std::string error;
    EXPECT_FALSE(DecodePng(c.png, tex, error)) << c.name;
    // The specific message matters: a general decoding error would mean the length was not caught
    // by the check for it.
    EXPECT_NE(error.find("image data runs past the end"), std::string::npos) << c.name << ": " << error;
  }
}

// Needs the engine fixture because instantiating a prefab creates GameObjects; the decoder tests
// above do without it.
class BundlePrefabTest : public testing_support::EngineTest {};

TEST_F(BundlePrefabTest, PrefabFromABundleInstantiates) {
  auto b = AssetBundle::LoadFromMemory(SampleBundleBytes());
  ASSERT_TRUE(b);
  auto prefab = b->LoadAsset<Prefab>("panel.prefab.json");
  ASSERT_TRUE(prefab);
  // The JSON tree becomes real objects: the root takes the name "Panel" and its listed child can
  // be found by name.
  auto go = prefab->Instantiate();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name(), "Panel");
  EXPECT_TRUE(go->FindChild("Button"));
}

}  // namespace
