#include "sdk/NativeMessage.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <exception>
#include <type_traits>

#include "platform/engine/Log.h"

namespace AppFramework::sdk_detail {

namespace {

// A member read as text: a string as it is, a number or boolean as its JSON text; null or absent
// gives none. Objects and arrays are refused (false).
bool MemberText(const Json& j, const char* key, std::optional<std::string>* out) {
  out->reset();
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (it->is_object() || it->is_array()) return false;
  *out = it->is_string() ? it->get<std::string>() : it->dump();
  return true;
}

// The code: a JSON integer in range, or a string holding a decimal integer.
std::optional<int32_t> CodeOf(const Json& j) {
  auto it = j.find("code");
  if (it == j.end()) return std::nullopt;
  if (it->is_string()) return ParseInt(it->get<std::string>());
  if (it->is_number_integer()) return ParseInt(it->dump());
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> ParseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') {
    ++begin;
    if (begin != end && *begin == '-') return std::nullopt;  // from_chars would take "+-7" as -7
  }
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return v;
}

std::optional<Notify> ReadNotify(const std::string& jsonstr) {
  // Messages carry login tokens and order data: the log shows their kinds, codes and lengths only.
  engine::Log::Info("ReceiveNotifyFromSDK:(" + std::to_string(jsonstr.size()) + " bytes)");
  auto fail = [](const std::string& why) {
    engine::Log::Error("[SDK] ReceiveNotifyFromSDK: " + why);
    return std::nullopt;
  };
  Json msg = Json::parse(jsonstr, nullptr, false);
  if (msg.is_discarded() || !msg.is_object()) return fail("the message is not a JSON object");

  std::optional<std::string> type;
  if (!MemberText(msg, "callbackType", &type)) return fail("\"callbackType\" is an object or a list");
  engine::Log::Info("backType:" + type.value_or(""));
  auto code = CodeOf(msg);
  if (!code) return fail("\"code\" is missing or not a decimal integer");
  engine::Log::Info("code:" + std::to_string(*code));
  std::optional<std::string> data;
  if (!MemberText(msg, "data", &data)) return fail("\"data\" is an object or a list");
  engine::Log::Info("data:(" + std::to_string(data ? data->size() : 0) + " bytes)");
  return Notify{type.value_or(""), *code, data.value_or("")};
}

std::optional<std::vector<std::pair<std::string, std::string>>> LoginMembers(const std::string& data) {
  Json login = Json::parse(data, nullptr, false);
  if (login.is_discarded() || !login.is_object()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> members;
  for (auto it = login.begin(); it != login.end(); ++it) {
    const Json& v = it.value();
    members.emplace_back(it.key(), v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump());
  }
  return members;
}

std::optional<Json> ParseResult(const std::string& method, const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("[SDK] " + method + ": the answer is not a JSON object");
    return std::nullopt;
  }
  return j;
}

template <class T>
std::optional<T> Member(const Json& j, const std::string& method, const char* key) {
  auto it = j.find(key);
  try {
    if (it != j.end()) {
      if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) return it->template get<std::string>();
        if (!it->is_object() && !it->is_array() && !it->is_null()) return it->dump();
      } else if constexpr (std::is_same_v<T, int>) {
        if (it->is_boolean()) return it->template get<bool>() ? 1 : 0;
        // In range only: get<int> would wrap 4294967297 to 1.
        if (it->is_number_unsigned() && it->template get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX))
          return static_cast<int>(it->template get<uint64_t>());
        if (it->is_number_integer() && !it->is_number_unsigned()) {
          const int64_t v = it->template get<int64_t>();
          if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
        }
      }
    }
  } catch (const std::exception&) {
  }
  engine::Log::Error("[SDK] " + method + ": the answer lacks a usable \"" + key + "\"");
  return std::nullopt;
}

template std::optional<std::string> Member<std::string>(const Json&, const std::string&, const char*);
template std::optional<int> Member<int>(const Json&, const std::string&, const char*);

}  // namespace AppFramework::sdk_detail
