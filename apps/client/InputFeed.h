// --input: timed pointer actions read from a JSON list and fed to the engine's event system as the
// clock reaches them, so a run of the real client can press the game's buttons.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ui/EventSystem.h"

namespace client {

struct TimedAction {
  double t = 0;  // seconds since the start
  engine::PointerAction action;
};

// [{"t": seconds, "action": "down" | "move" | "up", "x": pixels, "y": pixels}, ...], in time order
// once read (equal times keep the file's order); nothing with *error set when the file is not such a list.
std::optional<std::vector<TimedAction>> LoadInput(const std::string& path, std::string* error);

class InputFeed {
 public:
  explicit InputFeed(std::vector<TimedAction> actions) : actions_(std::move(actions)) {}
  // Feeds every action due at `now` to the current event system, adding one to the scene when
  // there is none.
  void Frame(double now);
  bool done() const { return next_ >= actions_.size(); }

 private:
  std::vector<TimedAction> actions_;
  size_t next_ = 0;
};

}  // namespace client
