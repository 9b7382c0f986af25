// The publisher SDK wrapper: static operations that each log one line and call one method of the
// publisher's Java singleton, whose class name is the build's (QoConfig::SDK_JAVA_CLASS). The class
// proxy and the singleton are taken on the first call and kept for the life of the process.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/android/GameServices.h"
#include "platform/android/Value.h"

namespace AppFramework {

// Build settings and Java method names for QoGameSdk. SDK_JAVA_CLASS can be changed at run time,
// but it must be set before the first SDK call, because the singleton is kept from then on.
struct QoConfig {
  // The publisher SDK's singleton class: configuration of the build that ships the publisher SDK.
  static inline std::string SDK_JAVA_CLASS = android::kDefaultPublisherClass;
  // Returns a copy of the Java class name, so changing the result does not change the setting.
  static std::string getSdkName() { return SDK_JAVA_CLASS; }

  // Sent to Java as a plain integer by QoGameSdk::init, which uses LANDSCAPE when the dictionary
  // has no orientation.
  struct Orientation {
    static constexpr int LANDSCAPE = 6, PORTRAIT = 7, SENSOR = 4;
  };
  // The texts are Java method names resolved at run time, so the compiler cannot catch a wrong
  // one. Some differ from their constant: UPLOAD_ROLE_INFO calls onLoginRoleInfo and
  // UPLOAD_CUSTOM_EVENT calls onReportTaskEvent.
  struct SdkApi {
    static constexpr const char* INIT = "init";
    static constexpr const char* LOGIN = "login";
    static constexpr const char* LOGINRSP = "loginRsp";
    static constexpr const char* LOGOUT = "logout";
    static constexpr const char* PAY = "pay";
    static constexpr const char* EXIT = "exit";
    static constexpr const char* UPLOAD_CREATE_ROLE = "onUploadCreateRole";
    static constexpr const char* UPLOAD_ROLE_INFO = "onLoginRoleInfo";
    static constexpr const char* UPDATE_ROLE_INFO = "onUpdateRoleInfo";
    static constexpr const char* UPLOAD_BUY_ITEM = "onBuyItem";
    static constexpr const char* UPLOAD_CUSTOM_EVENT = "onReportTaskEvent";
    static constexpr const char* GET_USER_INFO = "getUserInfo";
    static constexpr const char* SHOW_REAL_NAME = "showRealName";
    static constexpr const char* GET_GAMEID = "getGameId";
    static constexpr const char* GET_CHANNELID = "getChannelId";
    static constexpr const char* GET_APPID = "getAppId";
    static constexpr const char* GET_SDK_CONFIG_INFO = "getSDKConfigInfo";
    static constexpr const char* IS_SHOW_GAME_SPIRIT_BUTTON = "isShowGameSpiritButton";
    static constexpr const char* SHOW_GAME_SPIRIT = "showGameSpirit";
    static constexpr const char* IS_SHOW_SVIP_BUTTON = "isShowSvipButton";
    static constexpr const char* SHOW_SVIP_WINDOW = "showSvipWindow";
  };
};

// Keys and result codes of the publisher SDK's dictionaries and answers.
struct QoParamKey {
  // Keys that QoGameSdk::init unpacks into positional arguments, so the key texts themselves never
  // reach Java. Only the callback is required; the others fall back to 6, false and "1.0.0".
  struct Init {
    static constexpr const char* ORIENTATION = "orientation";
    static constexpr const char* DEBUG = "isDebug";
    static constexpr const char* GAME_VERSION = "gameVersion";
    static constexpr const char* CALL_BACK = "callback";
  };
  // Unlike the Init keys, a key put in an uploaded dictionary is written into the JSON as it
  // stands, so changing a text here changes the data sent.
  struct RoleData {
    static constexpr const char* UID = "uid";
    static constexpr const char* ROLE_ID = "rid";
    static constexpr const char* ROLE_NAME = "rn";
    static constexpr const char* ROLE_LEVEL = "rl";
    static constexpr const char* VIP_LEVEL = "vl";
    static constexpr const char* SERVER_ID = "sid";
    static constexpr const char* SERVER_NAME = "sn";
    static constexpr const char* REMAIN_COIN = "rcoin";
    static constexpr const char* PARTY = "party";
    static constexpr const char* ROLE_CTIME = "rctime";
  };
  // REMAIN_COIN has the same text, "rcoin", as in RoleData, so merging both groups into one
  // dictionary would leave a single entry for it.
  struct Consume {
    static constexpr const char* FROM_PAY = "isPay";
    static constexpr const char* IS_GAIN = "isGain";
    static constexpr const char* BIND = "bind";
    static constexpr const char* COIN = "coin";
    static constexpr const char* REMAIN_COIN = "rcoin";
    static constexpr const char* ACTION_NAME = "aname";
    static constexpr const char* ITEM_COUNT = "icount";
    static constexpr const char* ITEM_NAME = "iname";
    static constexpr const char* ITEM_DESC = "idecs";
  };
  // Keys for reading answers. The text "sid" also serves as RoleData::SERVER_ID, so its meaning
  // depends on which dictionary it is found in.
  struct Callback {
    static constexpr const char* RESULT_CODE = "retCode";
    static constexpr const char* MSG = "msg";
    struct LoginInfo {
      static constexpr const char* SID = "sid";
      static constexpr const char* EXTRA = "extra";
    };
    struct SdkInfo {
      static constexpr const char* GAME_ID = "gameID";
      static constexpr const char* CHANNEL_ID = "channelID";
      static constexpr const char* APP_ID = "appID";
    };
    struct UserInfo {
      static constexpr const char* IS_REAL_NAME = "is_real_name";
    };
  };
  // The groups overlap, so a number can be read only together with the operation it answers. For
  // example, 0 is LOGIN_SUCCESS but also RN_ERROR, 1 is LOGIN_FAIL but also RN_SUCCESS, and 2 is
  // LOGIN_CANCEL but also RN_ALREADY. Zero is therefore no general test for success.
  struct Code {
    static constexpr int INIT_OK = 64, INIT_FAIL = 65;
    static constexpr int LOGIN_SUCCESS = 0, LOGIN_FAIL = 1, LOGIN_CANCEL = 2, SWITCH_ACCOUNT = 5;
    static constexpr int LOGIN_RSP_SUCCESS = 7, LOGIN_RSP_FAIL = 8;
    static constexpr int LOGOUT_SUCCESS = 21, LOGOUT_FAIL = 22;
    static constexpr int PAY_SUCCESS = 32, PAY_FAIL = 33, PAY_CANCEL = 34;
    static constexpr int RN_SUCCESS = 1, RN_ERROR = 0, RN_ALREADY = 2;
    static constexpr int CODE_SUCCESS = 1, CODE_FIAL = 0;
  };
};

// Has no instance state; everything is static. Dict is an ordered_json, so the JSON text lists
// keys in the order they were inserted: adding uid and then rid writes uid first.
class QoGameSdk {
 public:
  using Dict = nlohmann::ordered_json;

  // Needs QoParamKey::Init::CALL_BACK; without it nothing is sent to Java.
  static void init(const Dict& initParams);
  static void login();
  static void loginRsp(const std::string& jsonRsp);
  static void logout();
  static void exit();
  // An empty dictionary does not stop the call; Java then receives an empty text instead of "{}".
  // The role uploads behave the same way.
  static void pay(const Dict& orderInfo);
  static void uploadCreateRole(const Dict& userInfo);
  static void uploadRoleInfo(const Dict& userInfo);
  static void updateRoleInfo(const Dict& userInfo);
  static void onBuyItem(const Dict& userInfo, const Dict& orderInfo);
  static void onCustomEvent(const Dict& userInfo, const std::string& eventName);
  // This and the queries below return void, so a caller cannot use the result of the call itself.
  static void getUserInfo();
  static void showRealName();
  static void getGameId();
  static void getChannelId();
  static void getAppId();
  static void getSDKConfigInfo();
  // Despite the name there is no bool to test; the question is only passed on.
  static void isShowGameSpiritButton();
  static void showGameSpirit();
  static void isShowSvipButton();
  static void showSvipWindow();

  // Tests: releases the kept references, so the next call takes them again.
  static void ResetForTests();
  // The bridge references kept (0 before the first call, 2 after it).
  static int KeptReferences();

 private:
  // The arguments must match the Java method's parameters in order. Bridge errors are not caught
  // here and reach the caller of the public operation.
  static void callSdkApi(const std::string& apiName, const android::Args& args = {});
};

}  // namespace AppFramework
