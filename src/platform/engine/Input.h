// Keys as the engine reports them to components: a key pressed between frames counts as gone down in
// the next frame, and only in that frame. The client and tests press keys (thread-safe).
#pragma once

namespace engine {

enum class KeyCode { Escape = 27 };  // Escape is also the Android back key

class Input {
 public:
  // True during the frame after the key was pressed.
  static bool GetKeyDown(KeyCode key);
  // The key goes down in the next frame of the current engine.
  static void PressKey(KeyCode key);
};

}  // namespace engine
