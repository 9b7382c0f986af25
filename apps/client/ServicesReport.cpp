#include "ServicesReport.h"

#include <cstdio>

#include "framework/AppFacade.h"
#include "script_host/Lua_LuaManager.h"
#include "services/Lua_PanelManager.h"
#include "services/Lua_SoundManager.h"
#include "services/ResourceManager.h"

namespace client {

namespace {
constexpr const char* kPanelBundle = "ui/hello";
constexpr int kPanelLayer = 2;

std::string Channel(const engine::Ptr<engine::AudioSource>& s, const engine::Ptr<engine::AudioClip>& clip, float volume) {
  char text[160];
  std::snprintf(text, sizeof text, "%s playing=%s volume=%.2f", clip ? clip->name().c_str() : "<none>",
                s && s->isPlaying() ? "true" : "false", volume);
  return text;
}
}  // namespace

void ServicesReport::Frame() {
  if (panelOpened_) return;
  auto& facade = AppFramework::AppFacade::Instance();
  auto host = facade.GetManager<AppFramework::Lua_LuaManager>();
  auto res = facade.GetManager<AppFramework::ResourceManager>();
  // After Main: the scripts' table for the panel exists by then.
  if (!host || !host->StartRoutine() || !host->StartRoutine().IsDone() || !res || !res->manifest()) return;
  panelOpened_ = true;
  auto panels = facade.AddManager<AppFramework::Lua_PanelManager>();
  if (panels && panels->CreatePanel(kPanelBundle, kPanelLayer))
    note_("client: opened panel " + std::string(kPanelBundle) + " on layer " + std::to_string(kPanelLayer));
}

std::string ServicesReport::SoundState() {
  auto snd = AppFramework::AppFacade::Instance().GetManager<AppFramework::Lua_SoundManager>();
  if (!snd) return {};
  std::string line = "client: sound music " + Channel(snd->MusicSource(), snd->MusicSource()->clip, snd->MusicSource()->volume());
  for (const auto& s : snd->SoundSources()) {
    if (!s) continue;
    for (const auto& shot : s->oneShots()) line += "; effect " + Channel(s, shot.clip, shot.volume);
    if (s->oneShots().empty()) line += "; effect " + Channel(s, s->clip, s->volume());
  }
  return line;
}

void ServicesReport::PrintSoundState() const {
  const std::string line = SoundState();
  if (!line.empty()) note_(line);
}

}  // namespace client
