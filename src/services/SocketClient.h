// A framed TCP client: each message is an unsigned 16-bit little-endian length and that many
// bytes. Received messages become reading ByteBuffers, handed to OnMessage; the end of a
// connection makes a notice buffer holding its protocol code, handed to OnDisconnect. Both run on
// the connection's I/O thread. Also the protocol constants and byte-order conversions.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/net/TcpClient.h"
#include "services/ByteBuffer.h"

namespace AppFramework {

struct Protocal {
  static constexpr int Connect = 101;
  static constexpr int Exception = 102;
  static constexpr int Disconnect = 103;
};

enum class DisType { Exception = 0, Disconnect = 1 };

// Byte-order conversions for a little-endian device.
struct Converter {
  static int16_t GetBigEndian(int16_t v) { return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v))); }
  static uint16_t GetBigEndian(uint16_t v) { return __builtin_bswap16(v); }
  static int32_t GetBigEndian(int32_t v) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v))); }
  static uint32_t GetBigEndian(uint32_t v) { return __builtin_bswap32(v); }
  static int64_t GetBigEndian(int64_t v) { return static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(v))); }
  static uint64_t GetBigEndian(uint64_t v) { return __builtin_bswap64(v); }
  static double GetBigEndian(double v) { return swapByteOrder(v); }
  template <class T>
  static T GetLittleEndian(T v) { return v; }
  template <class T>
  static T swapByteOrder(T v) {
    if constexpr (std::is_same_v<T, double>) {
      uint64_t bits;
      __builtin_memcpy(&bits, &v, 8);
      bits = __builtin_bswap64(bits);
      __builtin_memcpy(&v, &bits, 8);
      return v;
    } else {
      return GetBigEndian(v);
    }
  }
};

class SocketClient {
 public:
  static constexpr size_t MAX_READ = 8192;
  static constexpr int kTimeoutMs = 1000;
  static inline bool loggedIn = false;

  SocketClient();
  ~SocketClient();

  // Consumers of what arrives (I/O thread).
  std::function<void(std::shared_ptr<ByteBuffer>)> OnMessage;
  std::function<void(std::shared_ptr<ByteBuffer>)> OnDisconnect;

  void OnRegister();
  void OnRemove();
  void ConnectServer(const std::string& host, int port);
  // Connects to AppConst::SocketAddress() and AppConst::SocketPort().
  void SendConnect();
  // Frames and sends; throws std::invalid_argument for more than 65535 bytes.
  void WriteMessage(const std::string& bytes);
  void SessionSend(const std::string& bytes) { WriteMessage(bytes); }
  // Sends buffer->ToBytes() and closes the buffer.
  void SendMessage(const std::shared_ptr<ByteBuffer>& buffer);
  void Close();
  void PrintBytes();
  bool connected() const { return client && client->connected(); }

  std::unique_ptr<engine::TcpClient> client;
  std::string memStream;         // receive buffer: the unread rest of earlier blocks, then the new one
  std::string byteBuffer;        // the last read block
  std::mutex outStream;          // reads lock on it

 private:
  void OnConnect(const std::string& error);
  void OnRead(const uint8_t* data, size_t size);
  void OnReceive(const uint8_t* data, size_t size);
  size_t RemainingBytes(size_t position) const { return memStream.size() - position; }
  void OnReceivedMessage(std::string message);
  void OnWrite(const std::string& error);
  void OnDisconnected(DisType dis, const std::string& msg);
  bool registered_ = false;
};

}  // namespace AppFramework
