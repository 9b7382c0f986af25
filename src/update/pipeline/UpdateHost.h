// What the update's stages need of the manager that runs them: where routines run, messages to the
// loading panel, texts, analytics, the network manager and the manager's own outcomes.
#pragma once
#include <string>

#include "framework/MessageBody.h"
#include "platform/engine/Component.h"

namespace AppFramework {

class Lua_NetworkManager;

class UpdateHost {
 public:
  virtual ~UpdateHost() = default;
  // The stages' routines run on this component and stop with it.
  virtual engine::Component& RoutineOwner() = 0;
  virtual void SendMessage(const std::string& name, MessageBody body = {}) = 0;
  // The language table's text for `key`, or `dWord`.
  virtual std::string Text(const std::string& dWord, const std::string& key) = 0;
  virtual void SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) = 0;
  virtual void TrackStartStep(int step) = 0;
  // The first-run attribution report of this settings flag, when the flag is still 0; sets it to 1.
  virtual void FirstRunReport(const std::string& flagKey) = 0;
  virtual Lua_NetworkManager* NetManager() = 0;
  // "Network Error!" on the panel and 2 to a pending script check.
  virtual void SendNetErr() = 0;
  // A script's update check is waiting for its answer.
  virtual bool HasPendingCheck() = 0;
  virtual void ProcessIsNeedUpdateRes(int uState) = 0;
  // The pipeline's end: resource manager, "UpdateEnd".
  virtual void OnResourceInited() = 0;
  // The pipeline stopped for good (failed extraction, no local list, failed update run).
  virtual void OnStopped(const std::string& reason) = 0;
};

// A host for running stages on their own (tests, benchmarks): routines on the given component,
// texts their defaults, everything else goes nowhere.
class QuietUpdateHost : public UpdateHost {
 public:
  explicit QuietUpdateHost(engine::Component* owner = nullptr) : owner_(owner) {}
  engine::Component& RoutineOwner() override { return *owner_; }
  void SendMessage(const std::string&, MessageBody) override {}
  std::string Text(const std::string& dWord, const std::string&) override { return dWord; }
  void SendEvent(const std::string&, const std::string&, const std::string&) override {}
  void TrackStartStep(int) override {}
  void FirstRunReport(const std::string&) override {}
  Lua_NetworkManager* NetManager() override { return nullptr; }
  void SendNetErr() override {}
  bool HasPendingCheck() override { return false; }
  void ProcessIsNeedUpdateRes(int) override {}
  void OnResourceInited() override {}
  void OnStopped(const std::string&) override {}

 private:
  engine::Component* owner_;
};

}  // namespace AppFramework
