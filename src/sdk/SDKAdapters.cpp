/*
 * Chooses and builds the adapter for an SDK kind, asking a replaceable test factory first and then
 * a fixed switch.
 */
#include "sdk/SDKAdapters.h"

#include "sdk/PublisherSDK.h"
#include "sdk/RKSDK.h"

namespace AppFramework {

namespace {
// The static is built on first use and starts empty, which Create reads as no test factory set.
SDKAdapters::Factory& TestFactory() {
  static SDKAdapters::Factory factory;
  return factory;
}
}  // namespace

std::shared_ptr<SDKBase> SDKAdapters::Create(SDKType kind) {
  if (auto& test = TestFactory())
    if (auto adapter = test(kind)) return adapter;
  switch (kind) {
    case SDKType::RK: return std::make_shared<RKSDK>();
    case SDKType::HWai: return std::make_shared<DLVHWSDK>();
    case SDKType::Lumora: return std::make_shared<LumoraSDK>();
    case SDKType::TarnSDK: return std::make_shared<TarnHWSDK>();
    default: return std::make_shared<SDKBase>();  // NONE, VELLHWMYCARD and unknown numbers
  }
}

void SDKAdapters::SetFactoryForTests(Factory factory) { TestFactory() = std::move(factory); }

}  // namespace AppFramework
