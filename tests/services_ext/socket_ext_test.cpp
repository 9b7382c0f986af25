// Websocket extension listeners: events of a real connection reach the script functions on the main
// thread, at a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "WsEcho.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebSocket.h"
#include "platform/lua/EngineClasses.h"
#include "platform/lua/State.h"
#include "platform/lua/Stack.h"
#include "services/Extensions.h"
#include "support/EngineFixture.h"

namespace {

// Runs one websocket through open, echo and close against a server started in the test, with its
// listeners written in Lua. The listeners append to the script table calls, and count reads its
// length back, so C++ can follow what the script has heard. Events arrive only while the engine
// steps, which is why framesUntil drives frames between Connect, Send and Close. The end checks
// when the references to the script functions are given back.
class SocketExtTest : public testing_support::EngineTest {};

TEST_F(SocketExtTest, ListenersHearOpenMessageAndCloseOnTheMainThread) {
  devserver::WsEchoServer server;
  const int refs = luab::LiveReferenceCount();
  {
    luab::State lua;
    luab::RegisterEngineClasses(lua.L());
    AppFramework::Register_Extensions(lua.L());
    auto ws = engine::WebSocket::Create(server.Url());
    luab::Push(lua.L(), ws);
    lua_setglobal(lua.L(), "ws");
    const auto main = std::this_thread::get_id();
    ASSERT_TRUE(lua.DoString(
        "calls = {}\n"
        "ws:AddOnOpen(function(s) table.insert(calls, 'open:' .. tostring(s == ws)) end)\n"
        "Ext.SocketExt.AddOnMessage(ws, function(text, s) table.insert(calls, 'msg:' .. text .. ':' .. tostring(s == ws)) end)\n"
        "ws:AddOnError(function(e, s) table.insert(calls, 'error') end)\n"
        "ws:AddOnClose(function(code, reason, s) table.insert(calls, 'close:' .. code .. ':' .. reason) end)\n"
        "ws:AddOnOpen(nil)"));
    // One reference each for the open, message, error and close functions; AddOnOpen(nil) takes
    // none.
    EXPECT_EQ(luab::LiveReferenceCount() - refs, 4);
    auto count = [&] {
      lua_getglobal(lua.L(), "calls");
      int n = static_cast<int>(lua_objlen(lua.L(), -1));
      lua_pop(lua.L(), 1);
      return n;
    };
    // Frames turn until the I/O thread's events have come through (a real-time cap, no sleeping).
    auto framesUntil = [&](int n) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (count() < n && std::chrono::steady_clock::now() < deadline) {
        E().Step();
        std::this_thread::yield();
      }
      EXPECT_EQ(std::this_thread::get_id(), main);
      return count() >= n;
    };
    ws->Connect();
    EXPECT_EQ(count(), 0) << "nothing reaches the script outside a frame";
    ASSERT_TRUE(framesUntil(1));
    ws->Send("hello");
    ASSERT_TRUE(framesUntil(2));
    ws->Close(1000, "bye");
    ASSERT_TRUE(framesUntil(3));
    ASSERT_TRUE(lua.DoString("text = table.concat(calls, ' ')"));
    lua_getglobal(lua.L(), "text");
    // Three entries in this order also show that the error listener was not called.
    EXPECT_STREQ(lua_tostring(lua.L(), -1), "open:true msg:hello:true close:1000:");  // the peer closes without a reason
    lua_pop(lua.L(), 1);
    ASSERT_TRUE(lua.DoString("ws = nil; collectgarbage()"));
    ws.reset();
    // Dropping the script's handle and the C++ pointer frees nothing yet: the four references go
    // in the next frame, so the Lua state must still be open for that Step.
    EXPECT_EQ(luab::LiveReferenceCount() - refs, 4);
    E().Step();
    EXPECT_EQ(luab::LiveReferenceCount(), refs) << "a client that is gone lets go of its functions";
  }
}

}  // namespace
