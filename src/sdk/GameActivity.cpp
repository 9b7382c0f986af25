#include "sdk/GameActivity.h"

#include "platform/android/GameServices.h"
#include "platform/android/Proxy.h"

namespace AppFramework {

android::Value GameActivity::Call(const std::string& method, const android::Args& args) {
  android::JavaClass player(android::kPlayerClass);
  android::JavaObject activity = player.GetStaticObject("currentActivity");
  return activity.Call(method, args);
}

std::string GameActivity::CallText(const std::string& method, const android::Args& args) {
  return Call(method, args).AsString().value_or("");
}

bool GameActivity::CallBool(const std::string& method, const android::Args& args) {
  android::Value v = Call(method, args);
  return v.type == android::Type::Boolean && v.b;
}

std::optional<std::string> GameActivity::CallStaticWithActivity(const std::string& method) {
  android::JavaClass player(android::kPlayerClass);
  android::JavaObject activity = player.GetStaticObject("currentActivity");
  android::JavaClass own(activity.ClassName());
  return own.CallStatic(method, {activity.AsArg()}).AsString();
}

}  // namespace AppFramework
