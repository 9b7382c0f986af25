/*
 * Passes the pipeline's calls on to the app facade, the localization and the game manager, and
 * builds host and pipeline on first use, with the game manager serving as the run state.
 */
#include "update/pipeline/ManagerHost.h"

#include "framework/AppFacade.h"
#include "framework/Localization.h"
#include "services/Lua_NetworkManager.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

void ManagerUpdateHost::SendMessage(const std::string& name, MessageBody body) {
  AppFacade::Instance().SendMessageCommand(name, std::move(body));
}

std::string ManagerUpdateHost::Text(const std::string& dWord, const std::string& key) {
  return Localization::GetLanKeyWord(dWord, key);
}

void ManagerUpdateHost::SendEvent(const std::string& eventName, const std::string& bKey, const std::string& bValue) {
  m_.SendEventToVell(eventName, bKey, bValue);
}

// The number is cast unchecked, so it has to be a TDStartGameStep value.
void ManagerUpdateHost::TrackStartStep(int step) { m_.TrackStartStep(static_cast<TDStartGameStep>(step)); }

void ManagerUpdateHost::FirstRunReport(const std::string& flagKey) { m_.SendFirstRunReport(flagKey); }

Lua_NetworkManager* ManagerUpdateHost::NetManager() {
  // The facade's manager comes first, the component second; the plain pointer returned carries no
  // ownership.
  if (auto net = AppFacade::Instance().GetManager<Lua_NetworkManager>()) return net.get();
  return m_.GetComponent<Lua_NetworkManager>().get();
}

HotUpdatePipeline& Lua_GameManager::Pipeline() {
  if (!pipeline_) {
    // The host comes first because the pipeline keeps a reference to it.
    pipelineHost_ = std::make_shared<ManagerUpdateHost>(*this);
    pipeline_ = std::make_shared<HotUpdatePipeline>(*pipelineHost_, *this);
  }
  return *pipeline_;
}

}  // namespace AppFramework
