#include "sdk/GameActivity.h"

#include "platform/engine/Log.h"

namespace AppFramework {

namespace {
GameActivity::Handler& Installed() {
  static GameActivity::Handler handler;
  return handler;
}
}  // namespace

void GameActivity::Call(const std::string& method, const std::vector<Arg>& args) {
  auto handler = Installed();  // a handler may replace itself while it runs
  if (!handler) {
    engine::Log::Debug("[SDK] no Android side for activity." + method);
    return;
  }
  handler(method, args);
}

void GameActivity::SetHandler(Handler handler) { Installed() = std::move(handler); }

}  // namespace AppFramework
