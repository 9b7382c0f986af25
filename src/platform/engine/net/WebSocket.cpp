#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include "platform/engine/net/WebSocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using beast::error_code;

bool ParseWebSocketUrl(const std::string& url, WebSocketAddress& out) {
  std::string rest;
  if (url.rfind("ws://", 0) == 0) {
    out.secure = false;
    rest = url.substr(5);
  } else if (url.rfind("wss://", 0) == 0) {
    out.secure = true;
    rest = url.substr(6);
  } else {
    return false;
  }
  size_t slash = rest.find_first_of("/?");
  std::string authority = rest.substr(0, slash);
  out.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (out.target[0] == '?') out.target = "/" + out.target;
  // User info before an '@' is refused, not stripped.
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  std::string host = authority, port;
  if (authority[0] == '[') {  // [v6]:port
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    // The host is kept without its brackets, as the resolver and the address check take it;
    // Handshake puts them back.
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return false;
      port = authority.substr(close + 2);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;
  if (port.empty()) port = out.secure ? "443" : "80";
  // At most five digits may remain here, so std::stoi below can neither throw nor overflow.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  if (std::stoi(port) < 1 || std::stoi(port) > 65535) return false;
  out.host = host;
  out.port = port;
  return true;
}

namespace {

using Done = std::function<void(error_code, const char* stage)>;
using Completion = std::function<void(error_code)>;

// One connection's stream, plain or over TLS.
class Link {
 public:
  virtual ~Link() = default;
  // Connects, does the TLS and websocket handshakes; stage names the step that failed.
  virtual void Open(const tcp::resolver::results_type& addresses, const WebSocketAddress& where,
                    const std::vector<std::string>& protocols, Done done) = 0;
  virtual void Read(beast::flat_buffer& buffer, Completion done) = 0;
  virtual void Write(const std::string& data, bool binary, Completion done) = 0;
  virtual void Ping(Completion done) = 0;
  virtual void Close(const websocket::close_reason& why, Completion done) = 0;
  virtual bool GotBinary() const = 0;
  virtual websocket::close_reason Reason() const = 0;
  virtual void Drop() = 0;  // closes the socket at once
};

// Next is the layer under the websocket: a bare TCP stream, or a TLS stream over one. The virtual
// interface lets Impl drive both in the same way.
template <class Next>
class LinkOf final : public Link {
 public:
  template <class... A>
  explicit LinkOf(A&&... args) : ws_(std::forward<A>(args)...) {}

  void Open(const tcp::resolver::results_type& addresses, const WebSocketAddress& where,
            const std::vector<std::string>& protocols, Done done) override {
    auto& lowest = beast::get_lowest_layer(ws_);
    // One 30 second deadline covers both the TCP connect and the TLS handshake; it is lifted in
    // Handshake.
    lowest.expires_after(std::chrono::seconds(30));
    lowest.async_connect(addresses, [this, where, protocols, done](error_code ec, const tcp::endpoint&) {
      if (ec) return done(ec, "connect");
      if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
        Handshake(where, protocols, done);
      } else {
        boost::system::error_code addrEc;
        asio::ip::make_address(where.host, addrEc);
        // SNI is for host names only, never for address literals.
        if (addrEc && !SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), where.host.c_str())) {
          return done(error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()), "tls");
        }
        // Peer checking has to be set before the handshake starts, because the certificate is
        // judged during it. A wrong host name then ends the connect with stage "tls".
        ws_.next_layer().set_verify_mode(ssl::verify_peer);
        ws_.next_layer().set_verify_callback(ssl::host_name_verification(where.host));
        ws_.next_layer().async_handshake(ssl::stream_base::client, [this, where, protocols, done](error_code ec) {
          if (ec) return done(ec, "tls");
          Handshake(where, protocols, done);
        });
      }
    });
  }
  void Read(beast::flat_buffer& buffer, Completion done) override {
    ws_.async_read(buffer, [done](error_code ec, size_t) { done(ec); });
  }
  void Write(const std::string& data, bool binary, Completion done) override {
    // The text or binary choice is a setting of the stream that the next message picks up, so it
    // is set before each write.
    ws_.binary(binary);
    ws_.async_write(asio::buffer(data), [done](error_code ec, size_t) { done(ec); });
  }
  void Ping(Completion done) override { ws_.async_ping({}, done); }
  void Close(const websocket::close_reason& why, Completion done) override { ws_.async_close(why, done); }
  bool GotBinary() const override { return ws_.got_binary(); }
  websocket::close_reason Reason() const override { return ws_.reason(); }
  // Closing the socket makes pending operations complete with an error, and their completions then
  // do the rest of the clean-up.
  void Drop() override {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void Handshake(const WebSocketAddress& where, const std::vector<std::string>& protocols, Done done) {
    // The TCP stream's own timer must be off before the websocket layer's timeouts take over;
    // otherwise the connect deadline would cut off a live connection.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    std::string offered;
    for (const auto& p : protocols) offered += (offered.empty() ? "" : ", ") + p;
    // The protocols go out as one header, such as "chat, json"; with none offered the header is
    // left out.
    ws_.set_option(websocket::stream_base::decorator([offered](websocket::request_type& req) {
      if (!offered.empty()) req.set(beast::http::field::sec_websocket_protocol, offered);
    }));
    // Only an IPv6 literal contains a colon here, so "::1" with port "80" is sent as "[::1]:80".
    std::string host = where.host.find(':') != std::string::npos ? "[" + where.host + "]" : where.host;
    ws_.async_handshake(host + ":" + where.port, where.target, [done](error_code ec) {
      done(ec, "handshake");
    });
  }

  websocket::stream<Next> ws_;
};

}  // namespace

// State shared by the owner and the I/O thread. Member order matters: the link, the resolver and
// the TLS context are destroyed before the io_context declared first, which they depend on.
struct WebSocket::Impl {
  asio::io_context io;
  // Keeps io.run() from returning while no connection has work pending; the destructor releases
  // it.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  ssl::context tls{ssl::context::tls_client};
  WebSocketAddress where;
  std::vector<std::string> protocols;

  std::mutex m;  // guards handlers, state changes seen by waiters
  std::condition_variable changed;
  Handlers handlers;
  std::vector<Handlers> listeners;
  // Atomic, so it can be read without the mutex; writes still take the mutex for the sake of the
  // waiters.
  std::atomic<State> state{State::Closed};

  // I/O thread only.
  std::unique_ptr<Link> link;
  tcp::resolver resolver{io};
  beast::flat_buffer buffer;
  std::deque<std::pair<std::string, bool>> outbox;
  bool writing = false, pinging = false;
  bool closing = false;  // a close we asked for is under way
  bool ended = true;     // the closed (or failed-connect) event of this connection was raised
  websocket::close_reason asked;

  // Changing the state under the lock keeps a waiter from missing the notification between testing
  // its condition and going to sleep.
  void SetState(State s) {
    {
      std::lock_guard<std::mutex> lock(m);
      state = s;
    }
    changed.notify_all();
  }
  // Returns when the state is no longer s or when kBlockingCap runs out, without telling which.
  void WaitWhile(State s) {
    std::unique_lock<std::mutex> lock(m);
    changed.wait_for(lock, std::chrono::duration<double>(kBlockingCap), [&] { return state != s; });
  }
  // Copies the chosen handlers under the lock and calls them after releasing it, so a handler may
  // itself call SetHandlers or AddListeners without deadlock. Such a change counts from the next
  // event on.
  template <class F>
  void Raise(F pick) {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard<std::mutex> lock(m);
      if (auto call = pick(handlers)) calls.push_back(std::move(call));
      for (auto& l : listeners)
        if (auto call = pick(l)) calls.push_back(std::move(call));
    }
    for (auto& call : calls) call();
  }
  void RaiseOpened() {
    Raise([](Handlers& h) -> std::function<void()> { return h.opened ? h.opened : nullptr; });
  }
  // The queued calls refer to data by reference, which holds because Raise runs them before it
  // returns.
  void RaiseMessage(std::string data, bool binary) {
    Raise([&](Handlers& h) -> std::function<void()> {
      if (!h.message) return nullptr;
      return [fn = h.message, &data, binary] { fn(data, binary); };
    });
  }
  void RaiseError(std::string text) {
    Raise([&](Handlers& h) -> std::function<void()> {
      if (!h.error) return nullptr;
      return [fn = h.error, &text] { fn(text); };
    });
  }
  void RaiseClosed(uint16_t code, std::string reason) {
    Raise([&](Handlers& h) -> std::function<void()> {
      if (!h.closed) return nullptr;
      return [fn = h.closed, code, &reason] { fn(code, reason); };
    });
  }

  // ---- I/O thread ----
  void StartConnect() {
    // Runs only for a connect still wanted, and only once the previous connection has raised its
    // end.
    if (state != State::Connecting || !ended) return;
    ended = false;
    closing = false;
    writing = pinging = false;
    outbox.clear();
    buffer.clear();
    if (where.secure) link = std::make_unique<LinkOf<beast::ssl_stream<beast::tcp_stream>>>(io, tls);
    else link = std::make_unique<LinkOf<beast::tcp_stream>>(io);
    resolver.async_resolve(where.host, where.port, [this](error_code ec, tcp::resolver::results_type addresses) {
      if (ec) return Failed(ec, "resolve");
      // A cancel can come too late to stop a lookup that has already finished. Without this test
      // Open would start a connection after StartClose had dropped the link.
      if (closing) return Failed(asio::error::operation_aborted, "connect");
      link->Open(addresses, where, protocols, [this](error_code ec, const char* stage) {
        if (ec) return Failed(ec, stage);
        if (closing) {  // closed while connecting: end it now
          link->Drop();
          return Failed(asio::error::operation_aborted, stage);
        }
        // This order makes the opened event come before the first message, and lets a blocking
        // Connect return only after the opened handlers ran.
        RaiseOpened();
        SetState(State::Open);
        ReadNext();
      });
    });
  }
  // Each end raises its event before the state changes, so a blocking call returns after it.
  void Failed(error_code ec, const char* stage) {
    ended = true;
    // A connect that was closed on request ends with the closed event and the requested code.
    // Other failures raise only an error, prefixed with the stage, as in "resolve: ...".
    if (closing) RaiseClosed(asked.code, std::string(asked.reason.c_str()));
    else RaiseError(std::string(stage) + ": " + ec.message());
    SetState(State::Closed);
  }
  void ReadNext() {
    link->Read(buffer, [this](error_code ec) {
      if (ec) return ReadEnded(ec);
      // The message is copied out and the buffer emptied before the next read, which would
      // otherwise append to the old bytes.
      std::string data = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      RaiseMessage(std::move(data), link->GotBinary());
      ReadNext();
    });
  }
  void ReadEnded(error_code ec) {
    if (ended || closing) return;  // our own close reports the end
    ended = true;
    // A close frame from the peer raises closed alone, with 1005 when it carried no code. Any
    // other read error raises error first and then closed with 1006.
    if (ec == websocket::error::closed) {
      auto why = link->Reason();
      RaiseClosed(why.code == websocket::close_code::none ? kNoStatus : static_cast<uint16_t>(why.code),
                  std::string(why.reason.c_str()));
    } else {
      link->Drop();
      RaiseError(ec.message());
      RaiseClosed(kAbnormal, "");
    }
    SetState(State::Closed);
  }
  void Enqueue(std::string data, bool binary) {
    // Tested again because the state may have changed since Send checked it on the caller's
    // thread; such a message is dropped.
    if (state != State::Open || closing) return;
    outbox.emplace_back(std::move(data), binary);
    // The stream allows one write at a time, so a message arriving during a write waits for
    // WriteNext to reach it.
    if (!writing) WriteNext();
  }
  void WriteNext() {
    if (outbox.empty() || ended) {
      writing = false;
      return;
    }
    writing = true;
    // The write refers to the string at the front of the queue, so it is popped only on
    // completion. Appending to a deque does not move the elements already in it.
    link->Write(outbox.front().first, outbox.front().second, [this](error_code ec) {
      outbox.pop_front();
      if (ec) {
        writing = false;
        outbox.clear();
        if (!ended && !closing) RaiseError("send: " + ec.message());
        return;
      }
      WriteNext();
    });
  }
  void StartPing() {
    // A ping asked for while another is still being written is dropped, not queued.
    if (state != State::Open || closing || pinging) return;
    pinging = true;
    link->Ping([this](error_code) { pinging = false; });
  }
  void StartClose(websocket::close_reason why) {
    if (ended || closing) return;
    // From here on Enqueue takes no more messages and ReadEnded stays silent, which leaves the
    // closed event to the completion below or to Failed.
    closing = true;
    asked = why;
    if (state == State::Connecting) {  // the connect's completion ends it
      resolver.cancel();
      if (link) link->Drop();
      return;
    }
    SetState(State::Closing);
    link->Close(why, [this](error_code) {
      if (ended) return;
      ended = true;
      auto reply = link->Reason();
      // The peer's code wins when it sent one: asking for 1000 and getting 1001 back reports 1001.
      if (reply.code != websocket::close_code::none)
        RaiseClosed(static_cast<uint16_t>(reply.code), std::string(reply.reason.c_str()));
      else
        RaiseClosed(asked.code, std::string(asked.reason.c_str()));
      SetState(State::Closed);
    });
  }
};

std::shared_ptr<WebSocket> WebSocket::Create(const std::string& url, std::vector<std::string> protocols) {
  return std::shared_ptr<WebSocket>(new WebSocket(url, std::move(protocols)));
}

WebSocket::WebSocket(std::string url, std::vector<std::string> protocols)
    : url_(std::move(url)), protocols_(std::move(protocols)), impl_(std::make_shared<Impl>()) {
  // Thrown before the thread starts, so a bad address leaves no running thread behind.
  if (!ParseWebSocketUrl(url_, impl_->where)) throw std::invalid_argument("not a websocket address: " + url_);
  impl_->protocols = protocols_;
  impl_->tls.set_default_verify_paths();
  // The thread keeps its state alive, so the last owner may let go of the client on it.
  impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

WebSocket::~WebSocket() {
  auto impl = impl_;
  SetHandlers({});  // a client going away raises nothing more
  {
    std::lock_guard<std::mutex> lock(impl->m);
    impl->listeners.clear();
  }
  // The link belongs to the I/O thread, so it is dropped there. The pointer is raw because a
  // shared one in a handler queued inside Impl would make Impl keep itself alive.
  asio::post(impl->io, [raw = impl.get()] {
    if (raw->link) raw->link->Drop();
    raw->resolver.cancel();
    raw->work.reset();
    raw->io.stop();
  });
  // A thread cannot join itself, so when the last owner lets go inside a handler the thread is
  // detached and finishes on its own reference to Impl.
  if (impl->thread.get_id() == std::this_thread::get_id()) impl->thread.detach();
  else impl->thread.join();
}

void WebSocket::SetHandlers(Handlers handlers) {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->handlers = std::move(handlers);
}

void WebSocket::AddListeners(Handlers listeners) {
  std::lock_guard<std::mutex> lock(impl_->m);
  impl_->listeners.push_back(std::move(listeners));
}

void WebSocket::TrustCertificate(const std::string& pem) {
  error_code ec;
  impl_->tls.add_certificate_authority(asio::buffer(pem), ec);
  if (ec) throw std::invalid_argument("not a PEM certificate: " + ec.message());
}

// Test and change happen under one lock, so of two calls only one starts a connect. The state is
// set here, not on the I/O thread, or Connect could still see Closed and return at once.
void WebSocket::ConnectAsync() {
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    if (impl_->state != State::Closed) return;
    impl_->state = State::Connecting;
  }
  asio::post(impl_->io, [raw = impl_.get()] { raw->StartConnect(); });
}

void WebSocket::Connect() {
  ConnectAsync();
  impl_->WaitWhile(State::Connecting);
}

namespace {
void RequireOpen(WebSocket::State s) {
  if (s != WebSocket::State::Open) throw std::logic_error("the websocket is not open");
}
}  // namespace

void WebSocket::Send(const std::string& text) {
  RequireOpen(readyState());
  // The text is copied into the posted task, since the caller's string may be gone when it runs.
  asio::post(impl_->io, [raw = impl_.get(), text] { raw->Enqueue(text, false); });
}

void WebSocket::SendBytes(const std::string& bytes) {
  RequireOpen(readyState());
  asio::post(impl_->io, [raw = impl_.get(), bytes] { raw->Enqueue(bytes, true); });
}

void WebSocket::Ping() {
  RequireOpen(readyState());
  asio::post(impl_->io, [raw = impl_.get()] { raw->StartPing(); });
}

void WebSocket::CloseAsync(uint16_t code, const std::string& reason) {
  // A control frame carries at most 125 bytes, and the status code takes two of them.
  if (reason.size() > 123) throw std::invalid_argument("a close reason has at most 123 bytes");
  State s = readyState();
  if (s != State::Open && s != State::Connecting) return;
  websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
  asio::post(impl_->io, [raw = impl_.get(), why] { raw->StartClose(why); });
}

void WebSocket::Close(uint16_t code, const std::string& reason) {
  CloseAsync(code, reason);
  std::unique_lock<std::mutex> lock(impl_->m);
  // Waits for Closed itself, because an open connection passes through Closing first.
  impl_->changed.wait_for(lock, std::chrono::duration<double>(kBlockingCap),
                          [&] { return impl_->state == State::Closed; });
}

WebSocket::State WebSocket::readyState() const { return impl_->state; }

}  // namespace engine
