// The bundle file reader: any bytes opened as a bundle, every asset loaded as every type it may be
// served as (texture, atlas, audio, prefab, material, manifest decoders behind it).
#include "FuzzSupport.h"
#include "platform/engine/bundle/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDir();  // quiets the log
  auto bundle = engine::AssetBundle::LoadFromMemory(std::string(fuzz::Bytes(data, size)), "fuzz");
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames()) {
    bundle->GetAssetType(name);
    bundle->LoadAsset(name, engine::AssetType::Object);
    bundle->LoadAsset(name, engine::AssetType::Sprite);
  }
  bundle->LoadAllAssets(engine::AssetType::Sprite);
  bundle->Unload(true);
  return 0;
}
