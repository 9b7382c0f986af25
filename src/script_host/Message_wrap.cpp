// Message for the scripts, so they can build the argument of a view's OnMessage:
// Message.New(name [, body [, type]]), the Name, Body and Type properties and ToString().
// A text, boolean or number body is kept as that value (what the system's own views read);
// any other script value is kept as it is and handed back unchanged.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "framework/Message.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {

// A table, function or other script value as a body; its text form is its kind.
struct ScriptBody {
  luab::Value value;
  std::string ToString() const {
    switch (value.kind()) {
      case luab::Value::Kind::Table: return "table";
      case luab::Value::Kind::Function: return "function";
      default: return "userdata";
    }
  }
};

MessageBody BodyFrom(const luab::Value& v) {
  switch (v.kind()) {
    case luab::Value::Kind::Nil: return {};
    case luab::Value::Kind::Boolean: return v.AsBool();
    case luab::Value::Kind::String: return v.AsString();
    case luab::Value::Kind::Number: {
      double n = v.AsNumber();
      if (std::trunc(n) == n && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(n);
      return n;
    }
    default: return ScriptBody{v};
  }
}

luab::Value BodyValue(const MessageBody& body) {
  if (!body.has_value()) return {};
  if (auto* s = body.As<ScriptBody>()) return s->value;
  if (auto* t = body.As<std::string>()) return *t;
  if (auto* b = body.As<bool>()) return *b;
  if (auto* i = body.As<int32_t>()) return static_cast<double>(*i);
  if (auto* d = body.As<double>()) return *d;
  if (auto* f = body.As<float>()) return static_cast<double>(*f);
  return body.ToString();  // a body made by the system: its text form
}

std::shared_ptr<Message> NewMessage(std::string name, std::optional<luab::Value> body, std::optional<std::string> type) {
  return std::make_shared<Message>(std::move(name), body ? BodyFrom(*body) : MessageBody(), type.value_or(""));
}
std::string GetName(const Message& m) { return m.Name(); }
void SetName(Message& m, std::string name) { m.SetName(std::move(name)); }
luab::Value GetBody(const Message& m) { return BodyValue(m.Body()); }
void SetBody(Message& m, luab::Value body) { m.SetBody(BodyFrom(body)); }
std::string GetType(const Message& m) { return m.Type(); }
void SetType(Message& m, std::string type) { m.SetType(std::move(type)); }
std::string Text(const Message& m) { return m.ToString(); }

}  // namespace

void Register_Message(lua_State* L) {
  luab::Class<IMessage>(L, "AppFramework.IMessage", luab::Expose::None);
  luab::Class<Message>(L, "AppFramework.Message")
      .Base<IMessage>()
      .Static<&NewMessage>("New")
      .Property<&GetName, &SetName>("Name")
      .Property<&GetBody, &SetBody>("Body")
      .Property<&GetType, &SetType>("Type")
      .Method<&Text>("ToString");
}

}  // namespace AppFramework
