/*
 * Runs a WebSocket echo server on the loopback address, plain or over TLS, and makes a short-lived
 * certificate for the latter. Each accepted connection becomes a Session that loops through Read,
 * Handle and Queue; a few text commands make it close, drop the connection or send a burst instead
 * of echoing. A single thread runs all handlers, so sessions, outboxes and the session list need
 * no locks. The constructors start that thread once the socket listens, and the destructor posts
 * the teardown to it and joins.
 */
#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include "WsEcho.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace devserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using beast::error_code;

namespace {
// Takes the writer as a plain function pointer, so one helper serves both certificate and key. The
// data pointer refers to memory inside the BIO, so the bytes are copied before it is freed.
std::string Pem(int (*write)(BIO*, void*), void* what) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio, what);
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<size_t>(n));
  BIO_free(bio);
  return out;
}
}  // namespace

SelfSigned MakeSelfSigned() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  // Versions count from zero: 2 means X.509 v3, which the extensions below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Validity begins a minute ago, so a peer whose clock runs slightly behind still accepts it, and
  // ends an hour from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // Clients check an IP address against the alternative name, and CA:TRUE lets the certificate act
  // as its own trust root.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers every field and extension set above.
  X509_sign(cert, key, EVP_sha256());
  SelfSigned out;
  out.certPem = Pem([](BIO* b, void* c) { return PEM_write_bio_X509(b, static_cast<X509*>(c)); }, cert);
  out.keyPem = Pem(
      [](BIO* b, void* k) {
        return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
      },
      key);
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

namespace {

// Hides the stream type, so one list can hold plain and TLS sessions alike.
class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Drop() = 0;
};

template <class Next>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Next>> {
 public:
  template <class... A>
  explicit Session(A&&... args) : ws_(std::forward<A>(args)...) {}

  // Not part of the constructor, because shared_from_this needs an owning shared_ptr. Each pending
  // callback holds self; when one ends in an error and starts nothing further, the last reference
  // goes and the session is destroyed.
  void Start() {
    auto self = this->shared_from_this();
    if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
      Accept();
    } else {
      ws_.next_layer().async_handshake(ssl::stream_base::server, [self](error_code ec) {
        if (!ec) self->Accept();
      });
    }
  }
  // Closes the TCP socket with no WebSocket close frame, so the peer sees an abrupt loss. Pending
  // operations then finish with an error and release the session.
  void Drop() override {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void Accept() {
    auto self = this->shared_from_this();
    ws_.async_accept([self](error_code ec) {
      if (!ec) self->Read();
    });
  }
  void Read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](error_code ec, size_t) {
      if (ec) return;
      self->Handle();
    });
  }
  void Handle() {
    std::string data = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so without this the next message would arrive joined to
    // this one.
    buffer_.consume(buffer_.size());
    bool binary = ws_.got_binary();
    if (!binary && data.rfind("close:", 0) == 0) {
      // "close:1001:bye" has its second colon at 10, giving code 1001 and reason "bye". In
      // "close:1000" there is none, so the code runs to the end and the reason is empty. No new
      // Read follows.
      size_t colon = data.find(':', 6);
      auto code = static_cast<uint16_t>(std::stoi(data.substr(6, colon - 6)));
      std::string reason = colon == std::string::npos ? "" : data.substr(colon + 1);
      auto self = this->shared_from_this();
      ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason), [self](error_code) {});
      return;
    }
    if (!binary && data == "drop") return Drop();
    if (!binary && data.rfind("flood:", 0) == 0) {
      // "flood:3:5" queues "0xxxx", "1xxxx" and "2xxxx", so the receiver can check the order. The
      // index is cut to the size: message 12 of size 1 is just "1".
      size_t colon = data.find(':', 6);
      int count = std::stoi(data.substr(6, colon - 6));
      size_t size = std::stoul(data.substr(colon + 1));
      for (int i = 0; i < count; ++i) {
        std::string m(size, 'x');
        std::string n = std::to_string(i);
        m.replace(0, std::min(n.size(), size), n.substr(0, size));
        Queue(std::move(m), false);
      }
    } else {
      Queue(std::move(data), binary);
    }
    Read();
  }
  void Queue(std::string data, bool binary) {
    outbox_.emplace_back(std::move(data), binary);
    // Beast allows one write at a time. A size of 1 after the push means nothing was in flight;
    // otherwise the running write's callback will reach this entry.
    if (outbox_.size() == 1) WriteNext();
  }
  void WriteNext() {
    auto self = this->shared_from_this();
    ws_.binary(outbox_.front().second);
    // The front entry stays queued until the write completes, since the write uses its memory;
    // appending to a deque does not move it.
    ws_.async_write(asio::buffer(outbox_.front().first), [self](error_code ec, size_t) {
      if (ec) return;
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->WriteNext();
    });
  }

  websocket::stream<Next> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::pair<std::string, bool>> outbox_;
};

}  // namespace

struct WsEchoServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::unique_ptr<ssl::context> tls;
  // Weak, so the list does not keep finished sessions alive; their entries stay and lock to null.
  std::vector<std::weak_ptr<SessionBase>> sessions;
  std::atomic<int>* accepted = nullptr;
  std::thread thread;

  void AcceptNext() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
      if (ec) return;
      // Counts TCP connections, before any TLS or WebSocket handshake has succeeded.
      ++*accepted;
      if (tls) {
        auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(std::move(socket), *tls);
        sessions.push_back(s);
        s->Start();
      } else {
        auto s = std::make_shared<Session<beast::tcp_stream>>(std::move(socket));
        sessions.push_back(s);
        s->Start();
      }
      AcceptNext();
    });
  }
};

namespace {
void Listen(WsEchoServer::Impl& impl, int& port) {
  tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  impl.acceptor.open(at.protocol());
  impl.acceptor.set_option(asio::socket_base::reuse_address(true));
  impl.acceptor.bind(at);
  impl.acceptor.listen();
  // Port 0 lets the system choose, so the real number is written back to the caller.
  port = impl.acceptor.local_endpoint().port();
  // Queued before the thread starts, because run returns at once when it has no work.
  impl.AcceptNext();
  impl.thread = std::thread([&impl] { impl.io.run(); });
}
}  // namespace

WsEchoServer::WsEchoServer(int port) : impl_(std::make_unique<Impl>()), port_(port) {
  impl_->accepted = &accepted_;
  Listen(*impl_, port_);
}

WsEchoServer::WsEchoServer(const SelfSigned& id) : impl_(std::make_unique<Impl>()), secure_(true) {
  impl_->accepted = &accepted_;
  // Set before Listen, since the accept handler reads tls to choose the session type.
  impl_->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
  impl_->tls->use_certificate_chain(asio::buffer(id.certPem));
  impl_->tls->use_private_key(asio::buffer(id.keyPem), ssl::context::pem);
  Listen(*impl_, port_);
}

WsEchoServer::~WsEchoServer() {
  // Sockets are not to be touched from two threads at once, so closing happens on the io thread.
  // The join must finish before impl_ is destroyed, as the handlers hold raw pointers into it.
  asio::post(impl_->io, [impl = impl_.get()] {
    error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& w : impl->sessions)
      if (auto s = w.lock()) s->Drop();
    impl->io.stop();
  });
  impl_->thread.join();
}

std::string WsEchoServer::Url(const std::string& path) const {
  return std::string(secure_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace devserver
