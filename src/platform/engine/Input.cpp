/*
 * Turns a key press into a signal that lasts one frame: PressKey files it under the current
 * engine's next frame and GetKeyDown looks for that frame number. Both work on one list under a
 * mutex.
 */
#include "platform/engine/Input.h"

#include <mutex>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
struct Press {
  const Engine* engine;
  long long frame;
  KeyCode key;
};
std::mutex g_mutex;
std::vector<Press> g_presses;
}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  const Engine* e = Engine::TryCurrent();
  if (!e) return false;
  std::lock_guard lock(g_mutex);
  // A key pressed in frame 7 is filed for 8, answers true to each caller during 8 and is dropped
  // by a call in 9.
  std::erase_if(g_presses, [e](const Press& p) { return p.engine == e && p.frame < e->frameCount(); });
  for (const auto& p : g_presses)
    if (p.engine == e && p.frame == e->frameCount() && p.key == key) return true;
  return false;
}

void Input::PressKey(KeyCode key) {
  const Engine* e = Engine::TryCurrent();
  if (!e) return;
  std::lock_guard lock(g_mutex);
  std::erase_if(g_presses, [e](const Press& p) { return p.engine != e; });  // left by an engine now gone
  g_presses.push_back({e, e->frameCount() + 1, key});
}

}  // namespace engine
