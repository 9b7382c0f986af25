#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>

namespace net_test {

RawServer::RawServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  ::listen(fd_, 8);
  thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  thread_.join();
  ::close(fd_);
}

std::string RawServer::head() const {
  std::lock_guard<std::mutex> lock(m_);
  return head_;
}

std::string RawServer::body() const {
  std::lock_guard<std::mutex> lock(m_);
  return body_;
}

void RawServer::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) return;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos, need = 0;
    for (;;) {
      pollfd cp{c, POLLIN, 0};
      if (::poll(&cp, 1, 5000) <= 0) break;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string lower = data.substr(0, headEnd);
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t cl = lower.find("\r\ncontent-length:");
        need = cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 17));
      }
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + need) break;
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      head_ = headEnd == std::string::npos ? data : data.substr(0, headEnd + 2);
      body_ = headEnd == std::string::npos ? "" : data.substr(headEnd + 4);
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
    ::close(c);
  }
}

}  // namespace net_test
