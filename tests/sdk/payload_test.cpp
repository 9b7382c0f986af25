// The JSON payload written from a script table, and the role and purchase records of the publisher
// wrapper: member order, values read as text, optional members, nesting, and the script errors.
#include <gtest/gtest.h>

#include "SDKScriptFixture.h"
#include "sdk/SDKPayload.h"

namespace sdk_test {
namespace {

using AppFramework::SDKPayload;

// Builds Lua tables from short expressions and checks the JSON that is made from them. The first
// tests use SDKPayload directly: it reads fields of a table by name and appends them in call
// order. The later ones check the role and purchase records of SDKManager, then send such records
// from a script and read the Java call journal. A started SDK is needed only by the last test; the
// others need just the script host from SetUp.
class PayloadTest : public SDKScriptTest {
 protected:
  void SetUp() override {
    SDKScriptTest::SetUp();
    AddHost();
  }
  // Compiles "return" plus the expression, runs it and wraps the single result. The checks are
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  luab::TableRef Table(const std::string& expr) {
    lua_State* L = Lua().L();
    const std::string code = "return " + expr;
    EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The reference is taken before the pop, since it then keeps the table from being collected
    // once the stack slot is gone.
    luab::TableRef t(L, -1);
    lua_pop(L, 1);
    return t;
  }
};

TEST_F(PayloadTest, FieldsReadAsText) {
  struct Case {
    const char* value;  // Lua expression of the field "v"
    const char* json;   // the payload {"k": ...}
  };
  // Numbers take Lua's text form with 14 significant digits: 2^53 is 9007199254740992 and comes
  // out as 9.007199254741e+15. A nil field is the same as an absent one, and Add writes it as
  // null.
  const Case cases[] = {
      {"'abc'", R"({"k":"abc"})"},
      {"12", R"({"k":"12"})"},
      {"-3", R"({"k":"-3"})"},
      {"0.99", R"({"k":"0.99"})"},
      {"1e20", R"({"k":"1e+20"})"},
      {"2^53", R"({"k":"9.007199254741e+15"})"},  // the interpreter's own text form
      {"nil", R"({"k":null})"},
      {"''", R"({"k":""})"},
      {R"('say "hi"\\ \n\t\1')", R"({"k":"say \"hi\"\\ \n\t\u0001"})"},
      {"'名字'", R"({"k":"名字"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto t = Table(std::string("{v = ") + c.value + "}");
    SDKPayload p(t);
    p.Add("k", "v");
    EXPECT_EQ(p.Json(), c.json);
  }
  // A number stays a number in the table after it was read as text.
  auto t = Table("{v = 12}");
  SDKPayload(t).Add("k", "v");
  EXPECT_EQ(t.Get<luab::Value>("v").kind(), luab::Value::Kind::Number);
}

TEST_F(PayloadTest, OrderOptionalMembersAndTheInnerPayload) {
  auto order = Table(R"({roleId = 12, productId = "p.1", serverName = "S1"})");
  SDKPayload inner(order);
  inner.Add("playerid", "roleId").Add("productid", "productId");
  // For an absent field Optional leaves the member out and returns nullopt, whereas Add would
  // write null, as goodsName below shows.
  EXPECT_FALSE(inner.Optional("other", "other"));
  SDKPayload outer(order);
  // The inner payload goes in as a JSON text, not as a nested object, so its quotes are escaped in
  // the result.
  outer.Add("zonename", "serverName").AddPayload("object", inner).Add("goodsName", "productName");
  EXPECT_EQ(outer.Optional("orderid", "orderid"), std::nullopt);
  EXPECT_EQ(outer.Json(),
            R"({"zonename":"S1","object":"{\"playerid\":\"12\",\"productid\":\"p.1\"}","goodsName":null})");

  auto withOther = Table(R"({roleId = 1, productId = "p", other = "x", pType = 7.9})");
  SDKPayload p(withOther);
  EXPECT_EQ(p.Optional("other", "other"), "x");
  // AddInteger writes an unquoted number and drops the fraction, so 7.9 becomes 7.
  p.AddInteger("pType", "pType");
  EXPECT_EQ(p.Json(), R"({"other":"x","pType":7})");
}

TEST_F(PayloadTest, UnreadableFieldsAreScriptErrorsBeforeAnythingIsSent) {
  for (const char* value : {"true", "{}", "function() end"}) {
    SCOPED_TRACE(value);
    auto t = Table(std::string("{v = ") + value + "}");
    SDKPayload p(t);
    EXPECT_THROW(p.Add("k", "v"), luab::Error);
    // Optional forgives a missing field, but not one whose value has no text form.
    EXPECT_THROW(p.Optional("k", "v"), luab::Error);
  }
  EXPECT_THROW(SDKPayload(luab::TableRef()), luab::Error);
  auto t = Table("{n = 'x'}");
  EXPECT_THROW(SDKPayload(t).AddInteger("n", "n"), luab::Error);
  // A missing integer is an error too; there is no fallback to null as with Add.
  EXPECT_THROW(SDKPayload(t).AddInteger("m", "missing"), luab::Error);
}

TEST_F(PayloadTest, RoleAndPurchaseRecords) {
  using AppFramework::SDKManager;
  // uid, rid, rn, rl, sid, sn and rcoin come from this table; vl, party and rctime are the same in
  // both records below.
  auto role = Table(R"({account = "acc", roleId = 12, roleName = "Ann", roleLv = 3, serverId = 7, serverName = "S7", gold = 10})");
  EXPECT_EQ(SDKManager::ToRoleInfo(role).dump(),
            R"({"uid":"acc","rid":12,"rn":"Ann","rl":3,"vl":1,"sid":7,"sn":"S7","rcoin":10,"party":"unknown","rctime":-1})");
  // Values as the table holds them; absent ones null; a role id beyond 32 bits.
  auto other = Table(R"({account = 99, roleId = 2^40, roleLv = 1, serverId = 2, gold = 0})");
  // 2^40 is 1099511627776, too large for a 32-bit int. The numeric account stays a number here,
  // while the account in the first record is a text.
  EXPECT_EQ(SDKManager::ToRoleInfo(other).dump(),
            R"({"uid":99,"rid":1099511627776,"rn":null,"rl":1,"vl":1,"sid":2,"sn":null,"rcoin":0,"party":"unknown","rctime":-1})");
  // The one field module fills aname, iname and idecs.
  auto buy = Table(R"({ischarge = true, isadd = false, value = 60, currentvalue = 160, module = "shop"})");
  EXPECT_EQ(SDKManager::ToBuyInfo(buy).dump(),
            R"({"isPay":true,"isGain":false,"bind":false,"coin":60,"rcoin":160,"aname":"shop","icount":1,"iname":"shop","idecs":"shop"})");

  EXPECT_THROW(SDKManager::ToRoleInfo(luab::TableRef()), luab::Error);
  // A role id given as text is refused, even though "12" could be read as a number.
  EXPECT_THROW(SDKManager::ToRoleInfo(Table(R"({roleId = "12", roleLv = 1, serverId = 1, gold = 1})")), luab::Error);
  EXPECT_THROW(SDKManager::ToBuyInfo(Table(R"({value = 1})")), luab::Error);  // no currentvalue
}

TEST_F(PayloadTest, PublisherReportsAreSentWhateverTheAdapter) {
  UseKind(1);
  StartSdk();
  // Drops the calls made during the start, so the journal index used below counts from the first
  // report.
  RT().ClearJournal();
  ASSERT_EQ(RunError(R"(
    local role = {account = "a", roleId = 1, roleName = "R", roleLv = 2, serverId = 3, serverName = "S", gold = 4}
    sdk:UploadCreateRole(role)
    sdk:UpdateRoleInfo(role)
    sdk:UploadBuy(role, {ischarge = 1, isadd = 1, value = 5, currentvalue = 6, module = "m"})
    sdk:GetUserInfo()
  )"),
            "");
  std::vector<std::string> methods;
  for (const auto& e : RT().Journal()) methods.push_back(e.method);
  // The wrapper takes the singleton once and keeps it.
  EXPECT_EQ(methods, (std::vector<std::string>{"getInstance", "onUploadCreateRole", "onUpdateRoleInfo", "onBuyItem",
                                               "getUserInfo"}));
  // Entry 3 is onBuyItem, which carries the role and the purchase as two separate arguments.
  EXPECT_EQ(RT().Journal()[3].args.size(), 2u);
  EXPECT_EQ(AppFramework::QoGameSdk::KeptReferences(), 2);
  // A report without its table sends nothing.
  RT().ClearJournal();
  EXPECT_NE(RunError("sdk:UploadRoleInfo(nil)"), "");
  EXPECT_NE(RunError("sdk:UploadBuy({}, nil)"), "");
  // The missing table is noticed before any Java call, so not even a partial report goes out.
  EXPECT_TRUE(RT().Journal().empty());
}

}  // namespace
}  // namespace sdk_test
