// Which adapter the SDK manager installs for an SDK kind.
#pragma once
#include <functional>
#include <memory>

#include "framework/SDKType.h"
#include "sdk/SDKBase.h"

namespace AppFramework {

class SDKAdapters {
 public:
  // The adapter for a kind: RK RKSDK, HWai DLVHWSDK, Lumora LumoraSDK, TarnSDK TarnHWSDK; every other
  // kind (NONE, VELLHWMYCARD, unknown numbers) the plain SDKBase.
  static std::shared_ptr<SDKBase> Create(SDKType kind);

  // Tests: a factory asked first; an empty result falls back to the normal choice. nullptr removes it.
  using Factory = std::function<std::shared_ptr<SDKBase>(SDKType kind)>;
  static void SetFactoryForTests(Factory factory);
};

}  // namespace AppFramework
