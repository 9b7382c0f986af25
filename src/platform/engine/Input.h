// Keys as the engine reports them to components: a key pressed between frames counts as gone down in
// the next frame, and only in that frame. The client and tests press keys (thread-safe).
#pragma once

namespace engine {

// Escape is also the Android back key; the mouse buttons count as keys too.
enum class KeyCode { Escape = 27, Mouse0 = 323, Mouse1 = 324, Mouse2 = 325 };

class Input {
 public:
  // True during the frame after the key was pressed.
  static bool GetKeyDown(KeyCode key);
  // The key goes down in the next frame of the current engine.
  static void PressKey(KeyCode key);
  // Button 0 left, 1 right, 2 middle: true during the frame after it was pressed.
  static bool GetMouseButtonDown(int button) {
    return button >= 0 && button <= 2 && GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
  }
};

}  // namespace engine
