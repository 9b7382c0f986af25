// Test stand-ins for the two ways the SDK manager reaches the Android side: a recording adapter
// (installed through the adapter choice's test hook) and the simulated Android side's journal.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/android/GameServices.h"
#include "platform/android/Runtime.h"
#include "sdk/QoGameSdk.h"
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

// A fresh simulated Android side while alive; Calls() gives the game activity's calls as recorded
// in its journal.
struct ActivityRecorder {
  ActivityRecorder() { android::ResetGameServices(AppFramework::QoConfig::SDK_JAVA_CLASS); }
  ~ActivityRecorder() { android::ResetGameServices(); }
  ActivityRecorder(const ActivityRecorder&) = delete;
  ActivityRecorder& operator=(const ActivityRecorder&) = delete;
  std::vector<Call> Calls() const {
    std::vector<Call> out;
    for (const auto& e : android::Runtime::Get().Journal()) {
      if (e.className != android::kActivityClass) continue;
      Call c{e.method, {}};
      for (const auto& a : e.args) {
        switch (a.type) {
          case android::Type::Int: c.args.push_back(std::to_string(a.i)); break;
          case android::Type::Boolean: c.args.push_back(a.b ? "true" : "false"); break;
          case android::Type::String: c.args.push_back(a.null ? "null" : a.s); break;
          case android::Type::Bytes: c.args.push_back(std::to_string(a.bytes.size()) + " bytes"); break;
          default: c.args.push_back(android::TypeName(a.type)); break;
        }
      }
      out.push_back(std::move(c));
    }
    return out;
  }
};

}  // namespace sdk_test
