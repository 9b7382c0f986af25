// Calls of the game activity's methods on the Android side (the player class's "currentActivity"),
// for the SDK manager's services that do not go through the adapter.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace AppFramework {

class GameActivity {
 public:
  // Values keep their type across the bridge: int, boolean, String.
  using Arg = std::variant<int32_t, bool, std::string>;
  using Handler = std::function<void(const std::string& method, const std::vector<Arg>& args)>;

  // Calls the activity's method; what the Android side raises passes on to the caller.
  static void Call(const std::string& method, const std::vector<Arg>& args = {});
  // Whoever reaches the Android side: the Android bridge, or a recorder in tests. nullptr removes it;
  // without one a call is only logged.
  static void SetHandler(Handler handler);
};

}  // namespace AppFramework
