// "DispatchMessage" reaches the script function Network.OnSocket with the key and the byte buffer
// itself, through the Lua host; without a buffer body, or without a host, nothing is called.
#include "framework/AppFacade.h"
#include "framework/NotiConst.h"
#include "script_host/LuaHostFixture.h"
#include "services/ByteBuffer.h"
#include "services/SocketCommand.h"

namespace {
using AppFramework::AppFacade;
using AppFramework::ByteBuffer;
using AppFramework::NotiConst;
using AppFramework::SocketCommand;

class SocketCommandTest : public script_host_test::LuaHostTest {};

TEST_F(SocketCommandTest, NetworkOnSocketGetsTheKeyAndAReadableBuffer) {
  AppFacade::Instance().RegisterCommand<SocketCommand>(NotiConst::DISPATCH_MESSAGE);
  // No host yet: nothing to call, nothing fails.
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE, SocketCommand::Body{1, nullptr});
  AddHost();
  ASSERT_TRUE(Lua().DoString(R"(
    calls = {}
    Network = {}
    function Network.OnSocket(key, buffer)
      calls[#calls + 1] = key .. ":" .. (buffer and (buffer:ReadShort() .. "," .. buffer:ReadString()) or "nil")
    end
  )"));
  ByteBuffer writer;
  writer.WriteShort(101);
  writer.WriteString("hello");
  auto buffer = std::make_shared<ByteBuffer>(writer.ToBytes());
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE, SocketCommand::Body{7, buffer});
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE, SocketCommand::Body{8, nullptr});
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE);
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE, std::string("not a socket message"));
  EXPECT_EQ(Eval("table.concat(calls, ' ')"), "7:101,hello 8:nil");
  EXPECT_EQ(buffer->stream->position, buffer->stream->bytes.size()) << "the script read the very buffer";
}

}  // namespace

namespace {
TEST_F(SocketCommandTest, TheHostOpensTheSocketLibrary) {
  AddHost();
  EXPECT_EQ(Eval("type(require('socket').tcp)"), "function");
}
}  // namespace
