// The framed TCP client against a real server on 127.0.0.1: frames split across reads, several
// frames in one read, framed writes, the end of a connection; and the byte-order conversions.
#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "services/SocketClient.h"

namespace {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using AppFramework::ByteBuffer;
using AppFramework::SocketClient;

// Accepts one connection; the test writes and reads on it directly.
class Peer {
 public:
  // Port 0 lets the system pick a free port, which is read back for the client. The accept blocks,
  // so it runs on its own thread while the test goes on to connect.
  Peer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), socket_(io_) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { acceptor_.accept(socket_); });
  }
  // The join waits for a connection to arrive, so a test whose client never reaches this peer must
  // call Release first or it would hang here.
  ~Peer() {
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  // After the join the accept is finished and the test's thread alone uses socket_.
  void Accept() {
    if (thread_.joinable()) thread_.join();
  }
  void Send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Blocks until exactly n bytes have come, so the caller has to count the two length bytes too: 6
  // for "ping".
  std::string Receive(size_t n) {
    std::string out(n, '\0');
    asio::read(socket_, asio::buffer(out));
    return out;
  }
  void Close() { socket_.close(); }
  // Lets a peer nobody connected to finish.
  void Release() {
    // Connects to its own acceptor, which gives the waiting accept something to take and lets the
    // thread end.
    tcp::socket knock(io_);
    knock.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)));
    Accept();
  }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  tcp::socket socket_;
  int port_ = 0;
  std::thread thread_;
};

// Two length bytes, low one first, then the body. A body of 9000 bytes (0x2328) starts with 28 23.
// The length must fit 16 bits.
std::string Frame(const std::string& body) {
  return std::string{static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8)} + body;
}

class SocketClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers run on the client's I/O thread while the test reads the lists, so both sides
    // take m_. A message arrives as a reading buffer, on which ToBytes is an error, so its bytes
    // are taken from the stream; a notice is a writing buffer and can use ToBytes.
    client_.OnMessage = [this](std::shared_ptr<ByteBuffer> b) {
      std::lock_guard<std::mutex> lock(m_);
      messages_.push_back(b->stream->bytes);
    };
    client_.OnDisconnect = [this](std::shared_ptr<ByteBuffer> b) {
      std::lock_guard<std::mutex> lock(m_);
      notices_.push_back(b->ToBytes());
    };
    client_.OnRegister();
  }
  // Joining the accept shows that the peer's side is up; the client notes its own side on another
  // thread, hence the further wait.
  void Connect() {
    client_.ConnectServer("127.0.0.1", peer_.port());
    peer_.Accept();
    ASSERT_TRUE(WaitFor([&] { return client_.connected(); }));
  }
  // Real time: the client's I/O thread does the work.
  static bool WaitFor(const std::function<bool()>& done) {
    // The cap only bounds a failing test; a passing one leaves as soon as the condition holds.
    auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > cap) return false;
      std::this_thread::yield();
    }
    return true;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(m_);
    return messages_;
  }
  size_t Buffered() {
    // Despite its name, outStream is the mutex locked here around memStream, where the bytes of an
    // unfinished frame are kept.
    std::lock_guard<std::mutex> lock(client_.outStream);
    return client_.memStream.size();
  }

  engine::LogCapture log_;
  Peer peer_;
  std::mutex m_;
  std::vector<std::string> messages_, notices_;
  SocketClient client_;  // last: its I/O thread stops before the rest goes
};

TEST_F(SocketClientTest, SeveralFramesInOneRead) {
  Connect();
  // An empty body is still a message: a frame of just 00 00 must produce an empty string, also at
  // the end of the data.
  peer_.Send(Frame("abc") + Frame("") + Frame("xy") + Frame(""));
  ASSERT_TRUE(WaitFor([&] { return Messages().size() == 4; }));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"abc", "", "xy", ""}));
}

TEST_F(SocketClientTest, AFrameSplitAcrossReadsIsDeliveredOnceWhenComplete) {
  Connect();
  // The frames begin at offsets 0, 7 and 12 and end at 9014. Cut 4 falls in "hello", 8 between the
  // two length bytes of the second frame, 10 in "abc" and 5000 among the z's.
  const std::string all = Frame("hello") + Frame("abc") + Frame(std::string(9000, 'z'));
  // Split inside the first body, inside the second length, and in the large third frame.
  const size_t cuts[] = {4, 8, 10, 5000, all.size()};
  size_t from = 0, buffered = 0;
  for (size_t cut : cuts) {
    peer_.Send(all.substr(from, cut - from));
    buffered += cut - from;
    from = cut;
    // Wait until the piece arrived: either kept as a partial frame or taken as messages.
    ASSERT_TRUE(WaitFor([&] {
      // A delivered message accounts for its body plus two length bytes. After cut 8, "hello"
      // makes 7 and one byte is buffered, 8 in all. Waiting for this balance keeps the next piece
      // from being merged into the same read.
      size_t taken = 0;
      for (auto& m : Messages()) taken += m.size() + 2;
      return Buffered() + taken == buffered;
    }));
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"hello", "abc", std::string(9000, 'z')}));
  EXPECT_EQ(Buffered(), 0u);
}

TEST_F(SocketClientTest, WritesAreFramed) {
  Connect();
  client_.WriteMessage("ping");
  EXPECT_EQ(peer_.Receive(6), Frame("ping"));
  auto buffer = std::make_shared<ByteBuffer>();
  buffer->WriteShort(AppFramework::Protocal::Connect);
  client_.SendMessage(buffer);
  // The body is the 16-bit value 0x0065, low byte first, and the length before it is 2, so four
  // bytes arrive.
  EXPECT_EQ(peer_.Receive(4), Frame(std::string("\x65\x00", 2)));
  EXPECT_FALSE(buffer->stream) << "the sent buffer is closed";
  client_.SessionSend("");
  EXPECT_EQ(peer_.Receive(2), Frame(""));
  // 65536 is one more than the 16-bit length can hold; the caller gets the exception directly.
  EXPECT_THROW(client_.WriteMessage(std::string(65536, 'x')), std::invalid_argument);
}

TEST_F(SocketClientTest, ThePeerClosingEndsTheConnectionWithANotice) {
  Connect();
  peer_.Close();
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(m_);
    return !notices_.empty();
  }));
  EXPECT_EQ(notices_[0], std::string("\x67\x00", 2)) << "Protocal.Disconnect as a 16-bit value";
  EXPECT_TRUE(log_.Contains("Connection was closed by the server:>bytesRead < 1 Distype:>Disconnect"));
  // The notice may be seen before connected() turns false, so this is waited for separately.
  ASSERT_TRUE(WaitFor([&] { return !client_.connected(); }));
  client_.WriteMessage("late");
  EXPECT_TRUE(log_.Contains("client.connected----->>false"));
}

TEST_F(SocketClientTest, ARefusedConnectionEndsAsAnException) {
  // Binding and then closing an acceptor yields a port number on which nothing listens any more.
  int closed;
  {
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    closed = a.local_endpoint().port();
  }
  client_.ConnectServer("127.0.0.1", closed);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(m_);
    return !notices_.empty();
  }));
  // The code is 0x66 here, against 0x67 when the peer closes, so a receiver can tell the two
  // endings apart.
  EXPECT_EQ(notices_[0], std::string("\x66\x00", 2));
  EXPECT_EQ(log_.Count("Distype:>Exception"), 1);
  // The client went to another port, so the peer's accept is still waiting and would block its
  // destructor.
  peer_.Release();
}

TEST_F(SocketClientTest, AnUnknownHostIsLogged) {
  // The .invalid domain is reserved and does not resolve. The log is checked without waiting, so
  // the failure has to be reported before ConnectServer returns.
  client_.ConnectServer("no-such-host.invalid", 80);
  EXPECT_TRUE(log_.Contains("host invalid"));
  EXPECT_FALSE(client_.connected());
  peer_.Release();
}

TEST(ConverterTest, BigEndianReversesAndLittleEndianKeeps) {
  using AppFramework::Converter;
  EXPECT_EQ(Converter::GetBigEndian(uint16_t{0x1234}), 0x3412);
  EXPECT_EQ(Converter::GetBigEndian(int16_t{0x0102}), 0x0201);
  EXPECT_EQ(Converter::GetBigEndian(int32_t{0x01020304}), 0x04030201);
  EXPECT_EQ(Converter::GetBigEndian(uint64_t{0x0102030405060708}), 0x0807060504030201u);
  EXPECT_EQ(Converter::swapByteOrder(int32_t{1}), 0x01000000);
  // Only the round trip is checked for a double, since its reversed bytes make no meaningful
  // number to compare with.
  EXPECT_EQ(Converter::swapByteOrder(Converter::swapByteOrder(3.25)), 3.25);
  EXPECT_EQ(Converter::GetLittleEndian(int32_t{77}), 77);
  EXPECT_EQ(Converter::GetLittleEndian(2.5), 2.5);
}

}  // namespace
