// The settings asset's JSON (the built-in asset and the client's --settings file): any text gives
// an asset, and what the asset writes reads back as the same asset.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "framework/GameSettingsAsset.h"

using AppFramework::GameSettingsAsset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDir();  // quiets the log
  auto asset = GameSettingsAsset::FromJsonText(std::string(fuzz::Bytes(data, size)), "fuzz");
  auto written = asset.ToJson();
  auto again = GameSettingsAsset::FromJsonText(written.dump(), "fuzz").ToJson();
  if (again != written) std::abort();
  return 0;
}
