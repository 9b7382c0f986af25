// The websocket client the scripts drive, and the event records they receive.
#include <optional>

#include "platform/lua/Binder.h"
#include "services/SocketEvent.h"

namespace AppFramework {

namespace {
using WS = engine::WebSocket;
using WSPtr = std::shared_ptr<WS>;

// Each wrapper takes the shared pointer by value, so the socket outlives the call even if its
// other owners let go meanwhile.
void Connect(WSPtr ws) { ws->Connect(); }
void ConnectAsync(WSPtr ws) { ws->ConnectAsync(); }
void Send(WSPtr ws, const std::string& text) { ws->Send(text); }
void SendBytes(WSPtr ws, const std::string& bytes) { ws->SendBytes(bytes); }
void Ping(WSPtr ws) { ws->Ping(); }
// A missing code becomes 1000, the websocket status for a normal closure, and a missing reason is
// sent as empty text.
void Close(WSPtr ws, std::optional<uint16_t> code, std::optional<std::string> reason) {
  ws->Close(code.value_or(1000), reason.value_or(""));
}
void CloseAsync(WSPtr ws, std::optional<uint16_t> code, std::optional<std::string> reason) {
  ws->CloseAsync(code.value_or(1000), reason.value_or(""));
}
// Scripts compare this number with Engine.WebSocketState, so the engine's enum values and the
// table registered below must stay in step.
int ReadyState(WSPtr ws) { return static_cast<int>(ws->readyState()); }
bool IsAlive(WSPtr ws) { return ws->isAlive(); }
std::string Url(WSPtr ws) { return ws->url(); }
}  // namespace

void Register_SocketEvent(lua_State* L) {
  luab::Class<WS>(L, "Engine.WebSocket", luab::Expose::PathOnly)
      .Method<&Connect>("Connect")
      .Method<&ConnectAsync>("ConnectAsync")
      .Method<&Send>("Send")
      .Method<&SendBytes>("SendBytes")
      .Method<&Ping>("Ping")
      .Method<&Close>("Close")
      .Method<&CloseAsync>("CloseAsync")
      .Property<&ReadyState>("ReadyState")
      .Property<&IsAlive>("IsAlive")
      .Property<&Url>("Url");
  luab::Enum(L, "Engine.WebSocketState", {{"Connecting", 0}, {"Open", 1}, {"Closing", 2}, {"Closed", 3}},
             luab::Expose::PathOnly);
  // The constructor takes only type, socket and text. A new event therefore has code 0 and no
  // reason, and a close event made by a script sets both through the fields.
  luab::Class<SocketEvent>(L, "AppFramework.SocketEvent")
      .Constructor<int32_t, WSPtr, std::optional<std::string>>()
      .Field<&SocketEvent::type>("type")
      .Field<&SocketEvent::ws>("ws")
      .Field<&SocketEvent::msg>("msg")
      .Field<&SocketEvent::code>("code")
      .Field<&SocketEvent::reason>("reason");
}

}  // namespace AppFramework
