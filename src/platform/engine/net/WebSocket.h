// A websocket client for ws:// and wss:// addresses. Each client runs its connection on an I/O
// thread of its own and raises its four events there (opened, message, error, closed); whoever
// sets the handlers hands the events on to its own thread. wss:// checks the server certificate
// against the system's trust store (plus any certificate trusted with TrustCertificate) and the
// host name, and sends the host name as SNI.
//
// The calls below are meant for one owning thread. Connect and Close block that thread until the
// connection is open (or failed) or closed, up to a real-time cap; the asynchronous forms return
// at once. A client can connect again once it is closed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebSocket : public std::enable_shared_from_this<WebSocket> {
 public:
  enum class State { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };
  // Close codes of a connection that ended without a close handshake.
  static constexpr uint16_t kNoStatus = 1005, kAbnormal = 1006;

  struct Handlers {
    std::function<void()> opened;
    std::function<void(const std::string& data, bool binary)> message;
    std::function<void(const std::string& error)> error;
    std::function<void(uint16_t code, const std::string& reason)> closed;
  };

  // Throws std::invalid_argument for an address that is not ws:// or wss://host[:port][/path].
  static std::shared_ptr<WebSocket> Create(const std::string& url, std::vector<std::string> protocols = {});
  ~WebSocket();  // drops a live connection without a close handshake
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Before connecting. Handlers run on the I/O thread.
  void SetHandlers(Handlers handlers);
  // More handlers, raised after those of SetHandlers (also on the I/O thread), until the client goes away.
  void AddListeners(Handlers listeners);
  // A PEM certificate accepted as a trust anchor for wss:// (besides the system's).
  void TrustCertificate(const std::string& pem);

  void Connect();       // blocks until open or failed; the outcome also arrives as an event
  void ConnectAsync();  // does nothing unless closed
  // Throw std::logic_error unless open.
  void Send(const std::string& text);        // a text frame
  void SendBytes(const std::string& bytes);  // a binary frame
  void Ping();
  // Close with a status code (1000 when none) and a reason (at most 123 bytes). Does nothing
  // unless connecting or open; a connection still being made is dropped.
  void Close(uint16_t code = 1000, const std::string& reason = "");
  void CloseAsync(uint16_t code = 1000, const std::string& reason = "");

  State readyState() const;
  bool isAlive() const { return readyState() == State::Open; }
  const std::string& url() const { return url_; }
  const std::vector<std::string>& protocols() const { return protocols_; }

  // Real seconds a blocking Connect or Close waits at most.
  static constexpr double kBlockingCap = 30;

 private:
  struct Impl;
  WebSocket(std::string url, std::vector<std::string> protocols);
  std::string url_;
  std::vector<std::string> protocols_;
  std::shared_ptr<Impl> impl_;
};

// The parts of a ws:// or wss:// address; false when it is not one.
struct WebSocketAddress {
  bool secure = false;
  std::string host, port, target;
};
bool ParseWebSocketUrl(const std::string& url, WebSocketAddress& out);

}  // namespace engine
