// The pb module: protocol-buffer messages encoded from and decoded to Lua tables through libprotobuf's
// dynamic messages, with the schemas loaded at run time from serialized FileDescriptorSets.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/lua/Error.h"
#include "platform/lua/NativeModules.h"
#include "platform/lua/Stack.h"

namespace luab {
namespace {
namespace gp = google::protobuf;

constexpr int kMaxDepth = 100;

struct PbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Runtime {
  gp::DescriptorPool pool;
  gp::DynamicMessageFactory factory{&pool};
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

Runtime& RuntimeOf(lua_State* L) { return **static_cast<Runtime**>(lua_touserdata(L, lua_upvalueindex(1))); }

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

// ---- table -> message ----

std::string Where(const gp::FieldDescriptor* f) { return "field '" + f->full_name() + "'"; }

template <class T>
T IntegerAt(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TNUMBER) throw PbError(Where(f) + ": number expected, got " + luaL_typename(L, idx));
  lua_Number n = lua_tonumber(L, idx);
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  if (std::floor(n) != n || !(n >= lo && n < hi)) throw PbError(Where(f) + ": value out of range or not an integer");
  return static_cast<T>(n);
}

double NumberAt(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TNUMBER) throw PbError(Where(f) + ": number expected, got " + luaL_typename(L, idx));
  return lua_tonumber(L, idx);
}

std::string StringAt(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (lua_type(L, idx) != LUA_TSTRING) throw PbError(Where(f) + ": string expected, got " + luaL_typename(L, idx));
  size_t len = 0;
  const char* s = lua_tolstring(L, idx, &len);
  return std::string(s, len);
}

bool BoolAt(lua_State* L, int idx, const gp::FieldDescriptor* f) {
  if (!lua_isboolean(L, idx)) throw PbError(Where(f) + ": boolean expected, got " + luaL_typename(L, idx));
  return lua_toboolean(L, idx) != 0;
}

void Fill(lua_State* L, int idx, gp::Message* msg, Runtime& rt, int depth);

// Sets (or, for repeated fields, adds) the value at idx.
void Store(lua_State* L, int idx, gp::Message* msg, const gp::FieldDescriptor* f, Runtime& rt, int depth) {
  const gp::Reflection* r = msg->GetReflection();
  bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: {
      auto v = IntegerAt<int32_t>(L, idx, f);
      rep ? r->AddInt32(msg, f, v) : r->SetInt32(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_INT64: {
      auto v = IntegerAt<int64_t>(L, idx, f);
      rep ? r->AddInt64(msg, f, v) : r->SetInt64(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT32: {
      auto v = IntegerAt<uint32_t>(L, idx, f);
      rep ? r->AddUInt32(msg, f, v) : r->SetUInt32(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT64: {
      auto v = IntegerAt<uint64_t>(L, idx, f);
      rep ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
      double v = NumberAt(L, idx, f);
      rep ? r->AddDouble(msg, f, v) : r->SetDouble(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_FLOAT: {
      auto v = static_cast<float>(NumberAt(L, idx, f));
      rep ? r->AddFloat(msg, f, v) : r->SetFloat(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_BOOL: {
      bool v = BoolAt(L, idx, f);
      rep ? r->AddBool(msg, f, v) : r->SetBool(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_ENUM: {
      auto v = IntegerAt<int32_t>(L, idx, f);
      if (f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO2 && !f->enum_type()->FindValueByNumber(v))
        throw PbError(Where(f) + ": " + std::to_string(v) + " is not a value of " + f->enum_type()->full_name());
      rep ? r->AddEnumValue(msg, f, v) : r->SetEnumValue(msg, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string v = StringAt(L, idx, f);
      rep ? r->AddString(msg, f, std::move(v)) : r->SetString(msg, f, std::move(v));
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
      if (!lua_istable(L, idx)) throw PbError(Where(f) + ": table expected, got " + luaL_typename(L, idx));
      gp::Message* sub = rep ? r->AddMessage(msg, f, &rt.factory) : r->MutableMessage(msg, f, &rt.factory);
      Fill(L, idx, sub, rt, depth + 1);
      break;
    }
  }
}

void Fill(lua_State* L, int idx, gp::Message* msg, Runtime& rt, int depth) {
  if (depth > kMaxDepth) throw PbError("pb.encode: messages nested deeper than 100 levels (a table that contains itself?)");
  if (!lua_checkstack(L, 8)) throw PbError("pb.encode: Lua stack overflow");
  const gp::Descriptor* d = msg->GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const gp::FieldDescriptor* f = d->field(i);
    lua_pushlstring(L, f->name().data(), f->name().size());
    lua_rawget(L, idx);
    int v = lua_gettop(L);
    if (lua_isnil(L, v)) {
      lua_pop(L, 1);
      continue;
    }
    if (f->is_repeated()) {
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
    lua_pop(L, 1);
  }
}

// ---- message -> table ----

void PushTable(lua_State* L, const gp::Message& msg, int depth);

void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor* f, int i, int depth) {
  const gp::Reflection* r = msg.GetReflection();
  bool rep = i >= 0;
  switch (f->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
      lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, i) : r->GetInt32(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_INT64:
      lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedInt64(msg, f, i) : r->GetInt64(msg, f)));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT32:
      lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, i) : r->GetUInt32(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT64:
      lua_pushnumber(L, static_cast<lua_Number>(rep ? r->GetRepeatedUInt64(msg, f, i) : r->GetUInt64(msg, f)));
      break;
    case gp::FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, i) : r->GetDouble(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, i) : r->GetFloat(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, i) : r->GetBool(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_ENUM:
      lua_pushnumber(L, rep ? r->GetRepeatedEnumValue(msg, f, i) : r->GetEnumValue(msg, f));
      break;
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, i, &scratch) : r->GetStringReference(msg, f, &scratch);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE:
      PushTable(L, rep ? r->GetRepeatedMessage(msg, f, i) : r->GetMessage(msg, f), depth + 1);
      break;
  }
}

void PushTable(lua_State* L, const gp::Message& msg, int depth) {
  if (depth > kMaxDepth || !lua_checkstack(L, 8)) throw PbError("pb.decode: messages nested too deeply");
  const gp::Reflection* r = msg.GetReflection();
  std::vector<const gp::FieldDescriptor*> fields;
  r->ListFields(msg, &fields);
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const gp::FieldDescriptor* f : fields) {
    lua_pushlstring(L, f->name().data(), f->name().size());
    if (f->is_repeated()) {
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

int Load(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string_view bytes = Stack<std::string_view>::Get(L, 1);
    Runtime& rt = RuntimeOf(L);
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
      return Fail(L, "pb.load: not a serialized FileDescriptorSet");
    for (const auto& file : set.file()) {
      if (rt.pool.FindFileByName(file.name())) continue;  // loaded before
      Collector errors;
      if (!rt.pool.BuildFileCollectingErrors(file, &errors))
        return Fail(L, "pb.load: " + (errors.text.empty() ? "cannot build " + file.name() : errors.text));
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
      if (!msg->SerializePartialToString(&out)) return Fail(L, "pb.encode: cannot serialize " + d->full_name());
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
      if (!msg->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())))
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
  lua_newtable(L);
  auto** rt = static_cast<Runtime**>(lua_newuserdata(L, sizeof(Runtime*)));
  *rt = nullptr;
  lua_newtable(L);
  lua_pushcfunction(L, CollectRuntime);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  *rt = new Runtime();
  static const luaL_Reg fns[] = {{"load", Load}, {"encode", Encode}, {"decode", Decode}, {nullptr, nullptr}};
  for (const luaL_Reg* f = fns; f->name; ++f) {
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, f->func, 1);
    lua_setfield(L, -3, f->name);
  }
  lua_pop(L, 1);
  return 1;
}

}  // namespace luab
