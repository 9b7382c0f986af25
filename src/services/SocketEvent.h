// One websocket event for the scripts, and the queue that carries events from the clients' I/O
// threads to the network manager's per-frame drain on the main thread.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/net/WebSocket.h"
#include "platform/lua/LuaApi.h"

namespace AppFramework {

struct SocketEvent {
  static constexpr int32_t kError = 1, kMessage = 2, kClosed = 3, kOpened = 4;

  SocketEvent(int32_t type_, std::shared_ptr<engine::WebSocket> ws_, std::optional<std::string> msg_)
      : type(type_), ws(std::move(ws_)), msg(std::move(msg_)) {}

  int32_t type = 0;
  std::shared_ptr<engine::WebSocket> ws;
  std::optional<std::string> msg;     // error text (1) or message data (2)
  uint16_t code = 0;                  // close status (3)
  std::optional<std::string> reason;  // close reason (3)
};

// Message data as the scripts see it: a text frame as it is, a binary frame as upper-case hex
// pairs joined by "-" ("01-AB").
std::string SocketMessageData(const std::string& data, bool binary);

// Safe for any number of producers and one consumer.
class SocketEventQueue {
 public:
  void Enqueue(SocketEvent ev) {
    std::lock_guard<std::mutex> lock(m_);
    q_.push_back(std::move(ev));
  }
  std::optional<SocketEvent> TryDequeue() {
    std::lock_guard<std::mutex> lock(m_);
    if (q_.empty()) return std::nullopt;
    SocketEvent ev = std::move(q_.front());
    q_.pop_front();
    return ev;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(m_);
    return q_.size();
  }

 private:
  mutable std::mutex m_;
  std::deque<SocketEvent> q_;
};

// Engine.WebSocket (the client's own operations) and AppFramework.SocketEvent.
void Register_SocketEvent(lua_State* L);

}  // namespace AppFramework
