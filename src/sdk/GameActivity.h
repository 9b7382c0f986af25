// The game activity on the Android side: the current activity of the engine's player class, read for
// each call from the class's static "currentActivity". Every call takes the class proxy and the
// activity reference and releases both afterwards (the activity first), also when the call fails;
// an error of the bridge then passes on to the caller.
#pragma once
#include <optional>
#include <string>

#include "platform/android/Value.h"

namespace AppFramework {

class GameActivity {
 public:
  // The activity's instance method with typed arguments; returns what the method returns.
  static android::Value Call(const std::string& method, const android::Args& args = {});
  // The same, for methods returning a Java String (null gives "") or a boolean.
  static std::string CallText(const std::string& method, const android::Args& args = {});
  static bool CallBool(const std::string& method, const android::Args& args = {});
  // A static method of the activity's own class, with the activity as its one argument; its String
  // result (none for null).
  static std::optional<std::string> CallStaticWithActivity(const std::string& method);
};

}  // namespace AppFramework
