#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include "platform/engine/net/TcpClient.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <deque>
#include <thread>

#include <boost/asio.hpp>

namespace engine {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

std::vector<TcpClient::Address> TcpClient::Resolve(const std::string& host, int port, std::string* error) {
  asio::io_context io;
  tcp::resolver resolver(io);
  error_code ec;
  auto results = resolver.resolve(host, std::to_string(port), ec);
  std::vector<Address> out;
  if (ec) {
    if (error) *error = ec.message();
    return out;
  }
  for (const auto& r : results) out.push_back({r.endpoint().address().to_string(), r.endpoint().address().is_v6()});
  return out;
}

struct TcpClient::Impl {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::socket socket{io};
  std::thread thread;
  std::vector<uint8_t> block;
  int timeoutMs;
  Handlers handlers;  // I/O thread only once connecting
  std::deque<std::string> outbox;
  std::atomic<bool> isConnected{false};
  bool closed = false;

  void ReadNext() {
    socket.async_read_some(asio::buffer(block), [this](error_code ec, size_t n) {
      if (ec || n == 0) {
        bool wasOpen = isConnected.exchange(false);
        if (!closed && wasOpen && handlers.ended) handlers.ended(ec == asio::error::eof || (n == 0 && !ec), ec.message());
        return;
      }
      if (handlers.received) handlers.received(block.data(), n);
      ReadNext();
    });
  }
  void WriteNext() {
    asio::async_write(socket, asio::buffer(outbox.front()), [this](error_code ec, size_t) {
      outbox.pop_front();
      if (ec) {
        outbox.clear();
        if (handlers.writeFailed) handlers.writeFailed(ec.message());
        return;
      }
      if (!outbox.empty()) WriteNext();
    });
  }
  void SetOptions() {
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
};

TcpClient::TcpClient(size_t readBlock, int timeoutMs) : impl_(std::make_shared<Impl>()) {
  impl_->block.resize(readBlock);
  impl_->timeoutMs = timeoutMs;
  impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

TcpClient::~TcpClient() {
  auto impl = impl_;
  asio::post(impl->io, [raw = impl.get()] {
    raw->closed = true;
    error_code ignored;
    raw->socket.close(ignored);
    raw->work.reset();
    raw->io.stop();
  });
  if (impl->thread.get_id() == std::this_thread::get_id()) impl->thread.detach();
  else impl->thread.join();
}

void TcpClient::Connect(const Address& to, int port, Handlers handlers) {
  error_code ec;
  auto ip = asio::ip::make_address(to.ip, ec);
  asio::post(impl_->io, [raw = impl_.get(), ip, ec, port, handlers = std::move(handlers)]() mutable {
    raw->handlers = std::move(handlers);
    raw->closed = false;
    if (ec) {
      if (raw->handlers.connected) raw->handlers.connected(ec.message());
      return;
    }
    tcp::endpoint at(ip, static_cast<unsigned short>(port));
    error_code openEc;
    raw->socket.open(at.protocol(), openEc);
    if (!openEc) raw->SetOptions();
    raw->socket.async_connect(at, [raw](error_code ec) {
      if (!ec) raw->isConnected = true;
      if (raw->handlers.connected) raw->handlers.connected(ec ? ec.message() : "");
      if (!ec) raw->ReadNext();
    });
  });
}

void TcpClient::Write(std::string bytes) {
  asio::post(impl_->io, [raw = impl_.get(), bytes = std::move(bytes)]() mutable {
    if (!raw->isConnected) {
      if (raw->handlers.writeFailed) raw->handlers.writeFailed("not connected");
      return;
    }
    raw->outbox.push_back(std::move(bytes));
    if (raw->outbox.size() == 1) raw->WriteNext();
  });
}

void TcpClient::Close() {
  asio::post(impl_->io, [raw = impl_.get()] {
    raw->closed = true;
    raw->isConnected = false;
    error_code ignored;
    raw->socket.close(ignored);
  });
}

bool TcpClient::connected() const { return impl_->isConnected; }

}  // namespace engine
