// One recorded resource bundle of the resource manager, with its reference count.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/engine/bundle/AssetBundle.h"

namespace AppFramework {

class AssetBundleInfo {
 public:
  // No bundle yet: its file is still loading, or a synchronous open failed.
  AssetBundleInfo() = default;
  explicit AssetBundleInfo(engine::Ptr<engine::AssetBundle> assetBundle) : m_AssetBundle(std::move(assetBundle)) {}

  engine::Ptr<engine::AssetBundle> m_AssetBundle;
  int32_t m_ReferencedCount = 1;
};

}  // namespace AppFramework
