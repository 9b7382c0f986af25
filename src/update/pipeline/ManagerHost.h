// The hot-update manager as the stages' host: its messages, texts, analytics, first-run reports
// and outcomes, reached through the manager's own members.
#pragma once
#include "update/Lua_GameManager.h"
#include "update/pipeline/UpdateHost.h"

namespace AppFramework {

class ManagerUpdateHost : public UpdateHost {
 public:
  explicit ManagerUpdateHost(Lua_GameManager& manager) : m_(manager) {}

  engine::Component& RoutineOwner() override { return m_; }
  void SendMessage(const std::string& name, MessageBody body) override;
  std::string Text(const std::string& dWord, const std::string& key) override;
  void SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) override;
  void TrackStartStep(int step) override;
  void FirstRunReport(const std::string& flagKey) override;
  Lua_NetworkManager* NetManager() override;
  void SendNetErr() override { m_.SendNetErr(); }
  bool HasPendingCheck() override { return static_cast<bool>(m_._onIsNeedUpdateRes); }
  void ProcessIsNeedUpdateRes(int uState) override { m_.ProcessIsNeedUpdateRes(uState); }
  void OnResourceInited() override { m_.OnResourceInited(); }
  void OnStopped(const std::string& reason) override { m_.stopReason_ = reason; }

 private:
  Lua_GameManager& m_;
};

}  // namespace AppFramework
