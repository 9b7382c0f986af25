#include "services/Lua_NetworkManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/AppConst.h"
#include "platform/engine/Browser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/engine/net/WaitForRequest.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {
const bool kBindingAdded = (LuaBinder::Add("AppFramework.Lua_NetworkManager", &Register_Lua_NetworkManager), true);

constexpr const char* kNetworkError = "tips_networkerror";
constexpr const char* kRequestAborted = "tips_requestaborted";
constexpr double kGateTimeout = 5;

std::string ErrorLine(long status, const std::string& error) {
  return "错误：" + std::to_string(status) + "，消息：" + error;
}

std::string StatusPart(long status, const std::string& error) {
  return "(" + std::to_string(status) + " - " + error + ") end\t";
}

// Neither a connection failure nor an HTTP error status.
bool Failed(const engine::WebRequest& r) { return r.isNetworkError() || r.isHttpError() || r.responseCode() >= 400; }

// The body's "cmd" in text form, for the diary; "" when there is none.
std::string CommandOf(const std::string& data) {
  auto doc = nlohmann::json::parse(data, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("HttpPostNormal: the body is not a JSON object: " + data.substr(0, 200));
    return "";
  }
  auto it = doc.find("cmd");
  if (it == doc.end()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

std::string Lua_NetworkManager::MD5Encrypt(const std::string& bytes) { return engine::Md5Hex(bytes); }

Lua_NetworkManager::HttpCallback Lua_NetworkManager::ScriptCallback(luab::FunctionRef fn) {
  if (!fn) return {};
  auto shared = std::make_shared<luab::FunctionRef>(std::move(fn));
  return [shared](int code, const std::string& text) { shared->CallOnce(code, text); };
}

void Lua_NetworkManager::StartPost(const std::string& url, const std::string& data, const std::string& token,
                                   const std::string& playerid, HttpCallback callback, std::string cmd) {
  std::string cookie = "md5=" + MD5Encrypt(data);
  if (!token.empty() && !playerid.empty()) cookie = "playerid=" + playerid + ";token=" + token + ";" + cookie;
  StartCoroutine(IEHttpPostRequest(url, data, cookie, std::move(callback), std::move(cmd)));
}

void Lua_NetworkManager::HttpPost(const std::string& url, const std::string& data, const std::string& token,
                                  const std::string& playerid, HttpCallback callback) {
  isNormal = false;
  StartPost(url, data, token, playerid, std::move(callback), "");
}

void Lua_NetworkManager::HttpPostNormal(const std::string& url, const std::string& data, const std::string& token,
                                        const std::string& playerid, HttpCallback callback) {
  isNormal = true;
  std::string cmd = CommandOf(data);
  StartPost(url, data, token, playerid, std::move(callback), std::move(cmd));
}

void Lua_NetworkManager::RecordHttpPost(const std::string& data, HttpCallback callback) {
  if (recordUrl.empty()) return;
  StartCoroutine(IEHttpPostRequest(recordUrl, data, "", std::move(callback), ""));
}

engine::Routine Lua_NetworkManager::IEHttpPostRequest(std::string url, std::string rawData, std::string cookie,
                                                      HttpCallback callback, std::string cmd) {
  // A request that cannot be made (a negative time-out, a line break in the cookie) fails like one
  // that found no server: status 0, the reason as the error text.
  std::shared_ptr<engine::WebRequest> request;
  std::string refused;
  try {
    request = engine::WebRequest::Post(url, std::move(rawData), "application/json");
    request->SetRequestHeader("cookie", cookie);
    request->SetTimeout(timeout_);
    request->Send();
  } catch (const std::exception& e) {
    refused = e.what();
  }
  if (refused.empty()) co_await engine::WaitForRequest(request);
  const long status = refused.empty() ? request->responseCode() : 0;
  const std::string& error = refused.empty() ? request->error() : refused;
  if (isNormal) AppendLog(cmd + " result" + StatusPart(status, error));
  if (!refused.empty() || Failed(*request)) {
    engine::Log::Error(ErrorLine(status, error));
    if (callback) callback(0, kNetworkError);
  } else if (status == 200) {
    if (callback) callback(1, request->text());
  } else {
    if (callback) callback(0, kRequestAborted);
  }
}

void Lua_NetworkManager::GetGatesInfo(const std::string& cmd, HttpCallback callback) {
  StartCoroutine(GetGatesInfoRequest(cmd, std::move(callback)));
}

void Lua_NetworkManager::GetGatesInfoByLua(const std::string& cmd, luab::FunctionRef callback) {
  GetGatesInfo(cmd, ScriptCallback(std::move(callback)));
}

engine::Routine Lua_NetworkManager::GetGatesInfoRequest(std::string cmd, HttpCallback callback) {
  std::shared_ptr<engine::WebRequest> request;
  std::string refused;
  try {
    request = engine::WebRequest::Get(AppConst::GateUrl() + "/" + cmd);
    request->SetTimeout(kGateTimeout);
    request->Send();
  } catch (const std::exception& e) {
    refused = e.what();
  }
  if (refused.empty()) co_await engine::WaitForRequest(request);
  if (!refused.empty() || Failed(*request)) {
    const long status = refused.empty() ? request->responseCode() : 0;
    const std::string& error = refused.empty() ? request->error() : refused;
    engine::Log::Error(ErrorLine(status, error));
    if (isNormal) AppendLog("IRequest error" + StatusPart(status, error));
    if (callback) callback(0, kNetworkError);
  } else {
    if (callback) callback(1, request->text());
  }
}

void Lua_NetworkManager::IdenAuth(const std::string& appcode, const std::string& host, const std::string& path,
                                  const std::string& name, const std::string& idNo, TextCallback callback) {
  std::string body = "idNo=" + engine::PercentEncode(idNo) + "&name=" + engine::PercentEncode(name);
  auto request =
      engine::WebRequest::Post(host + path, std::move(body), "application/x-www-form-urlencoded; charset=UTF-8");
  request->SetRequestHeader("Authorization", "APPCODE " + appcode);
  engine::Engine::Current().web().SendBlocking(request);
  // An answer is any status line; without one there is nothing to hand to the script.
  if (request->responseCode() == 0) throw std::runtime_error("IdenAuth: no answer from " + host + ": " + request->error());
  if (callback) callback(request->text());
}

void Lua_NetworkManager::SendHelpInfo(const std::string& url, int32_t game_id, const std::string& uid,
                                      const std::string& char_name, const std::string& server_name,
                                      const std::string& mobile_info, const std::string& os_version) {
  HttpHelper::Form form{{"game_id", std::to_string(game_id)}, {"uid", uid},
                        {"char_name", char_name},            {"server_name", server_name},
                        {"mobile_info", mobile_info},        {"os_version", os_version}};
  HttpHelper::Request(*this, url, HttpHelper::MethodType::GET, form,
                      [] { engine::Log::Info("SendHelpInfo: the help page answered"); },
                      HttpHelper::DownloadHanlderType::kHttpTEXT);
}

std::shared_ptr<engine::WebSocket> Lua_NetworkManager::CreateSocket(const std::string& url) {
  auto ws = engine::WebSocket::Create(url, {});
  std::weak_ptr<engine::WebSocket> self = ws;
  std::weak_ptr<SocketEventQueue> queue = m_events;
  auto put = [self, queue](int32_t type, std::optional<std::string> msg, uint16_t code = 0,
                           std::optional<std::string> reason = std::nullopt) {
    auto q = queue.lock();
    auto from = self.lock();
    if (!q || !from) return;
    SocketEvent ev(type, std::move(from), std::move(msg));
    ev.code = code;
    ev.reason = std::move(reason);
    q->Enqueue(std::move(ev));
  };
  engine::WebSocket::Handlers h;
  h.message = [put](const std::string& data, bool binary) {
    put(SocketEvent::kMessage, SocketMessageData(data, binary));
  };
  h.opened = [put] { put(SocketEvent::kOpened, std::nullopt); };
  h.error = [put](const std::string& error) { put(SocketEvent::kError, error); };
  h.closed = [put](uint16_t code, const std::string& reason) { put(SocketEvent::kClosed, std::nullopt, code, reason); };
  ws->SetHandlers(std::move(h));
  return ws;
}

void Lua_NetworkManager::DispatchSocketEvents() {
  while (auto ev = m_events->TryDequeue()) {
    if (OnSocketMsg) OnSocketMsg.Call(std::move(*ev));
  }
}

void Lua_NetworkManager::Update() { DispatchSocketEvents(); }

void Lua_NetworkManager::OnDestroy() { engine::Log::Info("~NetworkManager was destroy"); }

// ---- HttpHelper ----

std::string HttpHelper::CreateGetData(const std::string& url, const Form& form) {
  std::string query;
  for (size_t i = 0; i < form.size(); ++i) {
    if (i) query += '&';
    query += engine::PercentEncode(form[i].first) + "=" + engine::PercentEncode(form[i].second.text);
  }
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

std::vector<std::pair<std::string, std::string>> HttpHelper::CreatePostData(const Form& formData) {
  std::vector<std::pair<std::string, std::string>> fields;
  fields.reserve(formData.size());
  for (const auto& [key, value] : formData) fields.emplace_back(key, value.text);
  return fields;
}

void HttpHelper::Request(engine::Component& mono, const std::string& url, MethodType method, const Form& form,
                         Callback callback, const std::string& responseType) {
  (void)responseType;
  std::shared_ptr<engine::WebRequest> request;
  if (method == MethodType::GET) {
    request = engine::WebRequest::Get(CreateGetData(url, form));
  } else if (method == MethodType::POST) {
    request = engine::WebRequest::Post(url);
    for (const auto& [name, value] : CreatePostData(form)) request->AddFormField(name, value);
  } else {
    engine::Log::Error("你不能这样子哦...");
    return;
  }
  std::string openUrl = request->url();
  mono.StartCoroutine(Run(std::move(request), std::move(callback), std::move(openUrl)));
}

engine::Routine HttpHelper::Run(std::shared_ptr<engine::WebRequest> request, Callback callback, std::string openUrl) {
  request->Send();
  co_await engine::WaitForRequest(request);
  if (callback) callback();
  engine::Browser::OpenURL(openUrl);
}

}  // namespace AppFramework
