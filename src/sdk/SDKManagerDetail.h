// Helpers shared by the SDK manager's source files.
#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/android/Value.h"
#include "platform/engine/Engine.h"
#include "platform/lua/Error.h"
#include "platform/lua/Reference.h"

namespace AppFramework::sdk_detail {

inline bool OnPlatform(int code) {
  auto* e = engine::Engine::TryCurrent();
  return e && e->device().platform == code;
}

inline bool InEditor() {
  auto* e = engine::Engine::TryCurrent();
  return e && e->device().isEditor;
}

inline android::Value Text(const std::string& s) { return android::Value::String(s); }

// The one-shot rule: calls the stored function once with args, then releases and clears it. When
// the function raises, the error passes on and the field stays as it was; a function stored into the
// field during the call stays stored.
template <class... A>
void CallOnce(luab::FunctionRef& field, A&&... args) {
  if (!field) return;
  luab::FunctionRef fn = field.Clone();
  fn.CallChecked(std::forward<A>(args)...);
  if (field == fn) field.Release();
}

// Reads the members of a role or purchase record from a script table.
class RecordReader {
 public:
  RecordReader(const luab::TableRef& table, const char* what) : table_(table), what_(what) {
    if (!table_ || table_.Type() != LUA_TTABLE) throw luab::Error(std::string("the ") + what_ + " record needs a table");
  }
  // The value as the table holds it: text, number or boolean; nil gives null.
  nlohmann::ordered_json AsHeld(const char* key) const {
    luab::Value v = table_.Get<luab::Value>(key);
    switch (v.kind()) {
      case luab::Value::Kind::Nil: return nullptr;
      case luab::Value::Kind::Boolean: return v.AsBool();
      case luab::Value::Kind::String: return v.AsString();
      case luab::Value::Kind::Number: {
        double n = v.AsNumber();
        if (std::floor(n) == n && std::fabs(n) < 9.0e15) return static_cast<int64_t>(n);
        return n;
      }
      default: break;
    }
    throw luab::Error(std::string("the ") + what_ + " record's '" + key + "' must be a text, number or boolean");
  }
  // A number of the table, truncated to an integer of type T.
  template <class T>
  T Integer(const char* key) const {
    luab::Value v = table_.Get<luab::Value>(key);
    if (v.kind() != luab::Value::Kind::Number)
      throw luab::Error(std::string("the ") + what_ + " record's '" + key + "' must be a number");
    double n = std::trunc(v.AsNumber());
    const double lo = static_cast<double>(std::numeric_limits<T>::min());  // -2^(bits-1), exact
    if (!(n >= lo && n < -lo))
      throw luab::Error(std::string("the ") + what_ + " record's '" + key + "' is out of range");
    return static_cast<T>(n);
  }

 private:
  const luab::TableRef& table_;
  const char* what_;
};

}  // namespace AppFramework::sdk_detail
