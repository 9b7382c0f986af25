// ByteBuffer as the scripts use it: the byte layout of every write and its read back, mode errors,
// short reads and the limits of the count fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/lua/State.h"
#include "services/ByteBuffer.h"

namespace {

// Drives ByteBuffer purely through Lua, as scripts would, and compares results as text. SetUp
// registers the binding and defines a Lua helper, hex, that prints bytes as pairs such as "01 FF".
// Tests pass a snippet to Eval, which returns either the value or the error message, so successes
// and refusals are checked in the same way. A buffer made without data is for writing, and one
// made from a string is for reading.
class ByteBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppFramework::Register_ByteBuffer(lua_.L());
    ASSERT_TRUE(lua_.DoString(R"(
      function hex(s)
        local t = {}
        for i = 1, #s do t[#t + 1] = string.format("%02X", s:byte(i)) end
        return table.concat(t, " ")
      end
    )"));
  }
  // Runs code and returns tostring of its single result, or "error: <message>".
  std::string Eval(const std::string& code) {
    // The code runs inside pcall, so a script error becomes text in _r and does not fail the
    // chunk; the expectation below trips only when the snippet does not compile. Code without a
    // return statement yields "nil".
    std::string chunk = "local ok, r = pcall(function() " + code +
                        " end) if ok then _r = tostring(r) else _r = 'error: ' .. tostring(r) end";
    EXPECT_TRUE(lua_.DoString(chunk)) << code;
    lua_getglobal(lua_.L(), "_r");
    // The text belongs to the Lua value, so it is copied before the pop. The copy ends at the
    // first zero byte, so binary results that may hold one have to go through hex.
    std::string s = lua_tostring(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return s;
  }
  luab::State lua_;
};

// One row of the layout table, checked in both directions.
struct Layout {
  const char* write;  // the call on a writing buffer b
  const char* bytes;  // what it writes
  const char* read;   // the call on a reading buffer r over those bytes
  const char* back;   // tostring of what it reads
};

// Integers are written low byte first, so 0x12345678 gives 78 56 34 12, while floats and doubles
// go high byte first: 1.0 is 3F 80 00 00. Strings carry a 16-bit count and byte blocks a 32-bit
// one. The count is in bytes, not characters: the single character E4 BD A0 has the count 3.
TEST_F(ByteBufferTest, EachValueHasItsByteLayoutAndReadsBack) {
  const Layout cases[] = {
      {"WriteByte(0)", "00", "ReadByte()", "0"},
      {"WriteByte(255)", "FF", "ReadByte()", "255"},
      {"WriteShort(1)", "01 00", "ReadShort()", "1"},
      {"WriteShort(65535)", "FF FF", "ReadShort()", "65535"},
      {"WriteInt(1)", "01 00 00 00", "ReadInt()", "1"},
      {"WriteInt(-2)", "FE FF FF FF", "ReadInt()", "-2"},
      {"WriteInt(0x12345678)", "78 56 34 12", "ReadInt()", "305419896"},
      {"WriteLong(-1)", "FF FF FF FF FF FF FF FF", "ReadLong()", "-1"},
      {"WriteLong(4294967296)", "00 00 00 00 01 00 00 00", "ReadLong()", "4294967296"},
      {"WriteFloat(1.0)", "3F 80 00 00", "ReadFloat()", "1"},
      {"WriteFloat(-2.5)", "C0 20 00 00", "ReadFloat()", "-2.5"},
      {"WriteDouble(1.0)", "3F F0 00 00 00 00 00 00", "ReadDouble()", "1"},
      {"WriteDouble(0.1)", "3F B9 99 99 99 99 99 9A", "ReadDouble()", "0.1"},
      {"WriteString('')", "00 00", "ReadString()", ""},
      {"WriteString('ab')", "02 00 61 62", "ReadString()", "ab"},
      {"WriteString('\\228\\189\\160')", "03 00 E4 BD A0", "ReadString()", "\xE4\xBD\xA0"},
      {"WriteBytes('\\1\\2')", "02 00 00 00 01 02", "ReadBytes()", "\1\2"},
      {"WriteBytes('')", "00 00 00 00", "ReadBytes()", ""},
      {"WriteBuffer('xyz')", "03 00 00 00 78 79 7A", "ReadBuffer()", "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    EXPECT_EQ(Eval(std::string("local b = ByteBuffer.New(); b:") + c.write + "; return hex(b:ToBytes())"), c.bytes);
    // The reading buffer is fed with the output of a fresh writing buffer, so a row depends on no
    // other row.
    std::string back = Eval(std::string("local b = ByteBuffer.New(); b:") + c.write +
                            "; local r = ByteBuffer.New(b:ToBytes()); local v = r:" + c.read + "; return v");
    EXPECT_EQ(back, c.back);
  }
}

TEST_F(ByteBufferTest, WritesAppendAndReadsAdvanceInOrder) {
  // The fields have different widths (1, 2 + 2, 4 and 8 bytes), so a read that advanced by the
  // wrong amount would spoil the values after it.
  EXPECT_EQ(Eval("local b = ByteBuffer.New(); b:WriteByte(7); b:WriteString('hi'); b:WriteInt(-5); b:WriteDouble(2.5);"
                 "local r = ByteBuffer.New(b:ToBytes());"
                 "return table.concat({r:ReadByte(), r:ReadString(), r:ReadInt(), r:ReadDouble()}, ',')"),
            "7,hi,-5,2.5");
  // ToBytes may be called again: each call gives everything written so far.
  EXPECT_EQ(Eval("local b = ByteBuffer.New(); b:WriteByte(1); local first = b:ToBytes(); b:Flush(); b:WriteByte(2);"
                 "return hex(first) .. '|' .. hex(b:ToBytes()) .. '|' .. hex(b:ToBytes())"),
            "01|01 02|01 02");
  // Nil selects writing just as a missing argument does, whereas an empty string opens a reading
  // buffer with nothing in it.
  EXPECT_EQ(Eval("return hex(ByteBuffer.New(nil):ToBytes())"), "") << "New(nil) is for writing";
}

TEST_F(ByteBufferTest, OperationsOfTheOtherModeAndAfterCloseAreScriptErrors) {
  // Pairs of a snippet and a piece of the error text it must raise. After Close the message speaks
  // of the closed buffer, even for calls that its mode would have allowed.
  const char* cases[][2] = {
      {"ByteBuffer.New():ReadByte()", "for writing"},
      {"ByteBuffer.New():ReadString()", "for writing"},
      {"ByteBuffer.New('x'):WriteByte(1)", "for reading"},
      {"ByteBuffer.New('x'):ToBytes()", "for reading"},
      {"ByteBuffer.New('x'):Flush()", "for reading"},
      {"local b = ByteBuffer.New(); b:Close(); b:WriteByte(1)", "closed"},
      {"local b = ByteBuffer.New(); b:Close(); b:ToBytes()", "closed"},
      {"local b = ByteBuffer.New('\\1'); b:Close(); b:ReadByte()", "closed"},
  };
  for (const auto& c : cases) {
    std::string got = Eval(c[0]);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(got.rfind("error: ", 0), 0u) << c[0];
    EXPECT_NE(got.find(c[1]), std::string::npos) << c[0] << " -> " << got;
  }
}

TEST_F(ByteBufferTest, ShortReads) {
  // Fixed-size reads past the end fail; counted reads return what remains.
  for (const char* read : {"ReadShort()", "ReadInt()", "ReadLong()", "ReadFloat()", "ReadDouble()"}) {
    // A single byte is too short for even the smallest of these reads, which needs two.
    std::string got = Eval(std::string("return ByteBuffer.New('\\1'):") + read);
    EXPECT_NE(got.find("read past the end"), std::string::npos) << read << " -> " << got;
  }
  EXPECT_NE(Eval("local r = ByteBuffer.New(''); return r:ReadByte()").find("read past the end"), std::string::npos);
  // The count says 5 but two bytes follow, so the read gives "ab" and raises no error.
  EXPECT_EQ(Eval("return ByteBuffer.New('\\5\\0ab'):ReadString()"), "ab");
  EXPECT_EQ(Eval("return ByteBuffer.New('\\9\\0\\0\\0xyz'):ReadBytes()"), "xyz");
  // A counted read must stop at its count: after the two bytes "ab" the following byte, 1, is
  // still there to be read.
  EXPECT_EQ(Eval("local r = ByteBuffer.New('\\2\\0ab\\1'); r:ReadString(); return r:ReadByte()"), "1");
  // Four FF bytes are -1 as a signed 32-bit count, which is refused and not treated as a very long
  // block.
  EXPECT_NE(Eval("return ByteBuffer.New('\\255\\255\\255\\255'):ReadBytes()").find("negative count"),
            std::string::npos);
  EXPECT_NE(Eval("return ByteBuffer.New('\\1'):ReadString()").find("read past the end"), std::string::npos)
      << "the count itself is a fixed-size read";
}

// The longest text allowed has 65535 bytes and gives 65537 in the buffer, two of them the count.
TEST_F(ByteBufferTest, ValuesOutsideTheirFieldAreRefused) {
  // A text of more than 65535 UTF-8 bytes has no 16-bit count; nothing is written for it.
  EXPECT_EQ(Eval("local b = ByteBuffer.New(); b:WriteString(string.rep('a', 65535)); return #b:ToBytes()"), "65537");
  std::string got = Eval("local b = ByteBuffer.New(); b:WriteByte(9); b:WriteString(string.rep('a', 65536))");
  EXPECT_NE(got.find("at most 65535"), std::string::npos) << got;
  // The inner pcall catches the refusal so that the same buffer can be inspected afterwards. Only
  // the earlier 09 is in it, so the size is checked before the count or any text is written.
  EXPECT_EQ(Eval("local b = ByteBuffer.New(); b:WriteByte(9); pcall(b.WriteString, b, string.rep('a', 70000));"
                 "return hex(b:ToBytes())"),
            "09");
  // Values just past the ends of their fields: a byte takes 0 to 255, a short goes up to 65535 and
  // an int up to 2147483647.
  for (const char* bad : {"WriteByte(256)", "WriteByte(-1)", "WriteShort(65536)", "WriteInt(2147483648)"
                         }) {
    EXPECT_EQ(Eval(std::string("ByteBuffer.New():") + bad).rfind("error: ", 0), 0u) << bad;
  }
}

}  // namespace
