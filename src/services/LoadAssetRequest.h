// One asynchronous asset request waiting for its bundle.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/bundle/BundleFormat.h"

namespace AppFramework {

class LoadAssetRequest {
 public:
  using Callback = std::function<void(const engine::Ptr<engine::Object>& asset)>;

  // The type asked for; the engine's base object type until the caller sets its own.
  engine::AssetType assetType = engine::AssetType::Object;
  // Empty asks for the bundle's first asset.
  std::string assetName;
  // Called once with the loaded asset, or none; may be empty.
  Callback del;
};

}  // namespace AppFramework
