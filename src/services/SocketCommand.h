// "DispatchMessage": hands a socket message (key, byte buffer) to the script function
// Network.OnSocket through Util.CallMethod; a message without such a body does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/ControllerCommand.h"
#include "services/ByteBuffer.h"

namespace AppFramework {

class SocketCommand : public ControllerCommand {
 public:
  // The message body this command reads.
  using Body = std::pair<int32_t, std::shared_ptr<ByteBuffer>>;

  void Execute(IMessage& message) override;
};

}  // namespace AppFramework
