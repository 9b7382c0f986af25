// The real client under each SDK kind chosen by --settings: the sample game logs in and pays
// through the simulated Android side's default answers, and the journal holds exactly the calls
// the kind's adapter makes, in order.
#include <nlohmann/json.hpp>

#include <sstream>

#include "Road.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// "Class.method(type value, ...)" for each journaled call, leaving out the singleton lookups and the
// pipeline's progress events (which the road tests check).
std::vector<std::string> SdkCalls(const std::string& journal) {
  std::vector<std::string> out;
  std::istringstream lines(journal);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    const std::string method = j["method"];
    if (method == "getInstance" || method == "sendEventToVell") continue;
    std::string cls = j["class"];
    cls = cls.substr(cls.rfind('.') + 1);
    std::string call = cls + "." + method + "(";
    bool first = true;
    for (const auto& a : j["args"]) {
      if (!first) call += ", ";
      first = false;
      call += a["type"].get<std::string>() + " " +
              (a["value"].is_string() ? a["value"].get<std::string>() : a["value"].dump());
    }
    out.push_back(call + ")");
  }
  return out;
}

std::string Step(int n) {
  return R"(TDAnalyticsSDK.trackEvent(String {"eventType":"TrackEventName","eventName":"start_game","eventPropStr":"{\"step\":)" +
         std::to_string(n) + R"(}"}))";
}

class SdkRoad : public Road {};

TEST_F(SdkRoad, LoginAndPayUnderEachSdkKind) {
  StartServer();
  const std::string dlvPay =
      R"(VellSDK.pay(String {"goodsID":"com.k7.gem60","playerLevel":"3","playerId":"1001","serverName":"Sample","serverId":"1","playerName":"Aria","gameGuid":"sample-guid","orderID":"S-1","goodsAmount":"0.99","goodsName":"60 Gems","gameSign":"sample-sign","pType":1,"object":"{\"playerid\":\"1001\",\"productid\":\"gem.60\"}"}))";
  const std::string lumoraPay =
      R"(VellSDK.pay(String {"orderID":"S-1","goodsID":"gem.60","goodsName":"60 Gems","goodsAmount":"0.99","object":"sample","playerid":"1001","sid":"1","sname":"Sample"}))";
  const std::string tarnPay =
      R"(VellSDK.pay(String {"orderID":"S-1","serverId":"1","goodsAmount":"0.99","playerId":"1001","goodsID":"com.k7.gem60","waProductId":"wa.gem.60"}))";
  struct Case {
    int kind;
    std::vector<std::string> calls;
    const char* login;  // the sample's line about the login
    const char* pay;
    std::string extra = "";  // further settings
  };
  const Case cases[] = {
      // No SDK: nothing is sent and nothing answers.
      {1, {"GameActivity.getSDKInt()"}, "sample: login not answered", "sample: pay not answered"},
      // The publisher SDK: initialised, asked for its configuration once it reports success, and
      // asked to log in; orders do not go to it, so the pay request fails at once.
      {2,
       {"PartnerSdk.init(int 6, boolean false, String 1.0.0, String GameManager)", "GameActivity.getSDKInt()",
        "PartnerSdk.getSDKConfigInfo()", "PartnerSdk.login()"},
       "sample: logged in, login id of 7 characters", "sample: pay answered with code 0",
       R"("PublisherSdkClass": "com.partner.game.PartnerSdk")"},
      {3,
       {"VellSDK.adjustStart(String h2j5n8r3u6wd, String production, String INFO)", "GameActivity.getSDKInt()",
        "VellSDK.login(int 1)", dlvPay},
       "sample: logged in, token of 15 characters", "sample: pay answered with code 1"},
      {4,
       {"GameActivity.getSDKInt()", Step(2), Step(3), Step(4), Step(5), "VellSDK.login(int 1)", lumoraPay, Step(6)},
       "sample: logged in, token of 15 characters", "sample: pay answered with code 1"},
      {5, {"GameActivity.getSDKInt()", "VellSDK.login(int 1)", tarnPay},
       "sample: logged in, token of 15 characters", "sample: pay answered with code 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("SDK kind " + std::to_string(c.kind));
    std::error_code ec;
    fs::remove_all(Data(), ec);  // a first launch each time
    WriteSettings("\"SDK\": " + std::to_string(c.kind) + (c.extra.empty() ? "" : ", " + c.extra));
    const fs::path journal = tmp_.path() / ("journal-" + std::to_string(c.kind) + ".jsonl");
    auto client = Launch("kind" + std::to_string(c.kind), {"--android-journal", journal.string()});
    ASSERT_EQ(client->Wait(kLaunchSeconds), 0) << client->Describe();
    EXPECT_EQ(SdkCalls(testing_support::ReadFile(journal)), c.calls) << client->Describe();
    const std::string out = client->Out();
    EXPECT_NE(out.find(c.login), std::string::npos) << out;
    EXPECT_NE(out.find(c.pay), std::string::npos) << out;
    EXPECT_NE(out.find("sample: quitting with 0"), std::string::npos) << out;
    // The login answer's token never reaches the client's output or log.
    EXPECT_EQ(client->Err().find("sim-login-token"), std::string::npos);
    EXPECT_EQ(out.find("sim-login-token"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
