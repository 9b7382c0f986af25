// Lua_NetworkManager for the scripts: the HTTP requests with their (code, text) callbacks, the
// request diary (its buffer object too), Timeout, RecordUrl, msgTime and OnDestroy; CreateSocket and
// OnSocketMsg for websockets.
#include <optional>

#include "platform/lua/Binder.h"
#include "services/Extensions.h"
#include "services/ByteBuffer.h"
#include "services/Lua_NetworkManager.h"
#include "services/TextBuilder.h"

namespace AppFramework {

namespace {
using Self = Lua_NetworkManager;

void HttpPostScript(Self& self, const std::string& url, const std::string& data, const std::string& token,
                    const std::string& playerid, luab::FunctionRef callback) {
  self.HttpPost(url, data, token, playerid, Self::ScriptCallback(std::move(callback)));
}
void HttpPostNormalScript(Self& self, const std::string& url, const std::string& data, const std::string& token,
                          const std::string& playerid, luab::FunctionRef callback) {
  self.HttpPostNormal(url, data, token, playerid, Self::ScriptCallback(std::move(callback)));
}
void RecordHttpPostScript(Self& self, const std::string& data, luab::FunctionRef callback) {
  self.RecordHttpPost(data, Self::ScriptCallback(std::move(callback)));
}
void GetGatesInfoScript(Self& self, const std::string& cmd, luab::FunctionRef callback) {
  self.GetGatesInfo(cmd, Self::ScriptCallback(std::move(callback)));
}
void GetGatesInfoByLuaScript(Self& self, const std::string& cmd, luab::FunctionRef callback) {
  self.GetGatesInfoByLua(cmd, std::move(callback));
}
void IdenAuthScript(Self& self, const std::string& appcode, const std::string& host, const std::string& path,
                    const std::string& name, const std::string& idNo, luab::FunctionRef callback) {
  Self::TextCallback done;
  if (callback) {
    auto fn = std::make_shared<luab::FunctionRef>(std::move(callback));
    done = [fn](const std::string& text) { fn->CallOnce(text); };
  }
  self.IdenAuth(appcode, host, path, name, idNo, std::move(done));
}
void AppendLogScript(Self&, const std::string& str) { Self::AppendLog(str); }
std::string LogStrScript(const Self& self) { return self.LogStr(); }
int32_t GetTimeout(const Self& self) { return self.Timeout(); }
void SetTimeout(Self& self, int32_t seconds) { self.SetTimeout(seconds); }
std::string GetRecordUrl() { return Self::RecordUrl(); }
void SetRecordUrl(std::string url) { Self::RecordUrl() = std::move(url); }
// The diary buffer itself: what the scripts append through it is in the diary.
std::shared_ptr<TextBuilder> GetLogStrBuilder() {
  return std::make_shared<TextBuilder>(TextBuilder::Over(Self::LogStrBuilder));
}
// Assigning another builder puts its text in the diary; nil empties it.
void SetLogStrBuilder(const TextBuilder* builder) { Self::LogStrBuilder = builder ? builder->ToString() : ""; }
// Methods return the builder (a copy sharing its text), so appends chain as on any text builder.
std::shared_ptr<TextBuilder> AppendText(const TextBuilder& self, const std::string& text) {
  self.Append(text);
  return std::make_shared<TextBuilder>(self);
}
std::shared_ptr<TextBuilder> ClearText(const TextBuilder& self) {
  self.Clear();
  return std::make_shared<TextBuilder>(self);
}
void OnDestroyScript(Self& self) { self.OnDestroy(); }
// The scripts pass the engine's objects through; only the policy errors decide.
bool CheckValidationResultScript(luab::Value, luab::Value, luab::Value, int sslPolicyErrors) {
  return Self::CheckValidationResult(nullptr, nullptr, nullptr, sslPolicyErrors);
}
std::shared_ptr<engine::WebSocket> CreateSocketScript(Self& self, const std::string& url) {
  return self.CreateSocket(url);
}
luab::FunctionRef GetOnSocketMsg(const Self& self) { return self.OnSocketMsg.Clone(); }
void SetOnSocketMsg(Self& self, luab::FunctionRef fn) { self.OnSocketMsg = std::move(fn); }
}  // namespace

void Register_Lua_NetworkManager(lua_State* L) {
  luab::Class<TextBuilder>(L, "AppFramework.TextBuilder")
      .Constructor<>()
      .Method<&AppendText>("Append")
      .Method<&ClearText>("Clear")
      .Method<&TextBuilder::ToString>("ToString")
      .Property<&TextBuilder::Length>("Length");
  Register_SocketEvent(L);  // the objects CreateSocket returns and OnSocketMsg receives
  Register_ByteBuffer(L);   // the payloads the scripts build for them
  Register_Extensions(L);   // Ext.* (the websocket client's among them) and PlayerPrefsX
  luab::Class<Lua_NetworkManager>(L, "AppFramework.Lua_NetworkManager")
      .Method<&CreateSocketScript>("CreateSocket")
      .Property<&GetOnSocketMsg, &SetOnSocketMsg>("OnSocketMsg")
      .Method<&HttpPostScript>("HttpPost")
      .Method<&HttpPostNormalScript>("HttpPostNormal")
      .Method<&RecordHttpPostScript>("RecordHttpPost")
      .Method<&GetGatesInfoScript>("GetGatesInfo")
      .Method<&GetGatesInfoByLuaScript>("GetGatesInfoByLua")
      .Method<&IdenAuthScript>("IdenAuth")
      .Method<&Lua_NetworkManager::SendHelpInfo>("SendHelpInfo")
      .Method<&AppendLogScript>("AppendLog")
      .Property<&LogStrScript>("LogStr")
      .Property<&GetTimeout, &SetTimeout>("Timeout")
      .Field<&Lua_NetworkManager::msgTime>("msgTime")
      .StaticProperty<&GetRecordUrl, &SetRecordUrl>("RecordUrl")
      .StaticProperty<&GetLogStrBuilder, &SetLogStrBuilder>("LogStrBuilder")
      .Static<&CheckValidationResultScript>("CheckValidationResult")
      .Method<&OnDestroyScript>("OnDestroy");
}

}  // namespace AppFramework
