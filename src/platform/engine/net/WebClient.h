// The engine's web client: one per engine. Requests run on its own network thread; the main
// thread calls Update(now) once per frame, which copies each request's state into the request
// (so it is stable within a frame) and ends requests whose time-out has passed on the engine
// clock. Everything here is called from the main thread.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/net/Reachability.h"
#include "platform/engine/net/WebRequest.h"

namespace engine {

namespace net {
class NetworkThread;
}

class WebClient {
 public:
  // Time-out of a blocking request whose own time-out is 0, in real seconds.
  static constexpr double kBlockingDefaultTimeout = 100;

  WebClient();
  // Aborts every transfer, joins the network thread, and marks requests still in flight as
  // aborted ("Request aborted").
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The client WebRequest::Send uses: the one made last that is still alive (the engine's).
  static WebClient* Current();

  // Starts a request at once. Its engine-clock time-out counts from the time of the last
  // Update (or from the first Update when none ran yet). While offline, http(s) requests fail
  // without touching the network, at the next Update: ConnectionError, "Cannot connect to
  // destination host"; local addresses still work. Throws std::logic_error when already sent.
  void Send(const std::shared_ptr<WebRequest>& request);
  // Sends and blocks the calling (main) thread until the request is done. The engine clock does
  // not move while blocked, so the time-out is in real seconds: the request's own, or
  // kBlockingDefaultTimeout when it has none. On return the request's state is final.
  void SendBlocking(const std::shared_ptr<WebRequest>& request);

  // Once per frame, with the engine clock's seconds.
  void Update(double now);

  void SetOffline(bool offline) { offline_ = offline; }
  bool offline() const { return offline_; }
  void SetReachability(NetworkReachability r) { offline_ = r == NetworkReachability::NotReachable; }

  // Requests sent and not yet seen done by Update.
  size_t inFlight() const { return active_.size(); }

  // Manual clock, between frames: blocks until no request is under way on the network thread,
  // so simulated time does not pass while a reply is on its way. A request stops counting once it
  // is done, or held: the hold rule says its peer keeps it back on purpose (a test waiting for a
  // time-out), or it has shown no progress for kSettleCap real seconds (then a warning names it).
  void WaitSettled();
  // Tells which requests in flight a peer holds back on purpose; read while settling.
  using HoldRule = std::function<bool(const WebRequest&)>;
  void set_holdRule(HoldRule rule) { holdRule_ = std::move(rule); }
  static constexpr double kSettleCap = 10;

 private:
  friend class WebRequest;
  void Abort(WebRequest& request);
  // Prepares the request and hands it to the network thread (or marks it to fail offline).
  void Launch(const std::shared_ptr<WebRequest>& request, bool blocking);

  std::unique_ptr<net::NetworkThread> thread_;
  std::vector<std::shared_ptr<WebRequest>> active_;
  HoldRule holdRule_;
  bool offline_ = false;
  bool clockKnown_ = false;
  double lastNow_ = 0;
};

}  // namespace engine
