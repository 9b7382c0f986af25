// A TCP client on an I/O thread of its own: resolve, asynchronous connect, a read loop in blocks,
// queued asynchronous writes. Every handler runs on the I/O thread. Send and receive time-outs of
// the socket and no-delay are set when it connects.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TcpClient {
 public:
  struct Handlers {
    std::function<void(const std::string& error)> connected;  // "" on success
    // A block of received bytes; the buffer is reused for the next read.
    std::function<void(const uint8_t* data, size_t size)> received;
    // The read loop ended: closed by the peer (eof true) or failed with error.
    std::function<void(bool eof, const std::string& error)> ended;
    std::function<void(const std::string& error)> writeFailed;
  };
  struct Address {
    std::string ip;
    bool v6 = false;
  };

  // Addresses of host in the resolver's order; empty (and error set) when there are none.
  static std::vector<Address> Resolve(const std::string& host, int port, std::string* error = nullptr);

  TcpClient(size_t readBlock, int timeoutMs);
  ~TcpClient();  // closes and joins the I/O thread
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  void Connect(const Address& to, int port, Handlers handlers);
  void Write(std::string bytes);
  void Close();
  bool connected() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
