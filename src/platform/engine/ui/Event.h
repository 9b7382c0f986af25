// Engine events: an ordered list of listeners, added one at a time, removed all at once, invoked
// in the order added. A listener may add listeners or clear the event while it runs; the running
// invocation still calls the listeners it started with.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener fn) {
    if (fn) listeners_.push_back(std::make_shared<Listener>(std::move(fn)));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Args... args) const {
    auto running = listeners_;  // copies the handles, not the listeners
    for (auto& fn : running) (*fn)(args...);
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine
