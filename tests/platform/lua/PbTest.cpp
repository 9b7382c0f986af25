// The pb module against the wire format: schemas compiled by protoc (schemas/*.proto), expected bytes
// written out by hand, 64-bit values checked against libprotobuf's own reading, and schema reloads.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "LuaTestUtil.h"
#include "platform/lua/NativeModules.h"

namespace {
namespace gp = google::protobuf;

// Checks the pb module byte by byte against the protobuf wire format, using compiled schemas that
// each test's SetUp loads into a new Lua state. Tables of cases drive the encoder and decoder
// through Run, Eval and Outcome, with globals such as wire, m and got carrying values from one
// script to the next. Other tests damage known messages at random, or let libprotobuf write and
// read the same bytes through its own descriptor pool. The last one loads altered schema sets and
// checks that a refused set leaves the loaded types as they were.
std::string SchemaBytes() {
  // Binary mode keeps the serialized descriptors unchanged on platforms that translate line ends.
  // A file that cannot be opened yields an empty string here, not an error.
  std::ifstream in(PB_TEST_SCHEMAS, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PbTest : public luab_test::LuaTest {
 protected:
  // The order matters: the module must be open before the script requires it, and the schema
  // global must be set before pb.load reads it.
  void SetUp() override {
    luab::OpenPb(lua_.L());
    SetBytes("schema", SchemaBytes());
    // hex turns "08 96 01" into three bytes and tohex turns them back into the same text. The
    // outer parentheses in hex drop gsub's second result, the match count, which would otherwise
    // slip in as an extra argument or as an extra entry at the end of a table.
    Run(R"(
      pb = require('pb')
      assert(pb.load(schema))
      function hex(s) return (s:gsub(' ', ''):gsub('%x%x', function(h) return string.char(tonumber(h, 16)) end)) end
      function tohex(b)
        local out = {}
        for i = 1, #b do out[i] = string.format('%02x', b:byte(i)) end
        return table.concat(out, ' ')
      end
    )");
  }
  // "nil|error" when call gives nil and an error, else what it gave.
  std::string Outcome(const std::string& call) {
    // Success gives "value|nil". A raised error has neither form, since Eval then returns "<error:
    // ...>", so a test for the "nil|" prefix accepts only a returned error.
    return Eval("(function() local v, e = " + call + " return tostring(v) .. '|' .. tostring(e) end)()");
  }
};

// One row ties a Lua table to its exact bytes. For { i32 = 150 } the key is (1 << 3) | 0 = 08; 150
// is 1 * 128 + 22, so the low seven bits go first with the continuation bit set, 0x80 + 22 = 96,
// followed by 01.
struct WireCase {
  const char* type;
  // Rows without a table hold input that would not encode back to the same bytes, such as a map
  // key given twice, a map entry with no value, or both members of a oneof.
  const char* table;   // nullptr: the bytes are only decoded
  // Pairs may be separated by spaces, which hex removes. Keys grow with the field number: 16 << 3
  // is 128, which no longer fits seven bits, so the key of color takes two bytes, 80 01.
  const char* bytes;   // hexadecimal
  // The check next(m) giving nil means that the decoded table is empty: proto3 fields at their
  // default are neither written nor filled in.
  const char* check;   // an expression over the decoded message m
  // The text also shows the Lua type, as 64-bit integers print with an LL or ULL suffix. 2^53 + 1
  // has no exact double and prints as 9007199254740993LL. Large plain numbers would print in
  // rounded exponent form, so their rows use string.format with '%.0f' and add type() to the
  // check.
  const char* expect;  // its tostring
};

// Field keys: (number << 3) | wire type, as a varint. Varints are 7 bits a byte, lowest first.
const WireCase kWireCases[] = {
    // every scalar kind
    {"kinds.Scalars", "{ i32 = 150 }", "08 96 01", "m.i32", "150"},
    {"kinds.Scalars", "{ i32 = -1 }", "08 ff ff ff ff ff ff ff ff ff 01", "m.i32", "-1"},
    {"kinds.Scalars", "{ i32 = 2147483647 }", "08 ff ff ff ff 07", "m.i32", "2147483647"},
    {"kinds.Scalars", "{ i64 = 9223372036854775807LL }", "10 ff ff ff ff ff ff ff ff 7f", "m.i64",
     "9223372036854775807LL"},
    {"kinds.Scalars", "{ i64 = -9223372036854775808LL }", "10 80 80 80 80 80 80 80 80 80 01",
     "type(m.i64) .. ' ' .. string.format('%.0f', m.i64)", "number -9223372036854775808"},
    {"kinds.Scalars", "{ i64 = 9007199254740993LL }", "10 81 80 80 80 80 80 80 10", "m.i64", "9007199254740993LL"},
    {"kinds.Scalars", "{ i64 = 2^53 }", "10 80 80 80 80 80 80 80 10",
     "type(m.i64) .. ' ' .. string.format('%.0f', m.i64)", "number 9007199254740992"},
    {"kinds.Scalars", "{ i64 = -5 }", "10 fb ff ff ff ff ff ff ff ff 01", "m.i64", "-5"},
    {"kinds.Scalars", "{ u32 = 4294967295 }", "18 ff ff ff ff 0f", "m.u32", "4294967295"},
    {"kinds.Scalars", "{ u64 = 18446744073709551615ULL }", "20 ff ff ff ff ff ff ff ff ff 01", "m.u64",
     "18446744073709551615ULL"},
    {"kinds.Scalars", "{ u64 = 2^63 }", "20 80 80 80 80 80 80 80 80 80 01",
     "type(m.u64) .. ' ' .. string.format('%.0f', m.u64)", "number 9223372036854775808"},
    {"kinds.Scalars", "{ u64 = 7LL }", "20 07", "m.u64", "7"},
    {"kinds.Scalars", "{ s32 = -1 }", "28 01", "m.s32", "-1"},
    {"kinds.Scalars", "{ s32 = 1 }", "28 02", "m.s32", "1"},
    {"kinds.Scalars", "{ s32 = -2147483648 }", "28 ff ff ff ff 0f", "m.s32", "-2147483648"},
    {"kinds.Scalars", "{ s64 = -9223372036854775808LL }", "30 ff ff ff ff ff ff ff ff ff 01",
     "type(m.s64) .. ' ' .. string.format('%.0f', m.s64)", "number -9223372036854775808"},
    {"kinds.Scalars", "{ s64 = 9223372036854775807LL }", "30 fe ff ff ff ff ff ff ff ff 01", "m.s64",
     "9223372036854775807LL"},
    {"kinds.Scalars", "{ f32 = 4294967295 }", "3d ff ff ff ff", "m.f32", "4294967295"},
    {"kinds.Scalars", "{ f64 = 18446744073709551615ULL }", "41 ff ff ff ff ff ff ff ff", "m.f64",
     "18446744073709551615ULL"},
    {"kinds.Scalars", "{ sf32 = -2 }", "4d fe ff ff ff", "m.sf32", "-2"},
    {"kinds.Scalars", "{ sf64 = -9223372036854775807LL }", "51 01 00 00 00 00 00 00 80", "m.sf64",
     "-9223372036854775807LL"},
    {"kinds.Scalars", "{ fl = 1.5 }", "5d 00 00 c0 3f", "m.fl", "1.5"},
    {"kinds.Scalars", "{ db = -2.5 }", "61 00 00 00 00 00 00 04 c0", "m.db", "-2.5"},
    {"kinds.Scalars", "{ flag = true }", "68 01", "m.flag", "true"},
    {"kinds.Scalars", "{ text = 'h\\195\\169' }", "72 03 68 c3 a9", "m.text == 'h\\195\\169'", "true"},
    {"kinds.Scalars", "{ raw = '\\0\\255' }", "7a 02 00 ff", "#m.raw .. ':' .. m.raw:byte(2)", "2:255"},
    {"kinds.Scalars", "{ color = 2 }", "80 01 02", "m.color", "2"},
    {"kinds.Scalars", "{}", "", "next(m)", "nil"},
    {"kinds.Scalars", "{ i32 = 0, text = '', flag = false, color = 0 }", "", "next(m)", "nil"},
    // nested and repeated, packed and not
    {"kinds.Shapes", "{ inner = { id = 1, name = 'a' } }", "0a 05 08 01 12 01 61", "m.inner.id .. m.inner.name", "1a"},
    {"kinds.Shapes", "{ packed = { 1, 2, 300 } }", "12 04 01 02 ac 02", "table.concat(m.packed, ',')", "1,2,300"},
    {"kinds.Shapes", "{ unpacked = { 1, 2 } }", "18 01 18 02", "table.concat(m.unpacked, ',')", "1,2"},
    {"kinds.Shapes", "{ items = { { id = 1 }, {} } }", "22 02 08 01 22 00",
     "#m.items .. ':' .. m.items[1].id .. ':' .. tostring(next(m.items[2]))", "2:1:nil"},
    {"kinds.Shapes", "{ names = { 'x', '' } }", "2a 01 78 2a 00", "#m.names .. m.names[1]", "2x"},
    {"kinds.Shapes", "{ colors = { 1, 2 } }", "32 02 01 02", "table.concat(m.colors, ',')", "1,2"},
    {"kinds.Shapes", nullptr, "1a 02 01 02 10 03 10 04", "table.concat(m.unpacked, ',') .. ' ' .. table.concat(m.packed, ',')",
     "1,2 3,4"},  // each repeated scalar accepts both forms
    // maps: key -> value, entries in key order, defaults written out
    {"kinds.Shapes", "{ counts = { a = 1 } }", "3a 05 0a 01 61 10 01", "m.counts.a", "1"},
    {"kinds.Shapes", "{ counts = { b = 2, a = 1 } }", "3a 05 0a 01 61 10 01 3a 05 0a 01 62 10 02",
     "m.counts.a .. m.counts.b", "12"},
    {"kinds.Shapes", "{ counts = { [''] = 0 } }", "3a 04 0a 00 10 00", "m.counts['']", "0"},
    {"kinds.Shapes", "{ by_id = { [5] = { id = 5 } } }", "42 06 08 05 12 02 08 05", "m.by_id[5].id", "5"},
    {"kinds.Shapes", "{ big = { [7] = 'seven' } }", "4a 09 08 07 12 05 73 65 76 65 6e", "m.big[7]", "seven"},
    {"kinds.Shapes", "{ big = { [18446744073709551615ULL] = 'max' } }",
     "4a 10 08 ff ff ff ff ff ff ff ff ff 01 12 03 6d 61 78",
     "(function() local k, v = next(m.big) return tostring(k) .. '=' .. v end)()", "18446744073709551615ULL=max"},
    {"kinds.Shapes", nullptr, "3a 05 0a 01 61 10 01 3a 05 0a 01 61 10 07", "m.counts.a", "7"},  // last wins
    {"kinds.Shapes", nullptr,
     "4a 10 08 ff ff ff ff ff ff ff ff ff 01 12 03 6d 61 78 4a 10 08 ff ff ff ff ff ff ff ff ff 01 12 03 6d 69 6e",
     "(function() local n, last = 0 for k, v in pairs(m.big) do n, last = n + 1, v end return n .. last end)()",
     "1min"},  // last wins for 64-bit integer keys too
    {"kinds.Shapes", nullptr, "3a 03 0a 01 61", "m.counts.a", "0"},                           // no value
    {"kinds.Shapes", nullptr, "3a 02 10 05", "m.counts['']", "5"},                             // no key
    {"kinds.Shapes", nullptr, "3a 00", "m.counts['']", "0"},
    {"kinds.Shapes", nullptr, "42 02 08 05", "type(m.by_id[5]) .. tostring(next(m.by_id[5]))", "tablenil"},
    // oneof
    {"kinds.Shapes", "{ label = 'x' }", "52 01 78", "m.label", "x"},
    {"kinds.Shapes", "{ picked = { id = 3 } }", "5a 02 08 03", "m.picked.id .. tostring(m.label)", "3nil"},
    {"kinds.Shapes", "{ picked = {} }", "5a 00", "type(m.picked)", "table"},
    {"kinds.Shapes", nullptr, "52 01 78 5a 02 08 03", "tostring(m.label) .. m.picked.id", "nil3"},  // last wins
    // proto2: extensions by full name, a packed field, presence of a default value
    {"ext.Base", "{ id = 1, ['ext.tag'] = 't' }", "08 01 a2 06 01 74", "m.id .. m['ext.tag']", "1t"},
    {"ext.Base", "{ ['ext.marks'] = { 1, 2 } }", "a8 06 01 a8 06 02", "table.concat(m['ext.marks'], ',')", "1,2"},
    {"ext.Base", "{ ['ext.note'] = { text = 'n' } }", "b2 06 03 0a 01 6e", "m['ext.note'].text", "n"},
    {"ext.Base", "{ deltas = { -1, 1 } }", "12 02 01 02", "table.concat(m.deltas, ',')", "-1,1"},
    {"ext.Base", "{ id = 0 }", "08 00", "m.id", "0"},
    {"ext.Base", nullptr, "b0 09 01", "next(m)", "nil"},  // an extension number no schema declares
};

// Encoding and decoding are each compared with the handwritten bytes, so a mistake made the same
// way in both directions cannot cancel itself out.
TEST_F(PbTest, WireBytesOfEveryKind) {
  for (const auto& c : kWireCases) {
    // Decode-only rows have no table text, so their bytes identify them in a failure message.
    std::string label = std::string(c.type) + " " + (c.table ? c.table : c.bytes);
    SCOPED_TRACE(label);
    std::string type = std::string("'") + c.type + "'";
    Run(std::string("wire = hex('") + c.bytes + "')");
    if (c.table) {
      EXPECT_EQ(Outcome("pb.encode(" + type + ", " + c.table + ")").find("nil|"), std::string::npos);
      // The fallback to an empty string keeps tohex working when encode returns nil, so the
      // failure shows up as a difference in bytes.
      Run("got = pb.encode(" + type + ", " + c.table + ") or ''");
      // Bytes are compared as hex text because Eval returns its result through a C string, which
      // would end at the first zero byte.
      EXPECT_EQ(Eval("tohex(got)"), Eval("tohex(wire)"));
    }
    // This decodes the handwritten bytes, not what encode has just produced.
    Run("m = assert(pb.decode(" + type + ", wire))");
    EXPECT_EQ(Eval(c.check), c.expect);
    if (c.table) {  // what decodes encodes back to the same bytes
      Run("again = pb.encode(" + type + ", m) or ''");
      EXPECT_EQ(Eval("tohex(again)"), Eval("tohex(wire)"));
    }
  }
}

// Many values sit just past a limit: 2^63 is one more than int64 holds, and -1LL for a uint64 must
// be refused, not wrapped to 2^64 - 1. In by_id, 5 and 5LL are different keys to Lua but the same
// key on the wire, so keeping either would silently lose an entry. For nested messages the error
// names the inner type, as in kinds.Inner.id. The literal 2i is a complex cdata in LuaJIT, which
// shows that being cdata is not enough to count as an integer.
TEST_F(PbTest, BadValuesAreRefusedNamingTheField) {
  struct Case {
    const char* type;
    const char* table;
    // Matched as a part of the outcome, so a row may leave out the beginning or end of the
    // message.
    const char* error;
  } cases[] = {
      {"kinds.Scalars", "{ i64 = 2^63 }", "field 'kinds.Scalars.i64': value out of range"},
      {"kinds.Scalars", "{ i64 = 9223372036854775808ULL }", "field 'kinds.Scalars.i64': value out of range"},
      {"kinds.Scalars", "{ u64 = 2^64 }", "field 'kinds.Scalars.u64': value out of range"},
      {"kinds.Scalars", "{ u64 = -1 }", "field 'kinds.Scalars.u64': value out of range"},
      {"kinds.Scalars", "{ u64 = -1LL }", "field 'kinds.Scalars.u64': value out of range"},
      {"kinds.Scalars", "{ i32 = 2147483648LL }", "field 'kinds.Scalars.i32': value out of range"},
      {"kinds.Scalars", "{ s32 = -2147483649LL }", "field 'kinds.Scalars.s32': value out of range"},
      {"kinds.Scalars", "{ u32 = 4294967296ULL }", "field 'kinds.Scalars.u32': value out of range"},
      {"kinds.Scalars", "{ i64 = 1.5 }", "field 'kinds.Scalars.i64': value out of range or not an integer"},
      {"kinds.Scalars", "{ i64 = 1/0 }", "field 'kinds.Scalars.i64': value out of range or not an integer"},
      {"kinds.Scalars", "{ i64 = 0/0 }", "field 'kinds.Scalars.i64': value out of range or not an integer"},
      {"kinds.Scalars", "{ i64 = 'x' }", "field 'kinds.Scalars.i64': number expected, got string"},
      {"kinds.Scalars", "{ i64 = 2i }", "field 'kinds.Scalars.i64': number expected, got cdata"},
      {"kinds.Scalars", "{ db = 1LL }", "field 'kinds.Scalars.db': number expected, got cdata"},
      {"kinds.Scalars", "{ fl = 1e300 }", "field 'kinds.Scalars.fl': value out of range for a float"},
      {"kinds.Scalars", "{ text = '\\255' }", "field 'kinds.Scalars.text': invalid UTF-8"},
      {"kinds.Scalars", "{ text = 'a\\195' }", "field 'kinds.Scalars.text': invalid UTF-8"},          // cut short
      {"kinds.Scalars", "{ text = '\\192\\128' }", "field 'kinds.Scalars.text': invalid UTF-8"},      // overlong
      {"kinds.Scalars", "{ text = '\\237\\160\\128' }", "field 'kinds.Scalars.text': invalid UTF-8"}, // surrogate
      {"kinds.Scalars", "{ text = '\\244\\144\\128\\128' }", "field 'kinds.Scalars.text': invalid UTF-8"},  // > U+10FFFF
      {"kinds.Shapes", "{ counts = 5 }", "field 'kinds.Shapes.counts': table expected for a map field, got number"},
      {"kinds.Shapes", "{ counts = { a = 'x' } }", "field 'kinds.Shapes.counts' (map value): number expected, got string"},
      {"kinds.Shapes", "{ counts = { 1 } }", "field 'kinds.Shapes.counts' (map key): string expected, got number"},
      {"kinds.Shapes", "{ counts = { ['\\255'] = 1 } }", "field 'kinds.Shapes.counts' (map key): invalid UTF-8"},
      {"kinds.Shapes", "{ by_id = { [1.5] = {} } }", "field 'kinds.Shapes.by_id' (map key): value out of range or not an integer"},
      {"kinds.Shapes", "{ by_id = { [5] = 3 } }", "field 'kinds.Shapes.by_id' (map value): table expected, got number"},
      {"kinds.Shapes", "{ by_id = { [5] = {}, [5LL] = {} } }", "field 'kinds.Shapes.by_id': duplicate key 5"},
      {"kinds.Shapes", "{ big = { [-1] = 'x' } }", "field 'kinds.Shapes.big' (map key): value out of range"},
      {"kinds.Shapes", "{ label = 'x', picked = {} }",
       "fields 'kinds.Shapes.label' and 'kinds.Shapes.picked' are both set, but oneof 'kinds.Shapes.pick' holds one"},
      {"kinds.Shapes", "{ items = { { id = 'x' } } }", "field 'kinds.Inner.id': number expected, got string"},
      {"ext.Base", "{ ['ext.marks'] = 5 }", "field 'ext.marks': table expected for a repeated field, got number"},
      {"ext.Base", "{ ['ext.note'] = { text = 5 } }", "field 'ext.Note.text': string expected, got number"},
      {"ext.Base", "{ deltas = { 2147483648 } }", "field 'ext.Base.deltas': value out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    std::string outcome = Outcome(std::string("pb.encode('") + c.type + "', " + c.table + ")");
    EXPECT_EQ(outcome.rfind("nil|", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(c.error), std::string::npos) << outcome;
  }
}

// Damaged copies of good messages: never a crash, and whatever decodes encodes, and encodes the same
// again after another round.
TEST_F(PbTest, DamagedBytesDecodeSafelyAndWhatDecodesReencodesStably) {
  // The wire table supplies the seeds, including its decode-only rows. The comma after the last
  // entry is valid in a Lua table constructor.
  std::string seeds = "seeds = {";
  for (const auto& c : kWireCases) seeds += std::string("hex('") + c.bytes + "'),";
  Run(seeds + "}");
  // The fixed random seed aims at a repeatable run. Each round overwrites up to three bytes and
  // sometimes cuts the tail; the #b > 0 guards are needed because some seeds are empty and
  // math.random(0) raises an error. Removing from the end leaves no holes for unpack. The first
  // encoding may differ from the damaged input, since unknown fields are dropped, so it is
  // compared with the second one. Comparing bytes also works for NaN, which never equals itself.
  Run(R"(
    math.randomseed(12345)
    local types = { 'kinds.Scalars', 'kinds.Shapes', 'ext.Base' }
    decoded, refused, reencodeFailed, unstable = 0, 0, 0, 0
    for i = 1, 3000 do
      local b = { seeds[math.random(#seeds)]:byte(1, -1) }
      for k = 1, math.random(1, 3) do
        if #b > 0 then b[math.random(#b)] = math.random(0, 255) end
      end
      if math.random() < 0.3 and #b > 0 then for k = #b, math.random(#b), -1 do b[k] = nil end end
      local bytes = string.char(unpack(b))
      for _, t in ipairs(types) do
        local m = pb.decode(t, bytes)
        if not m then
          refused = refused + 1
        else
          decoded = decoded + 1
          local once, err = pb.encode(t, m)
          if not once then
            reencodeFailed = reencodeFailed + 1
            firstError = firstError or (tohex(bytes) .. ' as ' .. t .. ': ' .. err)
          elseif pb.encode(t, assert(pb.decode(t, once))) ~= once then
            unstable = unstable + 1
            firstUnstable = firstUnstable or (tohex(bytes) .. ' as ' .. t)
          end
        end
      end
    end
  )");
  // 3000 rounds with three types make 9000 decodes. The two lower bounds make sure that both
  // outcomes really occurred, since zero failures would mean nothing if hardly any input had
  // decoded.
  EXPECT_GT(std::stoi(Eval("decoded")), 1000);
  EXPECT_GT(std::stoi(Eval("refused")), 100);
  // firstError holds the bytes in hex, the type and the error text, enough to repeat the failing
  // case by hand.
  EXPECT_EQ(Eval("reencodeFailed"), "0") << Eval("firstError");
  EXPECT_EQ(Eval("unstable"), "0") << Eval("firstUnstable");
}

// Proto3 strings that are not UTF-8 on the wire: refused, and libprotobuf's own report reaches the
// engine log (not standard error only).
TEST_F(PbTest, InvalidUtf8OnTheWireIsRefusedAndLogged) {
  // 72 is (14 << 3) | 2, the length-delimited field text; 01 is its length, and ff can occur
  // nowhere in UTF-8.
  std::string outcome = Outcome("pb.decode('kinds.Scalars', hex('72 01 ff'))");
  EXPECT_EQ(outcome.rfind("nil|pb.decode: cannot parse kinds.Scalars", 0), 0u) << outcome;
  bool logged = false;
  // One single line has to meet every condition: error level, the "libprotobuf: " prefix, the
  // field's full name and the mention of UTF-8. Other captured lines are ignored.
  for (const auto& line : log_.Lines())
    logged |= line.level == engine::LogLevel::Error && line.text.rfind("libprotobuf: ", 0) == 0 &&
              line.text.find("kinds.Scalars.text") != std::string::npos && line.text.find("UTF-8") != std::string::npos;
  EXPECT_TRUE(logged);
  // a bytes field takes the same bytes
  EXPECT_EQ(Eval("pb.decode('kinds.Scalars', hex('7a 01 ff')).raw:byte(1)"), "255");
}

// Every 64-bit value survives libprotobuf -> Lua -> libprotobuf exactly; Lua holds a number when a
// double holds the value, else a 64-bit integer.
TEST_F(PbTest, SixtyFourBitValuesRoundTripExactly) {
  gp::FileDescriptorSet set;
  ASSERT_TRUE(set.ParseFromString(SchemaBytes()));
  gp::DescriptorPool pool;
  // BuildFile needs a file's imports to be in the pool already, so this relies on the set listing
  // them first.
  for (const auto& f : set.file()) ASSERT_TRUE(pool.BuildFile(f));
  gp::DynamicMessageFactory factory(&pool);
  const gp::Descriptor* d = pool.FindMessageTypeByName("kinds.Scalars");
  // The prototype belongs to the factory; the messages made from it with New belong to the caller.
  const gp::Message* proto = factory.GetPrototype(d);

  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  // The values lie around the points where doubles stop being exact. Up to 2^53 every integer has
  // a double, and 2^53 + 1 is the first without one. kMin is exactly -2^63, and kMax - 1023 is
  // 2^63 - 1024, the largest double below 2^63.
  const int64_t signedValues[] = {0, 1, -1, 1LL << 53, (1LL << 53) + 1, -(1LL << 53) - 1, kMax, kMin, kMin + 1, kMax - 1023};
  // Here 2^63 is exact and its successor is not. ~0ULL - 2047 is 2^64 - 2048, the largest double
  // below 2^64.
  const uint64_t unsignedValues[] = {0, (1ULL << 53) + 1, 1ULL << 63, (1ULL << 63) + 1, ~0ULL, ~0ULL - 1, ~0ULL - 2047};
  // Goes through double and compares in long double, which must hold 64-bit integers exactly for
  // this to work. For 2^53 + 1 the double is 2^53, so the result is false.
  auto exact = [](long double v) { return static_cast<long double>(static_cast<double>(v)) == v; };

  // set(msg, f, v) and get(msg, f) are the reflection's accessors for the value type
  auto roundTrip = [&](const char* name, auto v, auto set, auto get) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(v));
    const gp::FieldDescriptor* f = d->FindFieldByName(name);
    std::unique_ptr<gp::Message> msg(proto->New());
    (msg->GetReflection()->*set)(msg.get(), f, v);
    SetBytes("wire", msg->SerializeAsString());
    Run(std::string("m = assert(pb.decode('kinds.Scalars', wire)); v = m.") + name);
    // Proto3 does not write a zero, so that field is missing from the decoded table and its type
    // is nil. Otherwise 2^53 must arrive as a number and 2^53 + 1 as cdata.
    EXPECT_EQ(Eval("type(v)"), v == 0 ? "nil" : exact(v) ? "number" : "cdata");
    Run("back = assert(pb.encode('kinds.Scalars', m))");
    std::unique_ptr<gp::Message> again(proto->New());
    // A failed ASSERT returns from the lambda only, so the remaining values are still tried.
    ASSERT_TRUE(again->ParseFromString(GetBytes("back")));
    // This holds for zero as well: the field is absent from the bytes, and the getter returns the
    // default 0.
    EXPECT_EQ((again->GetReflection()->*get)(*again, f), v);
  };
  // The three signed fields cover the three encodings of a signed 64-bit value: plain varint,
  // zigzag varint and fixed eight bytes.
  for (const char* name : {"i64", "s64", "sf64"})
    for (int64_t v : signedValues) roundTrip(name, v, &gp::Reflection::SetInt64, &gp::Reflection::GetInt64);
  for (const char* name : {"u64", "f64"})
    for (uint64_t v : unsignedValues) roundTrip(name, v, &gp::Reflection::SetUInt64, &gp::Reflection::GetUInt64);
  // the same values written by a script, as 64-bit integers of either signedness
  Run("wire = assert(pb.encode('kinds.Scalars', { i64 = -9223372036854775807LL - 1, u64 = 18446744073709551614ULL, "
      "sf64 = 9223372036854775807ULL, f64 = 9223372036854775807LL }))");
  std::unique_ptr<gp::Message> msg(proto->New());
  ASSERT_TRUE(msg->ParseFromString(GetBytes("wire")));
  const gp::Reflection* r = msg->GetReflection();
  // The script writes this value as -9223372036854775807LL - 1, because the digits of 2^63 do not
  // fit a positive signed literal.
  EXPECT_EQ(r->GetInt64(*msg, d->FindFieldByName("i64")), kMin);
  EXPECT_EQ(r->GetUInt64(*msg, d->FindFieldByName("u64")), ~0ULL - 1);
  // This field was given a ULL value and f64 an LL one. Both are accepted because 2^63 - 1 lies in
  // the range of either type; the value decides, not its signedness.
  EXPECT_EQ(r->GetInt64(*msg, d->FindFieldByName("sf64")), kMax);
  EXPECT_EQ(r->GetUInt64(*msg, d->FindFieldByName("f64")), static_cast<uint64_t>(kMax));
}

// A file name loaded once keeps its first schema: the same content again is fine (also with the
// compiler's source information), a changed one is refused and loads nothing of its set.
TEST_F(PbTest, ReloadingAChangedSchemaIsRefused) {
  gp::FileDescriptorSet set;
  ASSERT_TRUE(set.ParseFromString(SchemaBytes()));
  gp::FileDescriptorProto* kinds = nullptr;
  for (auto& f : *set.mutable_file())
    if (f.name() == "kinds.proto") kinds = &f;
  ASSERT_NE(kinds, nullptr);

  // Adds source information, which changes the serialized bytes but no declaration. The load below
  // can succeed only if this part is left out of the comparison.
  kinds->mutable_source_code_info()->add_location()->add_path(4);
  SetBytes("same", set.SerializeAsString());
  EXPECT_EQ(Eval("pb.load(same)"), "true");

  gp::FileDescriptorSet changed;
  gp::FileDescriptorProto* changedKinds = changed.add_file();
  *changedKinds = *kinds;
  // Gives Inner one more field. Number 3 is free, as id and name take 1 and 2, so the changed
  // schema is valid in itself and can be refused only for differing from the loaded one.
  for (auto& m : *changedKinds->mutable_message_type()) {
    if (m.name() != "Inner") continue;
    auto* extra = m.add_field();
    extra->set_name("extra");
    extra->set_number(3);
    extra->set_type(gp::FieldDescriptorProto::TYPE_INT32);
    extra->set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
  }
  // This file conflicts with nothing. It is in the set to show that one refused file keeps the
  // others out too.
  gp::FileDescriptorProto* other = changed.add_file();
  other->set_name("other.proto");
  other->set_package("other");
  other->add_message_type()->set_name("Thing");
  SetBytes("changed", changed.SerializeAsString());
  EXPECT_EQ(Outcome("pb.load(changed)"), "nil|pb.load: kinds.proto is already loaded with a different content");
  // the first schema stays; nothing of the refused set came in
  EXPECT_EQ(Eval("tohex(pb.encode('kinds.Inner', { id = 1, extra = 2 }))"), "08 01");
  EXPECT_EQ(Outcome("pb.encode('other.Thing', {})"), "nil|pb.encode: unknown message type 'other.Thing'");

  // a fresh state is a fresh start
  luab::State fresh;
  luab::OpenPb(fresh.L());
  // SetBytes writes to the fixture's state only, so the global of the second state is set by hand.
  const std::string changedBytes = changed.SerializeAsString();
  lua_pushlstring(fresh.L(), changedBytes.data(), changedBytes.size());
  lua_setglobal(fresh.L(), "changed");
  // The same set loads here, so it was the earlier schema that caused the refusal above. The two
  // bytes are the key 18, from 3 << 3, and the value 02.
  EXPECT_TRUE(fresh.DoString("pb = require('pb'); assert(pb.load(changed)); assert(#pb.encode('kinds.Inner', { extra = 2 }) == 2)"));

  // one name twice in one set, with two contents
  gp::FileDescriptorSet twice;
  // Neither copy was loaded before, so the conflict must be found within the set itself. The first
  // copy is empty and the second declares a message.
  twice.add_file()->set_name("twice.proto");
  auto* second = twice.add_file();
  second->set_name("twice.proto");
  second->add_message_type()->set_name("Late");
  SetBytes("twice", twice.SerializeAsString());
  EXPECT_EQ(Outcome("pb.load(twice)"), "nil|pb.load: twice.proto is already loaded with a different content");
  // The file has no package, so the message would be known by its bare name if any of the set had
  // been loaded.
  EXPECT_EQ(Outcome("pb.encode('Late', {})"), "nil|pb.encode: unknown message type 'Late'");
}

}  // namespace
