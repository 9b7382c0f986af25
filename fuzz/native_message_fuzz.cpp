// Messages the Android side posts to the SDK manager: the first byte picks the method, the rest is
// its text. Each method's text is read as its handler reads it (the native message's envelope and
// the data its types parse, or a publisher answer and the members that callback takes). No crash;
// an integer read is the message's own integer, never a narrowed or re-signed one.
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "FuzzSupport.h"
#include "sdk/NativeMessage.h"
#include "sdk/QoGameSdk.h"

namespace sd = AppFramework::sdk_detail;
using Key = AppFramework::QoParamKey::Callback;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A text of one optional sign and decimal digits, within 32 bits, reads as its value; any other
// text is refused.
void CheckParseInt(const std::string& text) {
  auto v = sd::ParseInt(text);
  size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  bool decimal = text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
  if (!decimal) return Check(!v);
  errno = 0;
  long long n = std::strtoll(text.c_str(), nullptr, 10);
  bool fits = errno == 0 && n >= INT32_MIN && n <= INT32_MAX;
  Check(fits ? v && *v == n : !v);
}

// The integer a member holds, as the answer wrote it: a boolean is 0 or 1.
void CheckInt(const sd::Json& j, const char* key, std::optional<int> v) {
  if (!v) return;
  const auto& m = j.at(key);
  if (m.is_boolean()) return Check(*v == (m.get<bool>() ? 1 : 0));
  Check(m.is_number_integer());
  if (m.is_number_unsigned()) return Check(*v >= 0 && static_cast<uint64_t>(*v) == m.get<uint64_t>());
  Check(static_cast<int64_t>(*v) == m.get<int64_t>());
}

void CheckText(const sd::Json& j, const char* key, const std::optional<std::string>& v) {
  if (!v) return;
  const auto& m = j.at(key);
  Check(m.is_string() ? *v == m.get<std::string>() : *v == m.dump());
}

void ReceiveNotify(const std::string& text) {
  auto n = sd::ReadNotify(text);
  if (!n) return;
  // The code is the message's "code", a JSON integer or a decimal text.
  const auto code = sd::Json::parse(text).at("code");
  if (code.is_string()) {
    CheckParseInt(code.get<std::string>());
    Check(sd::ParseInt(code.get<std::string>()) == n->code);
  } else {
    Check(code.is_number_integer() && code.get<int64_t>() == n->code && (code.is_number_unsigned() ? n->code >= 0 : true));
  }
  if (n->type == "AndroidSDKInt" || n->type == "AIHelpRedCount") CheckParseInt(n->data);
  if (n->type == "Login") sd::LoginMembers(n->data);
}

// A publisher answer and the members its callback reads ("retCode" as an integer, the rest as texts).
void Publisher(const char* method, const std::string& text, std::initializer_list<const char*> texts,
               std::initializer_list<const char*> ints = {}) {
  auto j = sd::ParseResult(method, text);
  if (!j) return;
  Check(j->is_object());
  CheckInt(*j, Key::RESULT_CODE, sd::Member<int>(*j, method, Key::RESULT_CODE));
  for (const char* key : ints) CheckInt(*j, key, sd::Member<int>(*j, method, key));
  for (const char* key : texts) CheckText(*j, key, sd::Member<std::string>(*j, method, key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDir();  // quiets the log
  if (size == 0) return 0;
  const std::string text(fuzz::Bytes(data + 1, size - 1));
  // The methods the SDK manager answers (SDKManager::Awake); OnAIHelpInitialized and exitCallBack
  // do not read their text.
  switch (data[0] % 11) {
    case 0: ReceiveNotify(text); break;
    case 1: Publisher("initCallBack", text, {Key::MSG}); break;
    case 2:
      Publisher("getSDKConfigInfoCallBack", text, {Key::SdkInfo::GAME_ID, Key::SdkInfo::CHANNEL_ID, Key::SdkInfo::APP_ID});
      break;
    case 3: Publisher("loginCallBack", text, {Key::MSG, Key::LoginInfo::SID, Key::LoginInfo::EXTRA}); break;
    case 4: Publisher("loginRspCallBack", text, {Key::MSG}); break;
    case 5: Publisher("logoutCallBack", text, {Key::MSG}); break;
    case 6: Publisher("payCallBack", text, {Key::MSG}); break;
    case 7: Publisher("getUserInfoCallBack", text, {Key::MSG}, {Key::UserInfo::IS_REAL_NAME}); break;
    case 8: Publisher("showRealNameCallBack", text, {Key::MSG}); break;
    default: CheckParseInt(text); break;  // OnAIHelpInitialized, exitCallBack: the integer reader alone
  }
  return 0;
}
