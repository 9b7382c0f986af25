/*
 * Builds repeatable bundle content in memory, so that a test can write an asset, read it back and
 * compare it with a freshly made copy. Pixel and sample patterns go through the PNG and WAV makers
 * into SampleAssets, whose entries BundleOf feeds to a BundleWriter to get a bundle's bytes.
 * LargeBundleBytes takes the same path with one more asset, a block of pseudo-random noise. The
 * functions share no state, and equal arguments give equal results.
 */
#include "BundleTestData.h"

#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace bundle_test {

std::vector<uint8_t> TestPixels(int w, int h, int seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  // The cast keeps the low byte: with seed 1, i = 8 gives (248 + 17) ^ 1 = 264, stored as 8.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 31 + seed * 17) ^ (i >> 3));
  return px;
}

std::string MakePng(int w, int h, int seed) {
  auto px = TestPixels(w, h, seed);
  std::string out;
  // The callback may run more than once, so it appends. The last argument is the row stride: w *
  // 4, as rows have no padding.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

namespace {
// WAV fields are little-endian, so the low byte goes first whatever the host's order: 22050
// (0x5622) becomes 22 56.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xffff));
  Put16(s, static_cast<uint16_t>(v >> 16));
}
std::string Wav(int format, int channels, int frequency, int bits, const std::string& data) {
  std::string s = "RIFF";
  // The RIFF size counts what follows it: "WAVE", the fmt chunk's header and body, the data
  // chunk's header, then the samples. 1764 sample bytes give 1800.
  Put32(s, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, static_cast<uint16_t>(format));
  Put16(s, static_cast<uint16_t>(channels));
  Put32(s, static_cast<uint32_t>(frequency));
  // Bytes per second, then bytes per frame: 22050 Hz, 2 channels and 16 bits give 88200 and 4.
  Put32(s, static_cast<uint32_t>(frequency * channels * bits / 8));
  Put16(s, static_cast<uint16_t>(channels * bits / 8));
  Put16(s, static_cast<uint16_t>(bits));
  s += "data";
  Put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}
}  // namespace

std::string MakeWav16(int channels, int frequency, const std::vector<int16_t>& samples) {
  std::string data;
  for (auto v : samples) Put16(data, static_cast<uint16_t>(v));
  return Wav(1, channels, frequency, 16, data);
}

std::string MakeWavFloat(int channels, int frequency, const std::vector<float>& samples) {
  std::string data(samples.size() * 4, '\0');
  std::memcpy(data.data(), samples.data(), data.size());
  return Wav(3, channels, frequency, 32, data);
}

std::vector<int16_t> TestSamples(int count, int seed) {
  std::vector<int16_t> s(static_cast<size_t>(count));
  // For non-negative inputs the remainder is 0 to 65535, shifted to the int16_t range: i = 0 with
  // seed 3 gives 393 - 32768 = -32375.
  for (int i = 0; i < count; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>((i * 977 + seed * 131) % 65536 - 32768);
  return s;
}

}  // namespace bundle_test

#include <gtest/gtest.h>

#include "platform/engine/bundle/BundleWriter.h"

namespace bundle_test {

std::vector<SampleAsset> SampleAssets() {
  using engine::AssetType;
  // blob.bytes needs its explicit length of 6, or the leading zero byte would end the string.
  // Sprite "b" ends exactly at the corner of the 16 x 16 ui.png (8 + 8 and 4 + 12).
  return {
      {"readme.txt", AssetType::TextAsset, "hello \xe4\xbd\xa0\xe5\xa5\xbd\n"},
      {"blob.bytes", AssetType::TextAsset, std::string("\0\x01\xff\r\n\0", 6)},
      {"Hero.png", AssetType::Texture2D, MakePng(7, 5, 1)},
      {"ui.png", AssetType::Texture2D, MakePng(16, 16, 2)},
      {"ui.atlas.json", AssetType::SpriteAtlas,
       R"({"texture":"ui.png","sprites":[{"name":"a","x":0,"y":0,"width":8,"height":8},)"
       R"({"name":"b","x":8,"y":4,"width":8,"height":12}]})"},
      {"beep.wav", AssetType::AudioClip, MakeWav16(2, 22050, TestSamples(2 * 441, 3))},
      {"tone.wav", AssetType::AudioClip, MakeWavFloat(1, 8000, {0.f, 0.5f, -0.25f, 1.f})},
      {"panel.prefab.json", AssetType::Prefab, R"({"name":"Panel","children":[{"name":"Button"}]})"},
      {"ui.mat.json", AssetType::Material, R"({"shader":"UI/Default","color":[1,0,0,1]})"},
  };
}

namespace {
// A writer error is recorded as a test failure but does not stop the test; a failed Build gives an
// empty string.
std::string BundleOf(const std::vector<SampleAsset>& assets) {
  engine::BundleWriter w;
  for (auto& a : assets) EXPECT_TRUE(w.Add(a.name, a.type, a.bytes)) << w.error();
  auto bytes = w.Build();
  EXPECT_TRUE(bytes) << w.error();
  return bytes ? *bytes : std::string();
}
}  // namespace

std::string SampleBundleBytes() { return BundleOf(SampleAssets()); }

std::string LargeBundleNoise() {
  std::string noise(600 * 1024, '\0');
  // The fixed, non-zero start makes each call return the same bytes; from zero the shifts and xors
  // would yield zeros for ever.
  uint32_t x = 2463534242u;
  for (auto& c : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return noise;
}

std::string LargeBundleBytes() {
  auto assets = SampleAssets();
  assets.push_back({"noise.bytes", engine::AssetType::TextAsset, LargeBundleNoise()});
  return BundleOf(assets);
}

}  // namespace bundle_test
