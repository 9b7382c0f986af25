#include "services/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/lua/Error.h"

namespace AppFramework {

static_assert(std::endian::native == std::endian::little, "the byte layouts assume a little-endian device");

ByteBuffer::ByteBuffer() : stream(std::make_unique<Stream>()), writer(std::make_unique<Writer>(Writer{stream.get()})) {}

ByteBuffer::ByteBuffer(std::string bytes)
    : stream(std::make_unique<Stream>(Stream{std::move(bytes), 0})), reader(std::make_unique<Reader>(Reader{stream.get()})) {}

void ByteBuffer::Close() {
  writer.reset();
  reader.reset();
  stream.reset();
}

ByteBuffer::Stream& ByteBuffer::ForWrite() {
  if (!stream) throw luab::Error("ByteBuffer is closed");
  if (!writer) throw luab::Error("ByteBuffer is for reading: it cannot be written");
  return *stream;
}

ByteBuffer::Stream& ByteBuffer::ForRead() {
  if (!stream) throw luab::Error("ByteBuffer is closed");
  if (!reader) throw luab::Error("ByteBuffer is for writing: it cannot be read");
  return *stream;
}

void ByteBuffer::Put(const void* data, size_t n) { ForWrite().bytes.append(static_cast<const char*>(data), n); }

void ByteBuffer::PutReversed(const void* data, size_t n) {
  char tmp[8];
  std::memcpy(tmp, data, n);
  std::reverse(tmp, tmp + n);
  Put(tmp, n);
}

void ByteBuffer::Take(void* out, size_t n, const char* what) {
  Stream& s = ForRead();
  if (s.bytes.size() - s.position < n)
    throw luab::Error(std::string("ByteBuffer.") + what + ": read past the end (" + std::to_string(n) +
                      " bytes wanted, " + std::to_string(s.bytes.size() - s.position) + " left)");
  std::memcpy(out, s.bytes.data() + s.position, n);
  s.position += n;
}

std::string ByteBuffer::TakeUpTo(size_t n) {
  Stream& s = ForRead();
  n = std::min(n, s.bytes.size() - s.position);
  std::string out = s.bytes.substr(s.position, n);
  s.position += n;
  return out;
}

void ByteBuffer::WriteByte(uint8_t v) { Put(&v, 1); }
void ByteBuffer::WriteShort(uint16_t v) { Put(&v, 2); }
void ByteBuffer::WriteInt(int32_t v) { Put(&v, 4); }
void ByteBuffer::WriteLong(int64_t v) { Put(&v, 8); }
void ByteBuffer::WriteFloat(float v) { PutReversed(&v, 4); }
void ByteBuffer::WriteDouble(double v) { PutReversed(&v, 8); }

void ByteBuffer::WriteString(const std::string& v) {
  ForWrite();
  // The count is 16 bits wide: a longer text has no representation.
  if (v.size() > kMaxString)
    throw luab::Error("ByteBuffer.WriteString: " + std::to_string(v.size()) + " UTF-8 bytes, at most 65535 fit");
  WriteShort(static_cast<uint16_t>(v.size()));
  Put(v.data(), v.size());
}

void ByteBuffer::WriteBytes(const std::string& v) {
  ForWrite();
  if (v.size() > kMaxBytes) throw luab::Error("ByteBuffer.WriteBytes: more than 2^31 - 1 bytes");
  WriteInt(static_cast<int32_t>(v.size()));
  Put(v.data(), v.size());
}

uint8_t ByteBuffer::ReadByte() {
  uint8_t v;
  Take(&v, 1, "ReadByte");
  return v;
}
uint16_t ByteBuffer::ReadShort() {
  uint16_t v;
  Take(&v, 2, "ReadShort");
  return v;
}
int32_t ByteBuffer::ReadInt() {
  int32_t v;
  Take(&v, 4, "ReadInt");
  return v;
}
int64_t ByteBuffer::ReadLong() {
  int64_t v;
  Take(&v, 8, "ReadLong");
  return v;
}
float ByteBuffer::ReadFloat() {
  char tmp[4];
  Take(tmp, 4, "ReadFloat");
  std::reverse(tmp, tmp + 4);
  float v;
  std::memcpy(&v, tmp, 4);
  return v;
}
double ByteBuffer::ReadDouble() {
  char tmp[8];
  Take(tmp, 8, "ReadDouble");
  std::reverse(tmp, tmp + 8);
  double v;
  std::memcpy(&v, tmp, 8);
  return v;
}

std::string ByteBuffer::ReadString() { return TakeUpTo(ReadShort()); }

std::string ByteBuffer::ReadBytes() {
  int32_t n = ReadInt();
  if (n < 0) throw luab::Error("ByteBuffer.ReadBytes: negative count " + std::to_string(n));
  return TakeUpTo(static_cast<size_t>(n));
}

std::string ByteBuffer::ToBytes() { return ForWrite().bytes; }

void ByteBuffer::Flush() { ForWrite(); }

}  // namespace AppFramework
