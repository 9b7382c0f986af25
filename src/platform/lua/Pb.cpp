// The pb module: protocol-buffer messages encoded from and decoded to Lua tables through libprotobuf's
// dynamic messages, with the schemas loaded at run time from serialized FileDescriptorSets.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/lua/Error.h"
#include "platform/lua/NativeModules.h"
#include "platform/lua/Stack.h"

namespace luab {
namespace {
namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

constexpr int kMaxDepth = 100;
constexpr int kLuaTypeCdata = 10;  // LuaJIT's type code of FFI data (64-bit integers among them)

// Upvalues of every pb function.
constexpr int kRuntimeUpvalue = 1;
constexpr int kMakeInt64Upvalue = 2;   // (hi, lo) -> int64 cdata hi * 2^32 + lo
constexpr int kMakeUInt64Upvalue = 3;  // (hi, lo) -> uint64 cdata hi * 2^32 + lo

// Built with a 64-bit literal, so the FFI data type exists without the ffi library.
const char* const kMakersScript = R"lua(
return function(hi, lo) return hi * 0x100000000LL + lo end,
       function(hi, lo) return hi * 0x100000000ULL + lo end
)lua";

struct PbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Runtime {
  gp::DescriptorPool pool;
  gp::DynamicMessageFactory factory{&pool};
  std::map<std::string, std::string> loaded;  // file name -> its descriptor as loaded (canonical bytes)
};

class Collector : public gp::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                const std::string& message) override {
    if (!text.empty()) text += "; ";
    text += filename + ": " + (element.empty() ? "" : element + ": ") + message;
  }
  std::string text;
};

// libprotobuf's own messages (invalid UTF-8 met while parsing, size limits...) go to the engine log.
void RouteProtobufLog(gp::LogLevel level, const char*, int, const std::string& message) {
  engine::LogLevel to = level == gp::LOGLEVEL_INFO      ? engine::LogLevel::Info
                        : level == gp::LOGLEVEL_WARNING ? engine::LogLevel::Warning
                                                        : engine::LogLevel::Error;
  engine::Log::Write(to, "libprotobuf: " + message);
}

Runtime& RuntimeOf(lua_State* L) {
  return **static_cast<Runtime**>(lua_touserdata(L, lua_upvalueindex(kRuntimeUpvalue)));
}

int CollectRuntime(lua_State* L) {
  auto** rt = static_cast<Runtime**>(lua_touserdata(L, 1));
  delete *rt;
  *rt = nullptr;
  return 0;
}

const gp::Descriptor* FindType(Runtime& rt, std::string_view name, const char* op) {
  if (!name.empty() && name[0] == '.') name.remove_prefix(1);
  const gp::Descriptor* d = rt.pool.FindMessageTypeByName(std::string(name));
  if (!d) throw PbError(std::string("pb.") + op + ": unknown message type '" + std::string(name) + "'");
  return d;
}

// The key of a field in a Lua table: its name, or an extension's full name ("pkg.name"), which no
// field name can be since names hold no dots.
const std::string& KeyOf(const FD* f) { return f->is_extension() ? f->full_name() : f->name(); }

// How errors name a field; the key and value of a map entry are named by their map field.
std::string Where(const FD* f) {
  const gp::Descriptor* owner = f->containing_type();
  if (!f->is_extension() && owner && owner->options().map_entry() && owner->containing_type()) {
    const gp::Descriptor* outer = owner->containing_type();
    for (int i = 0; i < outer->field_count(); ++i)
      if (outer->field(i)->message_type() == owner)
        return "field '" + outer->field(i)->full_name() + "' (map " + f->name() + ")";
  }
  return "field '" + f->full_name() + "'";
}

// ---- 64-bit integers ----

// An integer from Lua: a number or a LuaJIT 64-bit integer, as a sign and a magnitude.
struct Integer {
  bool negative = false;
  uint64_t magnitude = 0;
};

int CdataText(lua_State* L) { return luaL_callmeta(L, 1, "__tostring") ? 1 : 0; }

// The value of a LuaJIT int64_t ("-5LL") or uint64_t ("5ULL") at idx; false for any other FFI data.
bool CdataInteger(lua_State* L, int idx, Integer* out) {
  if (!lua_checkstack(L, 3)) return false;
  lua_pushcfunction(L, CdataText);
  lua_pushvalue(L, idx);
  if (lua_pcall(L, 1, 1, 0) != 0 || lua_type(L, -1) != LUA_TSTRING) {
    lua_pop(L, 1);
    return false;
  }
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  std::string text(s, len);
  lua_pop(L, 1);
  bool isUnsigned = text.size() > 3 && text.compare(text.size() - 3, 3, "ULL") == 0;
  bool isSigned = !isUnsigned && text.size() > 2 && text.compare(text.size() - 2, 2, "LL") == 0;
  if (!isUnsigned && !isSigned) return false;
  std::string_view digits(text.data(), text.size() - (isUnsigned ? 3 : 2));
  if (isSigned && !digits.empty() && digits[0] == '-') {
    out->negative = true;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out->magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  return true;
}

template <class T>
T IntegerAt(lua_State* L, int idx, const FD* f) {
  constexpr uint64_t maxMagnitude = static_cast<uint64_t>(std::numeric_limits<T>::max());
  // the magnitude of the smallest value (0 for unsigned types)
  constexpr uint64_t minMagnitude =
      std::numeric_limits<T>::is_signed ? static_cast<uint64_t>(-(std::numeric_limits<T>::min() + 1)) + 1 : 0;
  Integer v;
  int type = lua_type(L, idx);
  if (type == LUA_TNUMBER) {
    lua_Number n = lua_tonumber(L, idx);
    if (std::floor(n) != n) throw PbError(Where(f) + ": value out of range or not an integer");
    // 2^64 bounds every 64-bit magnitude; finer checks follow on the exact integer
    if (!(n > -18446744073709551616.0 && n < 18446744073709551616.0))
      throw PbError(Where(f) + ": value out of range or not an integer");
    v.negative = n < 0;
    v.magnitude = static_cast<uint64_t>(v.negative ? -n : n);
  } else if (type != kLuaTypeCdata || !CdataInteger(L, idx, &v)) {
    throw PbError(Where(f) + ": number expected, got " + luaL_typename(L, idx));
  }
  if (v.negative ? v.magnitude > minMagnitude : v.magnitude > maxMagnitude)
    throw PbError(Where(f) + ": value out of range or not an integer");
  if (!v.negative) return static_cast<T>(v.magnitude);
  if (v.magnitude == minMagnitude) return std::numeric_limits<T>::min();
  return static_cast<T>(-static_cast<T>(v.magnitude));
}

// Pushes the result of a maker upvalue called with the two 32-bit halves of bits.
void PushMade(lua_State* L, int maker, double hi, double lo) {
  lua_pushvalue(L, lua_upvalueindex(maker));
  lua_pushnumber(L, hi);
  lua_pushnumber(L, lo);
  if (lua_pcall(L, 2, 1, 0) != 0) {
    lua_pop(L, 1);
    throw PbError("pb.decode: cannot make a 64-bit integer");
  }
}

// A number when the double holds the value exactly, else a LuaJIT 64-bit integer.
void PushInt64(lua_State* L, int64_t v) {
  double d = static_cast<double>(v);
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && static_cast<int64_t>(d) == v) {
    lua_pushnumber(L, d);
    return;
  }
  PushMade(L, kMakeInt64Upvalue, static_cast<double>(v >> 32), static_cast<double>(v & 0xffffffff));
}

void PushUInt64(lua_State* L, uint64_t v) {
  double d = static_cast<double>(v);
  if (d < 18446744073709551616.0 && static_cast<uint64_t>(d) == v) {
    lua_pushnumber(L, d);
    return;
  }
  PushMade(L, kMakeUInt64Upvalue, static_cast<double>(v >> 32), static_cast<double>(v & 0xffffffff));
}

// ---- table -> message ----

double NumberAt(lua_State* L, int idx, const FD* f) {
  if (lua_type(L, idx) != LUA_TNUMBER) throw PbError(Where(f) + ": number expected, got " + luaL_typename(L, idx));
  return lua_tonumber(L, idx);
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1, cp = c & 0x1f, min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, cp = c & 0x0f, min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += extra + 1;
  }
  return true;
}

std::string StringAt(lua_State* L, int idx, const FD* f) {
  if (lua_type(L, idx) != LUA_TSTRING) throw PbError(Where(f) + ": string expected, got " + luaL_typename(L, idx));
  size_t len = 0;
  const char* s = lua_tolstring(L, idx, &len);
  std::string v(s, len);
  // proto3 string fields hold UTF-8 text (bytes fields hold anything); a peer refuses anything else
  if (f->type() == FD::TYPE_STRING && f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 && !ValidUtf8(v))
    throw PbError(Where(f) + ": invalid UTF-8 in a string field (use a bytes field for binary data)");
  return v;
}

bool BoolAt(lua_State* L, int idx, const FD* f) {
  if (!lua_isboolean(L, idx)) throw PbError(Where(f) + ": boolean expected, got " + luaL_typename(L, idx));
  return lua_toboolean(L, idx) != 0;
}

void Fill(lua_State* L, int idx, gp::Message* msg, Runtime& rt, int depth);

// Sets (or, for repeated fields, adds) the value at idx.
void Store(lua_State* L, int idx, gp::Message* msg, const FD* f, Runtime& rt, int depth) {
  const gp::Reflection* r = msg->GetReflection();
  bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32: {
      auto v = IntegerAt<int32_t>(L, idx, f);
      rep ? r->AddInt32(msg, f, v) : r->SetInt32(msg, f, v);
      break;
    }
    case FD::CPPTYPE_INT64: {
      auto v = IntegerAt<int64_t>(L, idx, f);
      rep ? r->AddInt64(msg, f, v) : r->SetInt64(msg, f, v);
      break;
    }
    case FD::CPPTYPE_UINT32: {
      auto v = IntegerAt<uint32_t>(L, idx, f);
      rep ? r->AddUInt32(msg, f, v) : r->SetUInt32(msg, f, v);
      break;
    }
    case FD::CPPTYPE_UINT64: {
      auto v = IntegerAt<uint64_t>(L, idx, f);
      rep ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
      break;
    }
    case FD::CPPTYPE_DOUBLE: {
      double v = NumberAt(L, idx, f);
      rep ? r->AddDouble(msg, f, v) : r->SetDouble(msg, f, v);
      break;
    }
    case FD::CPPTYPE_FLOAT: {
      double n = NumberAt(L, idx, f);
      if (std::isfinite(n) && std::fabs(n) > std::numeric_limits<float>::max())
        throw PbError(Where(f) + ": value out of range for a float");
      auto v = static_cast<float>(n);
      rep ? r->AddFloat(msg, f, v) : r->SetFloat(msg, f, v);
      break;
    }
    case FD::CPPTYPE_BOOL: {
      bool v = BoolAt(L, idx, f);
      rep ? r->AddBool(msg, f, v) : r->SetBool(msg, f, v);
      break;
    }
    case FD::CPPTYPE_ENUM: {
      auto v = IntegerAt<int32_t>(L, idx, f);
      if (f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO2 && !f->enum_type()->FindValueByNumber(v))
        throw PbError(Where(f) + ": " + std::to_string(v) + " is not a value of " + f->enum_type()->full_name());
      rep ? r->AddEnumValue(msg, f, v) : r->SetEnumValue(msg, f, v);
      break;
    }
    case FD::CPPTYPE_STRING: {
      std::string v = StringAt(L, idx, f);
      rep ? r->AddString(msg, f, std::move(v)) : r->SetString(msg, f, std::move(v));
      break;
    }
    case FD::CPPTYPE_MESSAGE: {
      if (!lua_istable(L, idx)) throw PbError(Where(f) + ": table expected, got " + luaL_typename(L, idx));
      gp::Message* sub = rep ? r->AddMessage(msg, f, &rt.factory) : r->MutableMessage(msg, f, &rt.factory);
      Fill(L, idx, sub, rt, depth + 1);
      break;
    }
  }
}

// The identity of a map key once converted, to find keys that name one entry twice (5 and 5LL).
std::string KeyIdentity(const gp::Message& entry, const FD* key) {
  const gp::Reflection* r = entry.GetReflection();
  switch (key->cpp_type()) {
    case FD::CPPTYPE_INT32: return std::to_string(r->GetInt32(entry, key));
    case FD::CPPTYPE_INT64: return std::to_string(r->GetInt64(entry, key));
    case FD::CPPTYPE_UINT32: return std::to_string(r->GetUInt32(entry, key));
    case FD::CPPTYPE_UINT64: return std::to_string(r->GetUInt64(entry, key));
    case FD::CPPTYPE_BOOL: return r->GetBool(entry, key) ? "true" : "false";
    default: return '"' + r->GetString(entry, key) + '"';
  }
}

// A map field from a Lua table of key -> value.
void FillMap(lua_State* L, int t, gp::Message* msg, const FD* f, Runtime& rt, int depth) {
  const gp::Reflection* r = msg->GetReflection();
  const FD* key = f->message_type()->map_key();
  const FD* value = f->message_type()->map_value();
  std::set<std::string> seen;
  lua_pushnil(L);
  while (lua_next(L, t) != 0) {
    int k = lua_gettop(L) - 1;
    gp::Message* entry = r->AddMessage(msg, f, &rt.factory);
    Store(L, k, entry, key, rt, depth);
    Store(L, k + 1, entry, value, rt, depth);
    if (!seen.insert(KeyIdentity(*entry, key)).second)
      throw PbError(Where(f) + ": duplicate key " + KeyIdentity(*entry, key));
    lua_pop(L, 1);
  }
}

// The field (or extension) f from the table value at v.
void FillField(lua_State* L, int v, gp::Message* msg, const FD* f, Runtime& rt, int depth) {
  if (f->is_map()) {
    if (!lua_istable(L, v)) throw PbError(Where(f) + ": table expected for a map field, got " + luaL_typename(L, v));
    FillMap(L, v, msg, f, rt, depth);
  } else if (f->is_repeated()) {
    if (!lua_istable(L, v)) throw PbError(Where(f) + ": table expected for a repeated field, got " + luaL_typename(L, v));
    int n = static_cast<int>(lua_objlen(L, v));
    for (int k = 1; k <= n; ++k) {
      lua_rawgeti(L, v, k);
      Store(L, lua_gettop(L), msg, f, rt, depth);
      lua_pop(L, 1);
    }
  } else {
    Store(L, v, msg, f, rt, depth);
  }
}

void Fill(lua_State* L, int idx, gp::Message* msg, Runtime& rt, int depth) {
  if (depth > kMaxDepth) throw PbError("pb.encode: messages nested deeper than 100 levels (a table that contains itself?)");
  if (!lua_checkstack(L, 8)) throw PbError("pb.encode: Lua stack overflow");
  const gp::Descriptor* d = msg->GetDescriptor();
  std::vector<const FD*> fields;
  for (int i = 0; i < d->field_count(); ++i) fields.push_back(d->field(i));
  rt.pool.FindAllExtensions(d, &fields);
  std::vector<const FD*> oneofSet(d->oneof_decl_count(), nullptr);
  for (const FD* f : fields) {
    const std::string& name = KeyOf(f);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, idx);
    int v = lua_gettop(L);
    if (!lua_isnil(L, v)) {
      if (const gp::OneofDescriptor* o = f->real_containing_oneof()) {
        const FD*& first = oneofSet[o->index()];
        if (first)
          throw PbError("fields '" + first->full_name() + "' and '" + f->full_name() + "' are both set, but oneof '" +
                        o->full_name() + "' holds one of them");
        first = f;
      }
      FillField(L, v, msg, f, rt, depth);
    }
    lua_pop(L, 1);
  }
}

// ---- message -> table ----

void PushTable(lua_State* L, const gp::Message& msg, int depth);

// Pushes the value of f (element i of a repeated field, or the single value when i < 0); an unset
// field gives its default.
void PushValue(lua_State* L, const gp::Message& msg, const FD* f, int i, int depth) {
  const gp::Reflection* r = msg.GetReflection();
  bool rep = i >= 0;
  switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32:
      lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
      break;
    case FD::CPPTYPE_INT64:
      PushInt64(L, rep ? r->GetRepeatedInt64(msg, f, i) : r->GetInt64(msg, f));
      break;
    case FD::CPPTYPE_UINT32:
      lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, i) : r->GetUInt32(msg, f));
      break;
    case FD::CPPTYPE_UINT64:
      PushUInt64(L, rep ? r->GetRepeatedUInt64(msg, f, i) : r->GetUInt64(msg, f));
      break;
    case FD::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, i) : r->GetDouble(msg, f));
      break;
    case FD::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, i) : r->GetFloat(msg, f));
      break;
    case FD::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, i) : r->GetBool(msg, f));
      break;
    case FD::CPPTYPE_ENUM:
      lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(msg, f, i) : r->GetEnumValue(msg, f));
      break;
    case FD::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, i, &scratch) : r->GetStringReference(msg, f, &scratch);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case FD::CPPTYPE_MESSAGE:
      PushTable(L, rep ? r->GetRepeatedMessage(msg, f, i) : r->GetMessage(msg, f), depth + 1);
      break;
  }
}

// A map field as a table of key -> value: the last entry of a key wins, a missing key or value is
// its default.
void PushMap(lua_State* L, const gp::Message& msg, const FD* f, int depth) {
  const gp::Reflection* r = msg.GetReflection();
  const FD* key = f->message_type()->map_key();
  const FD* value = f->message_type()->map_value();
  // by key value: two 64-bit integer keys of one value are two Lua keys, so Lua cannot pick the last
  std::map<std::string, int> last;
  int n = r->FieldSize(msg, f);
  for (int i = 0; i < n; ++i) last[KeyIdentity(r->GetRepeatedMessage(msg, f, i), key)] = i;
  lua_createtable(L, 0, static_cast<int>(last.size()));
  for (const auto& [identity, i] : last) {
    const gp::Message& entry = r->GetRepeatedMessage(msg, f, i);
    PushValue(L, entry, key, -1, depth);
    PushValue(L, entry, value, -1, depth);
    lua_rawset(L, -3);
  }
}

void PushTable(lua_State* L, const gp::Message& msg, int depth) {
  if (depth > kMaxDepth || !lua_checkstack(L, 8)) throw PbError("pb.decode: messages nested too deeply");
  const gp::Reflection* r = msg.GetReflection();
  std::vector<const FD*> fields;
  r->ListFields(msg, &fields);
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const FD* f : fields) {
    const std::string& name = KeyOf(f);
    lua_pushlstring(L, name.data(), name.size());
    if (f->is_map()) {
      PushMap(L, msg, f, depth);
    } else if (f->is_repeated()) {
      int n = r->FieldSize(msg, f);
      lua_createtable(L, n, 0);
      for (int i = 0; i < n; ++i) {
        PushValue(L, msg, f, i, depth);
        lua_rawseti(L, -2, i + 1);
      }
    } else {
      PushValue(L, msg, f, -1, depth);
    }
    lua_rawset(L, -3);
  }
}

int Fail(lua_State* L, const std::string& message) {
  lua_pushnil(L);
  lua_pushlstring(L, message.data(), message.size());
  return 2;
}

// A file's descriptor in one byte form, whatever the compiler added for its own use.
std::string Canonical(const gp::FileDescriptorProto& file) {
  gp::FileDescriptorProto copy(file);
  copy.clear_source_code_info();
  std::string out;
  {
    gp::io::StringOutputStream stream(&out);
    gp::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    copy.SerializeToCodedStream(&coded);
  }
  return out;
}

int Load(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string_view bytes = Stack<std::string_view>::Get(L, 1);
    Runtime& rt = RuntimeOf(L);
    gp::FileDescriptorSet set;
    if (bytes.size() > INT_MAX || !set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
      return Fail(L, "pb.load: not a serialized FileDescriptorSet");
    // A pool never forgets a file: a changed file under a loaded name is refused before anything
    // of the set is built, and the schema loaded first stays in use.
    std::vector<std::string> forms;
    for (const auto& file : set.file()) {
      forms.push_back(Canonical(file));
      auto it = rt.loaded.find(file.name());
      if (it != rt.loaded.end() && it->second != forms.back())
        return Fail(L, "pb.load: " + file.name() + " is already loaded with a different content");
    }
    for (int i = 0; i < set.file_size(); ++i) {
      const auto& file = set.file(i);
      auto it = rt.loaded.find(file.name());
      if (it != rt.loaded.end()) {  // loaded before (or twice in this set)
        if (it->second != forms[i])
          return Fail(L, "pb.load: " + file.name() + " is already loaded with a different content");
        continue;
      }
      Collector errors;
      if (!rt.pool.BuildFileCollectingErrors(file, &errors))
        return Fail(L, "pb.load: " + (errors.text.empty() ? "cannot build " + file.name() : errors.text));
      rt.loaded.emplace(file.name(), forms[i]);
    }
    lua_pushboolean(L, 1);
    return 1;
  });
}

int Encode(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string_view type = Stack<std::string_view>::Get(L, 1);
    if (!lua_istable(L, 2)) throw ArgError(2, detail::Expected(L, 2, "table"));
    Runtime& rt = RuntimeOf(L);
    try {
      const gp::Descriptor* d = FindType(rt, type, "encode");
      std::unique_ptr<gp::Message> msg(rt.factory.GetPrototype(d)->New());
      Fill(L, 2, msg.get(), rt, 0);
      if (!msg->IsInitialized())
        return Fail(L, "pb.encode: " + d->full_name() + " misses required fields: " + msg->InitializationErrorString());
      std::string out;
      bool ok;
      {
        // map entries in key order, so one table always gives the same bytes
        gp::io::StringOutputStream stream(&out);
        gp::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        ok = msg->SerializePartialToCodedStream(&coded) && !coded.HadError();
      }
      if (!ok) return Fail(L, "pb.encode: cannot serialize " + d->full_name());
      lua_settop(L, 2);
      lua_pushlstring(L, out.data(), out.size());
      return 1;
    } catch (const PbError& e) {
      lua_settop(L, 2);
      return Fail(L, e.what());
    }
  });
}

int Decode(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string_view type = Stack<std::string_view>::Get(L, 1);
    std::string_view bytes = Stack<std::string_view>::Get(L, 2);
    Runtime& rt = RuntimeOf(L);
    try {
      const gp::Descriptor* d = FindType(rt, type, "decode");
      std::unique_ptr<gp::Message> msg(rt.factory.GetPrototype(d)->New());
      if (bytes.size() > INT_MAX || !msg->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return Fail(L, "pb.decode: cannot parse " + d->full_name() + ": invalid or truncated data");
      if (!msg->IsInitialized())
        return Fail(L, "pb.decode: " + d->full_name() + " misses required fields: " + msg->InitializationErrorString());
      lua_settop(L, 2);
      PushTable(L, *msg, 0);
      return 1;
    } catch (const PbError& e) {
      lua_settop(L, 2);
      return Fail(L, e.what());
    }
  });
}

}  // namespace

int OpenPbModule(lua_State* L) {
  static std::once_flag routed;
  std::call_once(routed, [] { gp::SetLogHandler(RouteProtobufLog); });
  lua_newtable(L);
  auto** rt = static_cast<Runtime**>(lua_newuserdata(L, sizeof(Runtime*)));
  *rt = nullptr;
  lua_newtable(L);
  lua_pushcfunction(L, CollectRuntime);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  *rt = new Runtime();
  if (luaL_loadbuffer(L, kMakersScript, std::strlen(kMakersScript), "=pb") != 0) return lua_error(L);
  lua_call(L, 0, 2);
  static const luaL_Reg fns[] = {{"load", Load}, {"encode", Encode}, {"decode", Decode}, {nullptr, nullptr}};
  for (const luaL_Reg* f = fns; f->name; ++f) {
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, f->func, 3);
    lua_setfield(L, -5, f->name);
  }
  lua_pop(L, 3);
  return 1;
}

}  // namespace luab
