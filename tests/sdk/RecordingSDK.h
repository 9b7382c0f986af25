// Test stand-ins for the two ways the SDK manager reaches the Android side: a recording adapter
// (installed through the adapter choice's test hook) and a recorder of game-activity calls.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sdk/GameActivity.h"
#include "sdk/SDKAdapters.h"
#include "sdk/SDKBase.h"

namespace sdk_test {

struct Call {
  std::string op;
  std::vector<std::string> args;
  bool operator==(const Call&) const = default;
};

class RecordingAdapter : public AppFramework::SDKBase {
 public:
  void SDKInit(AppFramework::SDKManager* mgr) override {
    SDKBase::SDKInit(mgr);
    calls.push_back({"SDKInit", {}});
  }
  void SDKAdjustEvent(const std::string& eventStr) override { calls.push_back({"SDKAdjustEvent", {eventStr}}); }
  void SDKSubGameData(const std::string& info) override { calls.push_back({"SDKSubGameData", {info}}); }
  std::vector<Call> Named(const std::string& op) const {
    std::vector<Call> out;
    for (auto& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
};

// Installs a recording adapter for every SDK kind while alive; remembers the kinds asked for.
struct AdapterHook {
  AdapterHook() {
    AppFramework::SDKAdapters::SetFactoryForTests([this](AppFramework::SDKType kind) {
      kinds.push_back(kind);
      last = std::make_shared<RecordingAdapter>();
      return last;
    });
  }
  ~AdapterHook() { AppFramework::SDKAdapters::SetFactoryForTests(nullptr); }
  AdapterHook(const AdapterHook&) = delete;
  AdapterHook& operator=(const AdapterHook&) = delete;
  std::vector<AppFramework::SDKType> kinds;
  std::shared_ptr<RecordingAdapter> last;
};

// Records the game activity's calls while alive.
struct ActivityRecorder {
  ActivityRecorder() {
    AppFramework::GameActivity::SetHandler(
        [this](const std::string& method, const std::vector<AppFramework::GameActivity::Arg>& args) {
          Call c{method, {}};
          for (auto& a : args) {
            if (auto* s = std::get_if<std::string>(&a)) c.args.push_back(*s);
            else if (auto* i = std::get_if<int32_t>(&a)) c.args.push_back(std::to_string(*i));
            else c.args.push_back(std::get<bool>(a) ? "true" : "false");
          }
          calls.push_back(std::move(c));
        });
  }
  ~ActivityRecorder() { AppFramework::GameActivity::SetHandler(nullptr); }
  ActivityRecorder(const ActivityRecorder&) = delete;
  ActivityRecorder& operator=(const ActivityRecorder&) = delete;
  std::vector<Call> calls;
};

}  // namespace sdk_test
