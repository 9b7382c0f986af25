#include "sdk/SDKAdapters.h"

namespace AppFramework {

namespace {
SDKAdapters::Factory& TestFactory() {
  static SDKAdapters::Factory factory;
  return factory;
}
}  // namespace

std::shared_ptr<SDKBase> SDKAdapters::Create(SDKType kind) {
  if (auto& test = TestFactory())
    if (auto adapter = test(kind)) return adapter;
  // RK (RKSDK), HWai (DLVHWSDK), Lumora (LumoraSDK) and TarnSDK (TarnHWSDK) take their own adapter
  // here once the publisher adapters exist; until then they get the plain one, like every other kind.
  return std::make_shared<SDKBase>();
}

void SDKAdapters::SetFactoryForTests(Factory factory) { TestFactory() = std::move(factory); }

}  // namespace AppFramework
