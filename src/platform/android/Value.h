// Values that cross the bridge to the simulated Android side, each with its Java type: int, boolean,
// String (or null), byte[] and object references. Methods are looked up by name and these types.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace android {

enum class Type { Void, Int, Boolean, String, Bytes, Object };

// The Java spelling of a type: "void", "int", "boolean", "String", "byte[]", "Object".
const char* TypeName(Type type);

// A Java object on the simulated side: an instance of a registered class.
struct Instance {
  std::string className;
  int id = 0;  // distinct per instance, for the journal
};

struct Value {
  Type type = Type::Void;
  bool null = false;  // String, byte[] or Object: the null reference
  int32_t i = 0;
  bool b = false;
  std::string s;                   // String
  std::vector<uint8_t> bytes;      // byte[]
  std::shared_ptr<Instance> obj;   // Object

  static Value Void() { return {}; }
  static Value Int(int32_t v);
  static Value Bool(bool v);
  static Value String(std::string v);
  static Value String(std::optional<std::string> v);  // none: the null String
  static Value NullString();
  static Value Bytes(std::vector<uint8_t> v);
  static Value Bytes(const std::string& raw);
  static Value Object(std::shared_ptr<Instance> v);  // nullptr: the null object

  // The String's text; none for null or for another type.
  std::optional<std::string> AsString() const;
  bool operator==(const Value& other) const;
};

using Args = std::vector<Value>;

// "(int,String)": the argument types, as the journal and error texts show them.
std::string Signature(const std::vector<Type>& types);
std::string Signature(const Args& args);

}  // namespace android
