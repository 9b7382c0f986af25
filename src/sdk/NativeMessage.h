// Reading the texts the Android side posts to the SDK manager: the native message's envelope
// ({"callbackType", "code", "data"}), its login data, and the publisher SDK's JSON answers. Every
// refusal is logged as an error naming the method; none throws.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace AppFramework::sdk_detail {

using Json = nlohmann::ordered_json;

// A decimal 32-bit integer: optional sign and digits, nothing else.
std::optional<int32_t> ParseInt(const std::string& text);

// The native message: type and data as texts (none gives ""), the code as a 32-bit integer.
struct Notify {
  std::string type;
  int32_t code = 0;
  std::string data;
};

// The envelope of a ReceiveNotifyFromSDK text, with its log lines (kinds, codes and lengths only).
std::optional<Notify> ReadNotify(const std::string& jsonstr);

// The login data: a JSON object, each member as a text (a string as it is, null as "", anything
// else as its JSON text), in the object's order.
std::optional<std::vector<std::pair<std::string, std::string>>> LoginMembers(const std::string& data);

// Publisher answers: a JSON object, or an error logged.
std::optional<Json> ParseResult(const std::string& method, const std::string& text);

// A required member of a publisher answer (T is std::string or int), or an error logged at it.
template <class T>
std::optional<T> Member(const Json& j, const std::string& method, const char* key);

}  // namespace AppFramework::sdk_detail
