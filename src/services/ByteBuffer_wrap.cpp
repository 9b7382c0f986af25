// ByteBuffer for the scripts: ByteBuffer.New() for writing, ByteBuffer.New(bytes) for reading.
#include <optional>

#include "platform/lua/Binder.h"
#include "services/ByteBuffer.h"

namespace AppFramework {

namespace {
std::shared_ptr<ByteBuffer> NewBuffer(std::optional<std::string> bytes) {
  if (!bytes) return std::make_shared<ByteBuffer>();
  return std::make_shared<ByteBuffer>(std::move(*bytes));
}
}  // namespace

void Register_ByteBuffer(lua_State* L) {
  luab::Class<ByteBuffer>(L, "AppFramework.ByteBuffer")
      .Static<&NewBuffer>("New")
      .Method<&ByteBuffer::Close>("Close")
      .Method<&ByteBuffer::WriteByte>("WriteByte")
      .Method<&ByteBuffer::WriteShort>("WriteShort")
      .Method<&ByteBuffer::WriteInt>("WriteInt")
      .Method<&ByteBuffer::WriteLong>("WriteLong")
      .Method<&ByteBuffer::WriteFloat>("WriteFloat")
      .Method<&ByteBuffer::WriteDouble>("WriteDouble")
      .Method<&ByteBuffer::WriteString>("WriteString")
      .Method<&ByteBuffer::WriteBytes>("WriteBytes")
      .Method<&ByteBuffer::WriteBuffer>("WriteBuffer")
      .Method<&ByteBuffer::ReadByte>("ReadByte")
      .Method<&ByteBuffer::ReadShort>("ReadShort")
      .Method<&ByteBuffer::ReadInt>("ReadInt")
      .Method<&ByteBuffer::ReadLong>("ReadLong")
      .Method<&ByteBuffer::ReadFloat>("ReadFloat")
      .Method<&ByteBuffer::ReadDouble>("ReadDouble")
      .Method<&ByteBuffer::ReadString>("ReadString")
      .Method<&ByteBuffer::ReadBytes>("ReadBytes")
      .Method<&ByteBuffer::ReadBuffer>("ReadBuffer")
      .Method<&ByteBuffer::ToBytes>("ToBytes")
      .Method<&ByteBuffer::Flush>("Flush");
}

}  // namespace AppFramework
