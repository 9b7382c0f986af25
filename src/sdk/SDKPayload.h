// The JSON payload an adapter sends to the Android side, built from a script table: members in the
// order they are added, values read as text from the table's fields, written compactly.
//
//   SDKPayload inner(info);
//   inner.Add("playerid", "roleId").Add("productid", "productId");
//   inner.Optional("other", "other");                // left out when the field is nil
//   SDKPayload outer(info);
//   outer.Add("goodsId", "productId").AddPayload("object", inner);  // inner JSON as a string value
//   CallSdkApi(SDK_NAME, "pay", {android::Value::String(outer.Json())});
//
// Reading as text: a Lua string gives its text unchanged, a number the interpreter's own text form
// (12 gives "12"), nil gives none (JSON null, or no member for optional entries). A boolean, table or
// function is a script error (luab::Error) raised before anything is sent; so is a missing table.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/lua/Reference.h"

namespace AppFramework {

class SDKPayload {
 public:
  explicit SDKPayload(const luab::TableRef& table);

  // The field read as text, or none when nil.
  std::optional<std::string> Text(const std::string& scriptKey) const;
  // Always adds the member: the field's text, or null.
  SDKPayload& Add(const std::string& jsonKey, const std::string& scriptKey);
  // Adds the member only when the field is not nil; returns the text added.
  std::optional<std::string> Optional(const std::string& jsonKey, const std::string& scriptKey);
  // The field as a JSON number (a script error when it is not a number).
  SDKPayload& AddInteger(const std::string& jsonKey, const std::string& scriptKey);
  // The inner payload's JSON text as a string value.
  SDKPayload& AddPayload(const std::string& jsonKey, const SDKPayload& inner);

  // No whitespace, members in insertion order, standard string escapes.
  std::string Json() const;
  const nlohmann::ordered_json& Members() const { return members_; }

 private:
  const luab::TableRef& table_;
  nlohmann::ordered_json members_ = nlohmann::ordered_json::object();
};

}  // namespace AppFramework
