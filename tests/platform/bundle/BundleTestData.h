// Test content for bundles: small PNG and WAV files with known pixels and samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bundle_test {

// RGBA pixels of a w x h test image; `seed` varies them.
std::vector<uint8_t> TestPixels(int w, int h, int seed);
std::string MakePng(int w, int h, int seed);

// 16-bit PCM (or 32-bit float) WAV of the given interleaved samples.
std::string MakeWav16(int channels, int frequency, const std::vector<int16_t>& samples);
std::string MakeWavFloat(int channels, int frequency, const std::vector<float>& samples);
std::vector<int16_t> TestSamples(int count, int seed);

}  // namespace bundle_test

#include "platform/engine/bundle/BundleFormat.h"

namespace bundle_test {

struct SampleAsset {
  std::string name;
  engine::AssetType type;
  std::string bytes;
};
// One asset of every stored kind (two textures, one cut by an atlas; two audio encodings).
std::vector<SampleAsset> SampleAssets();
// The sample assets written as a bundle's bytes (fails the test on a writer error).
std::string SampleBundleBytes();
// The sample assets plus "noise.bytes" (LargeBundleNoise(), 600 KB that does not compress).
std::string LargeBundleBytes();
std::string LargeBundleNoise();

}  // namespace bundle_test
