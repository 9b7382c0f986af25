/*
 * Builds the typed values that cross the bridge, compares them and spells out their types. Each
 * factory fills the type and its own payload and leaves the other fields at their defaults, so
 * type and null have to be read before a payload.
 */
#include "platform/android/Value.h"

namespace android {

const char* TypeName(Type type) {
  switch (type) {
    case Type::Void: return "void";
    case Type::Int: return "int";
    case Type::Boolean: return "boolean";
    case Type::String: return "String";
    case Type::Bytes: return "byte[]";
    case Type::Object: return "Object";
  }
  // Reached only by a number outside the enum, since each enumerator returns above.
  return "?";
}

Value Value::Int(int32_t v) {
  Value r;
  r.type = Type::Int;
  r.i = v;
  return r;
}

Value Value::Bool(bool v) {
  Value r;
  r.type = Type::Boolean;
  r.b = v;
  return r;
}

Value Value::String(std::string v) {
  Value r;
  r.type = Type::String;
  r.s = std::move(v);
  return r;
}

// No text becomes a null that still has type String, so method lookup treats it like any other
// String argument.
Value Value::String(std::optional<std::string> v) { return v ? String(std::move(*v)) : NullString(); }

Value Value::NullString() {
  Value r;
  r.type = Type::String;
  r.null = true;
  return r;
}

Value Value::Bytes(std::vector<uint8_t> v) {
  Value r;
  r.type = Type::Bytes;
  r.bytes = std::move(v);
  return r;
}

Value Value::Bytes(const std::string& raw) { return Bytes(std::vector<uint8_t>(raw.begin(), raw.end())); }

Value Value::Object(std::shared_ptr<Instance> v) {
  Value r;
  r.type = Type::Object;
  // Has to be read before the move on the next line, which leaves v empty.
  r.null = !v;
  r.obj = std::move(v);
  return r;
}

std::optional<std::string> Value::AsString() const {
  if (type != Type::String || null) return std::nullopt;
  return s;
}

// The null flag is compared first, so a null String differs from an empty one. Objects are equal
// only when they are the same instance; an equal class name is not enough.
bool Value::operator==(const Value& o) const {
  if (type != o.type || null != o.null) return false;
  switch (type) {
    case Type::Void: return true;
    case Type::Int: return i == o.i;
    case Type::Boolean: return b == o.b;
    case Type::String: return null || s == o.s;
    case Type::Bytes: return null || bytes == o.bytes;
    case Type::Object: return obj == o.obj;
  }
  return false;
}

std::string Signature(const std::vector<Type>& types) {
  std::string out = "(";
  for (size_t k = 0; k < types.size(); ++k) {
    if (k) out += ",";
    out += TypeName(types[k]);
  }
  return out + ")";
}

std::string Signature(const Args& args) {
  std::vector<Type> types;
  types.reserve(args.size());
  for (const auto& a : args) types.push_back(a.type);
  return Signature(types);
}

}  // namespace android
