// The certificate check stays on: a server with a self-signed certificate is refused.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "NetTestSupport.h"

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// Starts a local HTTPS server whose certificate is signed by its own key, then sends it one
// request through WebClient. SelfSigned builds the key and certificate and frees both, so it must
// outlive the server that uses them. The request has to end in a connection error before any
// handler runs.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes it self-signed. Signing comes last because the
    // signature covers the fields set above.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST(Tls, SelfSignedServerIsRefused) {
  SelfSigned id;
  ASSERT_NE(id.key, nullptr);
  httplib::SSLServer server(id.cert, id.key);
  ASSERT_TRUE(server.is_valid());
  int hits = 0;
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("secret", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  WebClient client;
  net_test::Frames frames{client};
  auto req = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
  req->Send();
  bool done = frames.UntilDone(req);
  // Stop and join come before the assertion: a failing ASSERT returns at once, and destroying a
  // joinable thread ends the process. Joining also makes it sound to read hits here.
  server.stop();
  thread.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(req->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(req->error(), "Unable to complete SSL connection");
  EXPECT_EQ(req->text(), "");
  EXPECT_EQ(hits, 0);
}

}  // namespace
