// A manual-clock engine over a fresh temporary data folder, for tests that run frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "support/TempDir.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  void TearDown() override { engine_.reset(); }

  // Options every test engine shares: folders in the temp dir, the repository's built-in resources.
  engine::EngineOptions DefaultOptions() {
    engine::EngineOptions o;
    o.manualClock = true;
    o.builtinDir = (SourceDir() / "content/builtin").string();
    o.device.persistentDataPath = (tmp_ / "persistent").string();
    o.device.temporaryCachePath = (tmp_ / "cache").string();
    o.settingsFile = (tmp_ / "prefs.json").string();
    return o;
  }
  virtual void Configure(engine::EngineOptions&) {}
  // After each engine start; e.g. to tell its web client which replies a test server holds back.
  virtual void EngineStarted() {}
  void StartEngine() {
    engine_.reset();
    auto o = DefaultOptions();
    Configure(o);
    engine_ = std::make_unique<engine::Engine>(o);
    EngineStarted();
  }
  engine::Engine& E() { return *engine_; }

  TempDir tmp_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
