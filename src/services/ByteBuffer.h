// The scripts' binary buffer: made empty for writing, or over given bytes for reading, and keeps
// that mode for life. Integers are little-endian, floating-point values big-endian; strings carry an
// unsigned 16-bit count of UTF-8 bytes, byte arrays a signed 32-bit count, before their data.
//
// Every failure throws luab::Error (a script error for the caller): an operation of the other mode,
// any operation after Close, a fixed-size read past the end, a string of more than 65535 bytes or a
// byte array of more than 2^31 - 1. ReadString and ReadBytes with a count larger than what remains
// return what remains.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/lua/LuaApi.h"

namespace AppFramework {

class ByteBuffer {
 public:
  // In-memory byte stream; writes append at the end, reads advance from the start.
  struct Stream {
    std::string bytes;
    size_t position = 0;
  };
  struct Writer {
    Stream* stream;
  };
  struct Reader {
    Stream* stream;
  };

  ByteBuffer();                           // for writing
  explicit ByteBuffer(std::string bytes);  // for reading
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  void Close();

  void WriteByte(uint8_t v);
  void WriteShort(uint16_t v);
  void WriteInt(int32_t v);
  void WriteLong(int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  void WriteString(const std::string& v);
  void WriteBytes(const std::string& v);
  void WriteBuffer(const std::string& v) { WriteBytes(v); }

  uint8_t ReadByte();
  uint16_t ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  std::string ReadBytes();
  std::string ReadBuffer() { return ReadBytes(); }

  // Everything written so far (a copy); writing buffers only.
  std::string ToBytes();
  void Flush();

  std::unique_ptr<Stream> stream;
  std::unique_ptr<Writer> writer;  // writing buffers only
  std::unique_ptr<Reader> reader;  // reading buffers only

  static constexpr size_t kMaxString = 0xFFFF;
  static constexpr size_t kMaxBytes = 0x7FFFFFFF;

 private:
  Stream& ForWrite();
  Stream& ForRead();
  void Put(const void* data, size_t n);
  void PutReversed(const void* data, size_t n);
  void Take(void* out, size_t n, const char* what);
  std::string TakeUpTo(size_t n);
};

// The scripts' binding (ByteBuffer_wrap.cpp).
void Register_ByteBuffer(lua_State* L);

}  // namespace AppFramework
