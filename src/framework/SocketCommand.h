// "DispatchMessage": hands a websocket event (key, byte buffer) to the script function Network.OnSocket.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "framework/ControllerCommand.h"

namespace AppFramework {

class ByteBuffer;  // the script-facing byte buffer of the network services

class SocketCommand : public ControllerCommand {
 public:
  // The message body this command reads.
  using Body = std::pair<int32_t, std::shared_ptr<ByteBuffer>>;
  // Calls Util.CallMethod("Network", "OnSocket", key, value); the script host installs it, since the
  // framework library sits below it.
  using CallOnSocket = std::function<void(int32_t key, const std::shared_ptr<ByteBuffer>& value)>;
  static void SetCallOnSocket(CallOnSocket fn);

  void Execute(IMessage& message) override;
};

}  // namespace AppFramework
