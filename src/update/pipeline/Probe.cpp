#include "update/pipeline/Probe.h"

#include <utility>

namespace AppFramework::pipeline {
namespace {
Probe::Hook& Installed() {
  static Probe::Hook hook;
  return hook;
}
}  // namespace

void Probe::Set(Hook hook) { Installed() = std::move(hook); }

void Probe::Hit(std::string_view point, std::string_view detail) {
  if (auto& hook = Installed()) hook(point, detail);
}

}  // namespace AppFramework::pipeline
