// A websocket echo server on 127.0.0.1, plain or over TLS: the development server's websocket
// endpoint, also used by the tests and benchmarks.
// Every connection echoes what it gets (text as text, binary as binary), except these texts:
//   "close:<code>:<reason>"   the server closes with that code and reason
//   "flood:<count>:<size>"    the server sends count text messages of size bytes
//   "drop"                    the server drops the connection without a close handshake
// It runs on one thread of its own; the destructor ends every connection and joins it.
#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace devserver {

// A self-signed certificate for 127.0.0.1 (as an IP subject alternative name), in PEM.
struct SelfSigned {
  std::string certPem, keyPem;
};
SelfSigned MakeSelfSigned();

class WsEchoServer {
 public:
  explicit WsEchoServer(int port = 0);                 // ws://; 0 picks a free port
  explicit WsEchoServer(const SelfSigned& id);  // wss://
  ~WsEchoServer();
  WsEchoServer(const WsEchoServer&) = delete;
  WsEchoServer& operator=(const WsEchoServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const;
  int accepted() const { return accepted_; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool secure_ = false;
  std::atomic<int> accepted_{0};
};

}  // namespace devserver
