// The bundle reader's asset decoders (PNG textures, sprite atlases, WAV audio, prefab, material
// and manifest JSON) behind a well-formed archive: the first input byte picks the asset's type,
// the rest are its bytes. The bundle also holds a small texture an atlas may cut.
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/engine/bundle/ZipWriter.h"

namespace {
// A 2x2 RGBA PNG.
const unsigned char kTexture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
    0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60, 0x0c, 0x00,
    0x47, 0xca, 0x07, 0xf9, 0x67, 0x59, 0x6e, 0xb7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
    0x60, 0x82};
const char* const kTypes[] = {"text", "texture", "spriteatlas", "audio", "prefab", "material", "manifest"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDir();  // quiets the log
  if (size == 0) return 0;
  const std::string type = kTypes[data[0] % (sizeof kTypes / sizeof *kTypes)];
  engine::ZipWriter zip;
  zip.Add("bundle.json",
          R"({"format":"gcbundle","version":1,"assets":[{"name":"a","type":")" + type +
              R"("},{"name":"tex.png","type":"texture"}]})",
          false);
  zip.Add("assets/a", std::string(fuzz::Bytes(data + 1, size - 1)), true);
  zip.Add("assets/tex.png", std::string(reinterpret_cast<const char*>(kTexture), sizeof kTexture), false);
  std::string bytes, error;
  if (!zip.Finish(bytes, error)) return 0;
  auto bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), "fuzz");
  if (!bundle) return 0;
  bundle->LoadAsset("a", engine::AssetType::Object);
  bundle->LoadAsset("a", engine::AssetType::Sprite);
  bundle->LoadAllAssets(engine::AssetType::Sprite);
  bundle->Unload(true);
  return 0;
}
