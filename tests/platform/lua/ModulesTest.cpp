// Tests of the native modules: cjson and cjson.safe, bit, and our pb module on libprotobuf.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include "LuaTestUtil.h"
#include "platform/lua/NativeModules.h"

namespace {
namespace gp = google::protobuf;

// Drives the native Lua modules from short scripts and reads the results back as text. Each test
// gets its own fixture and so its own Lua state, where globals set by Run or SetBytes stay visible
// to later Eval calls. The pb tests need a schema first: GameSchema builds one in C++, SetBytes
// hands over its serialized form, and pb.load must accept it before messages can be encoded. The
// round trip also reads the bytes with libprotobuf's dynamic messages, while bad data is expected
// back as nil plus an error text.
class ModulesTest : public luab_test::LuaTest {
 protected:
  // The bit library is not opened here, because its test expects the state to have it already.
  void SetUp() override {
    luab::OpenPb(lua_.L());
    luab::OpenCjson(lua_.L());
  }
};

TEST_F(ModulesTest, CjsonRoundTrip) {
  Run(R"(
    local cjson = require('cjson')
    local text = cjson.encode({ name = 'hero', level = 3, items = { 1, 2, 3 }, vip = true })
    back = cjson.decode(text)
  )");
  EXPECT_EQ(Eval("back.name"), "hero");
  EXPECT_EQ(Eval("back.level"), "3");
  // The length operator binds tighter than concatenation, so this joins the length 3 and the third
  // element 3 into "33".
  EXPECT_EQ(Eval("#back.items .. back.items[3]"), "33");
  EXPECT_EQ(Eval("back.vip"), "true");
  EXPECT_EQ(Eval("require('cjson').encode({1, 'two'})"), "[1,\"two\"]");
  // Plain cjson raises on bad text, so the message has to be caught through ErrorOf; cjson.safe in
  // the next test returns it as a second value.
  EXPECT_NE(ErrorOf("require('cjson').decode('{bad')").find("Expected"), std::string::npos);
}

TEST_F(ModulesTest, CjsonSafeDecodeReturnsNilAndError) {
  Run("value, err = require('cjson.safe').decode('{bad json')");
  EXPECT_EQ(Eval("value"), "nil");
  EXPECT_NE(Eval("err").find("Expected object key string"), std::string::npos) << Eval("err");
  EXPECT_EQ(Eval("require('cjson.safe').decode('[5]')[1]"), "5");
}

TEST_F(ModulesTest, BitIsAStandardLibraryAndFfiIsClosed) {
  EXPECT_EQ(Eval("bit.band(0xff, 0x0f)"), "15");
  // Results of bit operations are signed 32-bit numbers, so this shift gives -2147483648; tohex
  // shows the bit pattern instead of the sign.
  EXPECT_EQ(Eval("bit.tohex(bit.lshift(1, 31))"), "80000000");
  EXPECT_EQ(Eval("require('bit') == bit"), "true");
  // Keeps a reference to the current table, so that the comparison after OpenBit tests identity
  // and not just equal contents.
  Run("before = bit");
  luab::OpenBit(lua_.L());  // the host's own opener keeps the library scripts already hold
  EXPECT_EQ(Eval("bit == before and package.loaded.bit == before"), "true");
  EXPECT_EQ(Eval("ffi"), "nil");
  EXPECT_EQ(Eval("package.loaded.ffi"), "nil");
  EXPECT_NE(ErrorOf("require('ffi')").find("module 'ffi' not found"), std::string::npos);
  // 64-bit literals work, and compiling one does not open ffi either
  EXPECT_EQ(Eval("9223372036854775807LL - 1"), "9223372036854775806LL");
  EXPECT_EQ(Eval("package.loaded.ffi"), "nil");
  // The literal and the require share one chunk, so the literal is already compiled when require
  // runs.
  EXPECT_NE(ErrorOf("local x = 1ULL; require('ffi')").find("module 'ffi' not found"), std::string::npos);
}

// game.proto, built in code: enum Color; message Item; message Player.
gp::FileDescriptorSet GameSchema() {
  gp::FileDescriptorSet set;
  gp::FileDescriptorProto* file = set.add_file();
  file->set_name("game.proto");
  file->set_package("game");
  file->set_syntax("proto3");
  auto* color = file->add_enum_type();
  color->set_name("Color");
  const char* colors[] = {"RED", "GREEN", "BLUE"};
  // The numbers follow the array order: RED 0, GREEN 1, BLUE 2. Proto3 needs the first enum value
  // to be zero.
  for (int i = 0; i < 3; ++i) {
    auto* v = color->add_value();
    v->set_name(colors[i]);
    v->set_number(i);
  }
  using F = gp::FieldDescriptorProto;
  // typeName is needed for enum and message fields only. Its leading dot marks a fully qualified
  // name, which is looked up from the root and not relative to the message.
  auto add = [](gp::DescriptorProto* m, const char* name, int number, F::Type type, bool repeated = false,
                const char* typeName = nullptr) {
    auto* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(repeated ? F::LABEL_REPEATED : F::LABEL_OPTIONAL);
    if (typeName) f->set_type_name(typeName);
  };
  auto* item = file->add_message_type();
  item->set_name("Item");
  add(item, "id", 1, F::TYPE_INT32);
  add(item, "name", 2, F::TYPE_STRING);
  add(item, "counts", 3, F::TYPE_INT64, true);
  auto* player = file->add_message_type();
  player->set_name("Player");
  add(player, "name", 1, F::TYPE_STRING);
  add(player, "level", 2, F::TYPE_INT32);
  add(player, "vip", 3, F::TYPE_BOOL);
  add(player, "score", 4, F::TYPE_DOUBLE);
  add(player, "ratio", 5, F::TYPE_FLOAT);
  add(player, "avatar", 6, F::TYPE_BYTES);
  add(player, "color", 7, F::TYPE_ENUM, false, ".game.Color");
  add(player, "weapon", 8, F::TYPE_MESSAGE, false, ".game.Item");
  add(player, "bag", 9, F::TYPE_MESSAGE, true, ".game.Item");
  add(player, "tags", 10, F::TYPE_STRING, true);
  add(player, "coins", 11, F::TYPE_UINT32);
  add(player, "delta", 12, F::TYPE_SINT64);
  // A message that can hold itself lets the bad-input test build a cyclic Lua table and reach the
  // nesting limit.
  add(player, "self", 13, F::TYPE_MESSAGE, false, ".game.Player");
  return set;
}

TEST_F(ModulesTest, PbEncodeDecodeRoundTrip) {
  auto schema = GameSchema();
  SetBytes("schema", schema.SerializeAsString());
  // The raw string leaves \0 for Lua to interpret, so avatar is three bytes with a zero in the
  // middle. The value of coins is above the int32 maximum of 2147483647 and would come back
  // negative if read as signed. Encode and decode name the type without and with the leading dot,
  // and both spellings must work.
  Run(R"(
    pb = require('pb')
    assert(pb.load(schema))
    assert(pb.load(schema))  -- loading the same files again is fine
    local bytes = assert(pb.encode('game.Player', {
      name = 'Ann', level = 12, vip = true, score = 2.5, ratio = 0.5, avatar = 'a\0b', color = 2,
      weapon = { id = 7, name = 'sword', counts = { 1, 2, 3 } },
      bag = { { id = 1 }, { id = 2, name = 'shield' } },
      tags = { 'x', 'y' }, coins = 4000000000, delta = -5,
    }))
    encoded = bytes
    p = assert(pb.decode('.game.Player', bytes))
  )");
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"p.name", "Ann"},          {"p.level", "12"},           {"p.vip", "true"},
      {"p.score", "2.5"},         {"p.ratio", "0.5"},          {"#p.avatar", "3"},
      {"p.color", "2"},           {"p.weapon.name", "sword"},  {"p.weapon.counts[3]", "3"},
      {"#p.bag", "2"},            {"p.bag[2].name", "shield"}, {"p.bag[1].name", "nil"},
      {"table.concat(p.tags)", "xy"}, {"p.coins", "4000000000"}, {"p.delta", "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;

  // the bytes are real protocol buffers: libprotobuf reads them with its own copy of the schema
  gp::DescriptorPool pool;
  for (const auto& f : schema.file()) ASSERT_TRUE(pool.BuildFile(f));
  // Messages made by the factory depend on it and on the pool. Declared in this order, the message
  // is destroyed first, then the factory, then the pool.
  gp::DynamicMessageFactory factory(&pool);
  std::unique_ptr<gp::Message> msg(factory.GetPrototype(pool.FindMessageTypeByName("game.Player"))->New());
  ASSERT_TRUE(msg->ParseFromString(GetBytes("encoded")));
  const auto* d = msg->GetDescriptor();
  EXPECT_EQ(msg->GetReflection()->GetString(*msg, d->FindFieldByName("name")), "Ann");
  // The explicit length 3 matters: built from the bare literal, the expected string would end at
  // the zero byte and be just "a".
  EXPECT_EQ(msg->GetReflection()->GetString(*msg, d->FindFieldByName("avatar")), std::string("a\0b", 3));
  EXPECT_EQ(msg->GetReflection()->FieldSize(*msg, d->FindFieldByName("bag")), 2);

  // and what C++ writes, the script reads
  msg->GetReflection()->SetInt32(msg.get(), d->FindFieldByName("level"), 99);
  SetBytes("fromcpp", msg->SerializeAsString());
  EXPECT_EQ(Eval("pb.decode('game.Player', fromcpp).level"), "99");
}

TEST_F(ModulesTest, PbBadInputGivesNilAndError) {
  SetBytes("schema", GameSchema().SerializeAsString());
  Run("pb = require('pb'); assert(pb.load(schema))");
  struct Case {
    const char* call;
    const char* error;
  } cases[] = {
      {"pb.encode('game.Nope', {})", "pb.encode: unknown message type 'game.Nope'"},
      {"pb.decode('game.Nope', '')", "pb.decode: unknown message type 'game.Nope'"},
      {"pb.decode('game.Player', '\\255\\255\\255')", "pb.decode: cannot parse game.Player"},
      {"pb.encode('game.Player', { level = 'high' })", "field 'game.Player.level': number expected, got string"},
      {"pb.encode('game.Player', { level = 2^40 })", "field 'game.Player.level': value out of range"},
      {"pb.encode('game.Player', { level = 1.5 })", "not an integer"},
      {"pb.encode('game.Player', { coins = -1 })", "field 'game.Player.coins': value out of range"},
      {"pb.encode('game.Player', { vip = 1 })", "boolean expected, got number"},
      {"pb.encode('game.Player', { name = 5 })", "string expected, got number"},
      {"pb.encode('game.Player', { tags = 'x' })", "table expected for a repeated field"},
      {"pb.encode('game.Player', { weapon = 3 })", "field 'game.Player.weapon': table expected"},
      {"pb.encode('game.Player', { bag = { { id = 'x' } } })", "field 'game.Item.id': number expected"},
      {"local t = {} t.self = t return pb.encode('game.Player', t)", "nested deeper than 100 levels"},
      {"pb.load('garbage')", "pb.load: not a serialized FileDescriptorSet"},
  };
  for (const auto& c : cases) {
    // A call that already contains "return" is a block of statements, like the cyclic table case,
    // and is used as it is; the others are expressions and get "return " in front.
    std::string code = std::string("local v, e = (function() ") + (std::string(c.call).find("return") != std::string::npos ? "" : "return ") +
                       c.call + " end)() return tostring(v) .. '|' .. tostring(e)";
    std::string result = Eval("(function() " + code + " end)()");
    // rfind with position 0 tests for a prefix. A call that raised would make Eval return "<error:
    // ...>" and fail here, so this tells a returned error from a thrown one.
    EXPECT_EQ(result.rfind("nil|", 0), 0u) << c.call << " -> " << result;
    EXPECT_NE(result.find(c.error), std::string::npos) << c.call << " -> " << result;
  }
  // wrong argument types are script errors, not data errors
  EXPECT_NE(ErrorOf("pb.encode(nil, {})").find("string expected, got nil"), std::string::npos);
  EXPECT_NE(ErrorOf("pb.encode('game.Player', 5)").find("table expected, got number"), std::string::npos);
}

TEST_F(ModulesTest, PbLoadReportsMissingDependency) {
  gp::FileDescriptorSet set;
  auto* file = set.add_file();
  file->set_name("needs.proto");
  // The set names this import but does not contain it, so the load cannot resolve it and has to
  // say which file is absent.
  file->add_dependency("absent.proto");
  SetBytes("schema", set.SerializeAsString());
  Run("ok, err = require('pb').load(schema)");
  EXPECT_EQ(Eval("ok"), "nil");
  EXPECT_NE(Eval("err").find("absent.proto"), std::string::npos) << Eval("err");
}

}  // namespace
