// Screen settings components change at run time (the screen size itself is part of the device profile).
#pragma once

namespace engine {

// Values of Screen::sleepTimeout besides a number of seconds.
namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
 public:
  static int sleepTimeout();
  static void set_sleepTimeout(int value);
};

}  // namespace engine
