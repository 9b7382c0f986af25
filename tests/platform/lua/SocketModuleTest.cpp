// The socket library: require("socket") gives LuaSocket, and a TCP echo to a server on 127.0.0.1
// round-trips through it.
#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <thread>

#include "LuaTestUtil.h"
#include "platform/lua/NativeModules.h"

namespace {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Accepts one connection and sends back every line it reads, until the peer closes.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] {
      boost::system::error_code ec;
      tcp::socket peer(io_);
      acceptor_.accept(peer, ec);
      if (ec) return;
      asio::streambuf in;
      while (asio::read_until(peer, in, '\n', ec) && !ec) {
        std::string line{std::istreambuf_iterator<char>(&in), {}};
        asio::write(peer, asio::buffer(line), ec);
        if (ec) return;
      }
    });
  }
  ~EchoServer() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  int port_ = 0;
  std::thread thread_;
};

class SocketModuleTest : public luab_test::LuaTest {
 protected:
  void SetUp() override { luab::OpenSocket(lua_.L()); }
};

TEST_F(SocketModuleTest, ATcpEchoRoundTrips) {
  EchoServer server;
  Run("port = " + std::to_string(server.port()));
  Run(R"(
    local socket = require("socket")
    local c = assert(socket.tcp())
    c:settimeout(10)
    assert(c:connect("127.0.0.1", port))
    assert(c:send("ping 1\n"))
    first = c:receive("*l")
    assert(c:send("second line\n"))
    second = c:receive("*l")
    c:close()
  )");
  EXPECT_EQ(Eval("first"), "ping 1");
  EXPECT_EQ(Eval("second"), "second line");
}

TEST_F(SocketModuleTest, TheLuaHalfAndTheCoreAreOneModule) {
  Run("socket = require('socket'); core = require('socket.core')");
  EXPECT_EQ(Eval("socket == core"), "true");
  EXPECT_EQ(Eval("type(socket.connect)"), "function") << "defined by the Lua half";
  EXPECT_EQ(Eval("type(socket.gettime)"), "function");
  EXPECT_EQ(Eval("package.loaded.socket == socket"), "true");
}

TEST_F(SocketModuleTest, AConnectionToAClosedPortFailsWithAnError) {
  int port;
  {
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    port = a.local_endpoint().port();
  }
  Run("local socket = require('socket'); c, err = socket.connect('127.0.0.1', " + std::to_string(port) + ")");
  EXPECT_EQ(Eval("c"), "nil");
  EXPECT_EQ(Eval("err"), "connection refused");
}

}  // namespace
