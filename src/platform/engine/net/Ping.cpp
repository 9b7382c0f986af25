#include "platform/engine/net/Ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr int kSliceMs = 20;  // how often a waiting probe looks at its stop flag

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits for events on fd until they come (true), the stop flag, or the deadline (false).
bool WaitFor(int fd, short events, const std::atomic<bool>& stop, Clock::time_point deadline, short* revents) {
  while (!stop.load() && Clock::now() < deadline) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, kSliceMs);
    if (n > 0) {
      *revents = p.revents;
      return true;
    }
    if (n < 0 && errno != EINTR) return false;
  }
  return false;
}

int Elapsed(Clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// -1: failed; -2: ping sockets not allowed here (try TCP); else milliseconds.
int IcmpProbe(const sockaddr_in& to, const std::atomic<bool>& stop) {
  Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (fd.get() < 0) return -2;
  icmphdr req{};
  req.type = ICMP_ECHO;
  req.un.echo.sequence = htons(1);  // the kernel sets the identifier and the checksum
  const auto start = Clock::now();
  if (::sendto(fd.get(), &req, sizeof req, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
    return errno == EACCES || errno == EPERM ? -2 : -1;
  const auto deadline = start + kGiveUp;
  for (;;) {
    short revents = 0;
    if (!WaitFor(fd.get(), POLLIN, stop, deadline, &revents)) return -1;
    unsigned char buf[256];
    ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < static_cast<ssize_t>(sizeof(icmphdr))) return -1;
    icmphdr reply;
    std::memcpy(&reply, buf, sizeof reply);
    if (reply.type == ICMP_ECHOREPLY) return Elapsed(start);
  }
}

int TcpProbe(sockaddr_in to, const std::atomic<bool>& stop) {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return -1;
  to.sin_port = htons(80);
  const auto start = Clock::now();
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return Elapsed(start);
  if (errno == ECONNREFUSED) return Elapsed(start);
  if (errno != EINPROGRESS) return -1;
  short revents = 0;
  if (!WaitFor(fd.get(), POLLOUT, stop, start + kGiveUp, &revents)) return -1;
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len);
  return err == 0 || err == ECONNREFUSED ? Elapsed(start) : -1;
}

}  // namespace

Ptr<Ping> Ping::Start(const std::string& address) { return Ptr<Ping>(std::make_shared<Ping>(address)); }

Ping::Ping(std::string address) : address_(std::move(address)) {
  thread_ = std::thread([this] { Run(); });
}

Ping::~Ping() { Stop(); }

void Ping::Destroy() {
  Stop();
  Object::Destroy();
}

void Ping::Stop() {
  stop_->store(true);
  if (thread_.joinable()) thread_.join();
}

std::string Ping::method() const {
  switch (method_.load()) {
    case 1: return "icmp";
    case 2: return "tcp";
    default: return "";
  }
}

void Ping::Run() {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  int ms = -1;
  if (::inet_pton(AF_INET, address_.c_str(), &to.sin_addr) == 1) {
    method_ = 1;
    ms = IcmpProbe(to, *stop_);
    if (ms == -2) {
      method_ = 2;
      ms = TcpProbe(to, *stop_);
    }
  }
  time_ = ms < 0 ? -1 : ms;
  done_ = true;
}

}  // namespace engine
