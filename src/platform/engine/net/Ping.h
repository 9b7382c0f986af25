// A ping probe: one echo to an IPv4 address, timed on a steady clock in whole milliseconds.
//
// It sends an ICMP echo through a datagram socket where the system allows unprivileged ping
// sockets; otherwise it times a TCP connect to port 80 of the address, where an answer of either
// kind (accepted or refused) ends the probe. The probe runs on a thread of its own, so the frame
// loop is never held up.
//
// isDone() turns true once an answer came (time() then holds the round trip), or when the probe
// failed: an address that is not a dotted IPv4 quad, no socket, an unreachable network, or no
// answer within 10 seconds; time() is -1 then. Destroying the probe stops it.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Object.h"

namespace engine {

class Ping : public Object {
 public:
  // Starts the probe at once.
  static Ptr<Ping> Start(const std::string& address);
  explicit Ping(std::string address);
  ~Ping() override;

  std::string TypeName() const override { return "Ping"; }
  void Destroy() override;

  const std::string& ip() const { return address_; }
  bool isDone() const { return done_.load(); }
  // Milliseconds of the round trip; -1 until done, or when the probe failed.
  int time() const { return isDone() ? time_.load() : -1; }
  // Which way the probe went (for logs and tests): "icmp", "tcp" or "" before it chose.
  std::string method() const;

 private:
  void Run();
  void Stop();

  std::string address_;
  std::atomic<bool> done_{false};
  std::atomic<int> time_{-1};
  std::atomic<int> method_{0};
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace engine
