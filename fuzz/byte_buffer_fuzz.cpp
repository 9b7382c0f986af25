// A server payload read as the scripts read it: the input is a sequence of operations, a NUL, then
// the payload. Each read gives the payload's next bytes in the buffer's layout or, past the end,
// throws luab::Error and leaves the position where it was; ReadString and ReadBytes give what
// remains for a longer count. Writing a reading buffer and anything after Close throw. The values
// read, written again to a fresh buffer, give back the bytes they came from.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/lua/Error.h"
#include "services/ByteBuffer.h"

using AppFramework::ByteBuffer;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// True when f throws luab::Error; any other exception escapes and is a finding.
template <class F>
bool Throws(F&& f) {
  try {
    f();
  } catch (const luab::Error&) {
    return true;
  }
  return false;
}

// The n bytes at at, in the buffer's order: as they are, or reversed for floating-point values.
template <class T>
T At(const std::string& bytes, size_t at, bool reversed) {
  char tmp[sizeof(T)];
  std::memcpy(tmp, bytes.data() + at, sizeof(T));
  if (reversed) std::reverse(tmp, tmp + sizeof(T));
  T v;
  std::memcpy(&v, tmp, sizeof(T));
  return v;
}

template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [ops, payload] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  const std::string bytes(payload);
  ByteBuffer in{std::string(payload)};
  ByteBuffer again;  // the values read, written back
  size_t pos = 0;
  bool exact = true;  // every count read so far was met in full
  bool closed = false;

  // A fixed-size read: the value at pos, or an error with nothing consumed.
  auto fixed = [&](auto read, auto write, auto zero, bool reversed) {
    using T = decltype(zero);
    const size_t n = sizeof(T);
    if (closed || bytes.size() - pos < n) {
      Check(Throws(read));
      if (!closed) Check(in.stream->position == pos);
      return;
    }
    T v = read();
    Check(SameBits(v, At<T>(bytes, pos, reversed)));
    pos += n;
    write(v);
  };

  for (unsigned char op : ops) {
    switch (op % 16) {
      case 0: fixed([&] { return in.ReadByte(); }, [&](uint8_t v) { again.WriteByte(v); }, uint8_t{}, false); break;
      case 1: fixed([&] { return in.ReadShort(); }, [&](uint16_t v) { again.WriteShort(v); }, uint16_t{}, false); break;
      case 2: fixed([&] { return in.ReadInt(); }, [&](int32_t v) { again.WriteInt(v); }, int32_t{}, false); break;
      case 3: fixed([&] { return in.ReadLong(); }, [&](int64_t v) { again.WriteLong(v); }, int64_t{}, false); break;
      case 4: fixed([&] { return in.ReadFloat(); }, [&](float v) { again.WriteFloat(v); }, float{}, true); break;
      case 5: fixed([&] { return in.ReadDouble(); }, [&](double v) { again.WriteDouble(v); }, double{}, true); break;
      case 6:
      case 7: {
        // A count (16-bit unsigned for strings, 32-bit signed for byte arrays), then up to that many bytes.
        const bool isString = op % 16 == 6;
        const size_t width = isString ? 2 : 4;
        if (closed || bytes.size() - pos < width) {
          Check(Throws([&] { isString ? in.ReadString() : in.ReadBytes(); }));
          if (!closed) Check(in.stream->position == pos);
          break;
        }
        int64_t count = isString ? int64_t{At<uint16_t>(bytes, pos, false)} : int64_t{At<int32_t>(bytes, pos, false)};
        if (count < 0) {
          Check(Throws([&] { in.ReadBytes(); }));
          pos += width;  // the count was read
          Check(in.stream->position == pos);
          exact = false;
          break;
        }
        std::string s = isString ? in.ReadString() : in.ReadBuffer();
        pos += width;
        const size_t expect = std::min<size_t>(static_cast<size_t>(count), bytes.size() - pos);
        Check(s == bytes.substr(pos, expect));
        pos += expect;
        if (expect != static_cast<size_t>(count)) exact = false;
        isString ? again.WriteString(s) : again.WriteBuffer(s);
        break;
      }
      case 8: Check(Throws([&] { in.WriteInt(1); })); break;
      case 9: Check(Throws([&] { in.WriteString("x"); })); break;
      case 10: Check(Throws([&] { in.ToBytes(); })); break;
      case 11: Check(Throws([&] { in.Flush(); })); break;
      case 12:
        in.Close();
        closed = true;
        Check(!in.stream && !in.reader && !in.writer);
        break;
      default: fixed([&] { return in.ReadByte(); }, [&](uint8_t v) { again.WriteByte(v); }, uint8_t{}, false); break;
    }
    if (!closed) Check(in.stream->position == pos && pos <= bytes.size());
  }
  Check(Throws([&] { again.ReadByte(); }));
  if (exact) Check(again.ToBytes() == bytes.substr(0, pos));
  return 0;
}
