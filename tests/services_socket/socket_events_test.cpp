// Websocket events through the network manager against a real server on 127.0.0.1: queue order
// across sockets, the binary message form, dropped events, closes from either side, refused and
// untrusted connections, and every script call on the main thread.
#include <chrono>
#include <string>
#include <thread>

#include "framework/Facade.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Stack.h"
#include "platform/lua/State.h"
#include "services/ByteBuffer.h"
#include "services/Lua_NetworkManager.h"
#include "support/EngineFixture.h"
#include "support/Ports.h"
#include "WsEcho.h"

namespace {
using AppFramework::Lua_NetworkManager;
using devserver::WsEchoServer;

// Lets script-made websocket clients talk to a local echo server and checks which events reach the
// script function net.OnSocketMsg. The clients' threads put events into the manager's m_events
// queue, and a call to Step then hands them to the scripts. Tests therefore wait for a number of
// queued events before they step, which fixes what the frame will deliver. The Lua function record
// turns an event into a line in got, and Got copies those lines to C++. This variable is set in
// SetUp, so that record can count calls made on another thread.
std::thread::id g_mainThread;
// onMain(): whether the script runs on the test's main thread.
int OnMain(lua_State* L) {
  lua_pushboolean(L, std::this_thread::get_id() == g_mainThread);
  return 1;
}

class SocketEventsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_mainThread = std::this_thread::get_id();
    net_ = E().CreateObject("GameManager")->AddComponent<Lua_NetworkManager>();
    lua_ = std::make_unique<luab::State>();
    AppFramework::Register_Lua_NetworkManager(L());
    luab::Push(L(), net_);
    lua_setglobal(L(), "net");
    lua_pushcfunction(L(), OnMain);
    lua_setglobal(L(), "onMain");
    // The server's address becomes the default that the Lua function open uses when it is given
    // none.
    Run("url = '" + server_.Url("/") + "'");
    // Each event as one line: "<type> <socket name> <msg> <code> <reason>", and whether every
    // call came on the main thread.
    Run(R"(
      got, sockets, offMain = {}, {}, 0
      function nameOf(ws)
        for _, s in ipairs(sockets) do if s[1] == ws then return s[2] end end
        return "?"
      end
      function record(ev)
        if not onMain() then offMain = offMain + 1 end
        got[#got + 1] = table.concat({ev.type, nameOf(ev.ws), tostring(ev.msg), ev.code, tostring(ev.reason)}, " ")
      end
      function open(name, address)
        local ws = net:CreateSocket(address or url)
        sockets[#sockets + 1] = {ws, name}
        return ws
      end
    )");
  }
  void TearDown() override {
    lua_.reset();  // the scripts' clients go with the interpreter
    // The fixture's own handle is given up before the engine is torn down.
    net_.reset();
    EngineTest::TearDown();
    AppFramework::Facade::ResetRegistry();
  }
  lua_State* L() { return lua_->L(); }
  // A failed assertion leaves only Run, not the test that called it; the code is printed to show
  // which snippet broke.
  void Run(const std::string& code) { ASSERT_TRUE(lua_->DoString(code)) << code; }
  // Goes through tostring, so numbers, booleans and nil can all be compared as text, and through
  // the global _r, which the next call overwrites.
  std::string Str(const std::string& expr) {
    Run("_r = tostring(" + expr + ")");
    lua_getglobal(L(), "_r");
    std::string s = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return s;
  }
  // Waits (real time, no frames) until n events are queued: the clients' threads do the I/O.
  bool WaitQueued(size_t n) {
    auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // At least n is enough. No frame runs in this loop, so the queue is not drained while it is
    // being watched.
    while (net_->m_events->Count() < n) {
      if (std::chrono::steady_clock::now() > cap) return false;
      std::this_thread::yield();
    }
    return true;
  }
  std::vector<std::string> Got() {
    std::vector<std::string> out;
    int n = std::stoi(Str("#got"));
    // Lua lists start at 1, so the loop runs from 1 to n inclusive.
    for (int i = 1; i <= n; ++i) out.push_back(Str("got[" + std::to_string(i) + "]"));
    return out;
  }

  WsEchoServer server_;
  engine::Ptr<Lua_NetworkManager> net_;
  std::unique_ptr<luab::State> lua_;
};

TEST_F(SocketEventsTest, EventsOfTwoSocketsArriveInQueueOrderWithTheirOwnSocket) {
  Run("net.OnSocketMsg = record; a = open('a'); b = open('b'); a:Connect(); b:Connect()");
  ASSERT_TRUE(WaitQueued(2));
  // The sockets are served independently, so each echo is awaited before the next send. Without
  // these waits the replies to 'two' and 'three' could be queued in either order.
  Run("a:Send('one')");
  ASSERT_TRUE(WaitQueued(3));
  Run("b:Send('two')");
  ASSERT_TRUE(WaitQueued(4));
  Run("a:Send('three')");
  ASSERT_TRUE(WaitQueued(5));
  EXPECT_TRUE(Got().empty()) << "nothing reaches the scripts before the frame";
  E().Step();
  EXPECT_EQ(Got(), (std::vector<std::string>{"4 a nil 0 nil", "4 b nil 0 nil", "2 a one 0 nil", "2 b two 0 nil",
                                             "2 a three 0 nil"}));
  EXPECT_EQ(Str("offMain"), "0");
  EXPECT_EQ(Str("a.ReadyState"), "1");
  EXPECT_EQ(Str("a.IsAlive"), "true");
  // One frame delivers the whole queue, not one event per frame.
  EXPECT_EQ(net_->m_events->Count(), 0u);
}

TEST_F(SocketEventsTest, BinaryFramesArriveAsUpperCaseHexPairs) {
  // The ping must leave no event behind: the list below goes straight from the open to the first
  // message.
  Run("net.OnSocketMsg = record; a = open('a'); a:Connect(); a:Ping()");
  ASSERT_TRUE(WaitQueued(1));
  Run("a:SendBytes('\\0\\255')");
  ASSERT_TRUE(WaitQueued(2));
  // Lua escapes are decimal, so 1, 171 and 16 come back as 01-AB-10.
  Run("a:SendBytes('\\1\\171\\16')");
  ASSERT_TRUE(WaitQueued(3));
  Run("local b = ByteBuffer.New(); b:WriteInt(1); a:SendBytes(b:ToBytes())");
  ASSERT_TRUE(WaitQueued(4));
  E().Step();
  EXPECT_EQ(Got(), (std::vector<std::string>{"4 a nil 0 nil", "2 a 00-FF 0 nil", "2 a 01-AB-10 0 nil",
                                             "2 a 01-00-00-00 0 nil"}));
}

TEST_F(SocketEventsTest, EventsQueuedWhileUnsetAreDroppedAndNeverReplayed) {
  Run("a = open('a'); a:Connect()");
  ASSERT_TRUE(WaitQueued(1));
  E().Step();  // the open event is drained with no function to take it
  EXPECT_EQ(net_->m_events->Count(), 0u);
  // Setting the function after the drain must not bring the open event back, so the next frame
  // delivers nothing.
  Run("net.OnSocketMsg = record");
  E().Step();
  EXPECT_TRUE(Got().empty());
  Run("a:Send('after')");
  ASSERT_TRUE(WaitQueued(1));
  E().Step();
  EXPECT_EQ(Got(), (std::vector<std::string>{"2 a after 0 nil"}));
  // Reading the property gives back the same Lua function that was set, not a wrapper around it.
  EXPECT_EQ(Str("net.OnSocketMsg == record"), "true");
  Run("net.OnSocketMsg = nil");
  EXPECT_EQ(Str("net.OnSocketMsg"), "nil");
}

TEST_F(SocketEventsTest, ClosesCarryTheCodeAndReason) {
  Run("net.OnSocketMsg = record; a = open('a'); b = open('b'); c = open('c'); a:Connect(); b:Connect(); c:Connect()");
  ASSERT_TRUE(WaitQueued(3));
  Run("a:Send('close:4001:bye')");  // the server closes
  ASSERT_TRUE(WaitQueued(4));
  Run("b:Close(4002, 'done')");  // the client closes, blocking
  // Close blocks until the closing is finished, so the state can be read at once without waiting
  // for an event.
  EXPECT_EQ(Str("b.ReadyState"), "3");
  ASSERT_TRUE(WaitQueued(5));
  Run("c:Send('drop')");  // the server goes away without a close handshake
  // The count rises by two here, from 5 to 7, because a lost connection gives an error event
  // followed by a close.
  ASSERT_TRUE(WaitQueued(7));
  E().Step();
  auto got = Got();
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[3], "3 a nil 4001 bye");
  EXPECT_EQ(got[4], "3 b nil 4002 ") << "the server's reply carries the code only";
  // Only the type and socket are compared, as the error text that follows is not fixed.
  EXPECT_EQ(got[5].substr(0, 4), "1 c ");
  // 1006 is the websocket code for a connection that ended without a close frame.
  EXPECT_EQ(got[6], "3 c nil 1006 ");
  EXPECT_EQ(Str("a.ReadyState"), "3");
  // Send is fetched with a dot, so the socket has to be passed as the first argument by hand.
  EXPECT_EQ(Str("pcall(a.Send, a, 'x')"), "false") << "sending on a closed socket is a script error";
}

TEST_F(SocketEventsTest, AClientCanCloseWhileConnectingAndConnectAgainAfterwards) {
  Run("net.OnSocketMsg = record; a = open('a'); a:ConnectAsync(); a:CloseAsync()");
  ASSERT_TRUE(WaitQueued(1));
  E().Step();
  auto got = Got();
  ASSERT_EQ(got.size(), 1u);
  // Either the close beat the connection, or the connection opened first and then closed.
  if (got[0][0] == '4') {
    ASSERT_TRUE(WaitQueued(1));
    E().Step();
    EXPECT_EQ(Got().back(), "3 a nil 1000 ");
  } else {
    EXPECT_EQ(got[0], "3 a nil 1000 ");
  }
  // The same client object is used again after its close, so it keeps its entry in sockets and its
  // name. The list is emptied so that only the second connection is compared.
  Run("got = {}; a:Connect(); a:Send('again')");
  ASSERT_TRUE(WaitQueued(2));
  E().Step();
  EXPECT_EQ(Got(), (std::vector<std::string>{"4 a nil 0 nil", "2 a again 0 nil"}));
}

TEST_F(SocketEventsTest, ARefusedConnectionArrivesAsAnErrorEvent) {
  Run("net.OnSocketMsg = record; a = open('a', 'ws://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) +
      "/'); a:ConnectAsync()");
  ASSERT_TRUE(WaitQueued(1));
  E().Step();
  auto got = Got();
  ASSERT_EQ(got.size(), 1u);
  // The prefix names the stage that failed. What follows is the system's wording, so just the word
  // "refused" is looked for.
  EXPECT_EQ(got[0].rfind("1 a connect: ", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("refused"), std::string::npos) << got[0];
  EXPECT_EQ(Str("a.ReadyState"), "3");
  EXPECT_EQ(Str("offMain"), "0");
}

TEST_F(SocketEventsTest, BadAddressesAreScriptErrors) {
  // In turn: a scheme that is not websocket, no host, a port above 65535, a user part, and a port
  // without a host. The error comes from CreateSocket, before any attempt to connect.
  for (const char* bad : {"http://127.0.0.1/", "ws://", "ws://host:99999/", "ws://user@host/", "wss://:80/"}) {
    EXPECT_EQ(Str("pcall(net.CreateSocket, net, '" + std::string(bad) + "')"), "false") << bad;
  }
  // A bracketed IPv6 host with port, path and query is accepted. The socket is only created, so
  // nothing needs to listen there.
  EXPECT_EQ(Str("pcall(net.CreateSocket, net, 'ws://[::1]:8080/path?q=1')"), "true");
}

TEST_F(SocketEventsTest, SecureServerWithASelfSignedCertificateIsRefusedUnlessTrusted) {
  auto id = devserver::MakeSelfSigned();
  WsEchoServer secure(id);
  Run("net.OnSocketMsg = record; s = open('s', '" + secure.Url("/") + "'); s:Connect()");
  ASSERT_TRUE(WaitQueued(1));
  E().Step();
  auto got = Got();
  ASSERT_EQ(got.size(), 1u);
  // Certificate verification fails because nothing vouches for a self-signed certificate, and the
  // event names the tls stage.
  EXPECT_EQ(got[0].rfind("1 s tls: ", 0), 0u) << got[0];

  // This client is made in C++ so that the server's certificate can be given to it before it
  // connects, and is then handed to the scripts as t.
  auto trusted = net_->CreateSocket(secure.Url("/"));
  trusted->TrustCertificate(id.certPem);
  luab::Push(L(), trusted);
  lua_setglobal(L(), "t");
  // The client did not come from open, so it is added to sockets by hand; otherwise nameOf would
  // report it as "?".
  Run("got = {}; sockets[#sockets + 1] = {t, 't'}; t:Connect(); t:Send('secret')");
  ASSERT_TRUE(WaitQueued(2));
  E().Step();
  EXPECT_EQ(Got(), (std::vector<std::string>{"4 t nil 0 nil", "2 t secret 0 nil"}));
  trusted.reset();
}

TEST_F(SocketEventsTest, SocketEventsCanBeMadeByScripts) {
  // The first argument becomes the type and the third msg, which stays nil when left out; code and
  // reason can be assigned later.
  Run("e = SocketEvent.New(2, nil, 'hi'); e.code = 7; e.reason = 'r'");
  EXPECT_EQ(Str("e.type .. e.msg .. e.code .. e.reason"), "2hi7r");
  EXPECT_EQ(Str("SocketEvent.New(4, nil).msg"), "nil");
}

TEST_F(SocketEventsTest, EventsOfAClientThatOutlivesTheManagerGoNowhere) {
  Run("a = open('a'); a:Connect()");
  ASSERT_TRUE(WaitQueued(1));
  // The object is destroyed, a frame runs and the fixture's handle is dropped, while the script
  // keeps its connected client.
  net_->gameObject()->Destroy();
  E().Step();
  net_.reset();
  Run("a:Send('late')");  // the server's echo has no queue to go to
  // The client must still close in the normal way without its manager, and the blocking call lets
  // the state be checked right after.
  Run("a:Close()");
  EXPECT_EQ(Str("a.ReadyState"), "3");
}

}  // namespace
