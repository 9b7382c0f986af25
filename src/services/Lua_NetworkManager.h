// HTTP for the scripts and the update: JSON posts with a digest cookie, the record post, the gate
// query, the blocking identity check and the help page, plus the request diary. Requests run as
// routines on this component and report through callbacks (code, text): 1 and the body, or 0 and
// a localisation key ("tips_networkerror", "tips_requestaborted").
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/engine/Routine.h"
#include "platform/engine/net/WebRequest.h"
#include "platform/lua/LuaApi.h"
#include "platform/lua/Reference.h"
#include "services/SocketEvent.h"

namespace AppFramework {

class Lua_NetworkManager : public MVC_Manager {
 public:
  using HttpCallback = std::function<void(int code, const std::string& text)>;
  using TextCallback = std::function<void(const std::string& text)>;

  std::string TypeName() const override { return "Lua_NetworkManager"; }

  // The request diary: entries ending in "end\t", appended by the requests, the update and the
  // scripts; never trimmed.
  static inline std::string LogStrBuilder;
  static void AppendLog(const std::string& str) { LogStrBuilder += str; }
  std::string LogStr() const { return LogStrBuilder; }

  // Free for the scripts; nothing here reads it.
  float msgTime = 0;

  // Time-out of the JSON and record posts, in seconds.
  int32_t Timeout() const { return timeout_; }
  void SetTimeout(int32_t seconds) { timeout_ = seconds; }
  // Target of RecordHttpPost; empty disables it.
  static std::string& RecordUrl() { return recordUrl; }

  void HttpPost(const std::string& url, const std::string& data, const std::string& token,
                const std::string& playerid, HttpCallback callback = {});
  // As HttpPost, and the completion is written to the diary under the body's "cmd".
  void HttpPostNormal(const std::string& url, const std::string& data, const std::string& token,
                      const std::string& playerid, HttpCallback callback = {});
  void RecordHttpPost(const std::string& data, HttpCallback callback = {});
  // GET of AppConst::GateUrl() + "/" + cmd with a 5-second time-out.
  void GetGatesInfo(const std::string& cmd, HttpCallback callback);
  void GetGatesInfoByLua(const std::string& cmd, luab::FunctionRef callback);
  // Blocks until the identity service answers; an error status is an answer too. Throws
  // std::runtime_error when no answer arrives (the binding turns it into a script error).
  void IdenAuth(const std::string& appcode, const std::string& host, const std::string& path,
                const std::string& name, const std::string& idNo, TextCallback callback = {});
  // GET of the help page with the player's details in the query, then the page opens in the browser.
  void SendHelpInfo(const std::string& url, int32_t game_id, const std::string& uid, const std::string& char_name,
                    const std::string& server_name, const std::string& mobile_info, const std::string& os_version);

  // Standard server-certificate check: true only without policy errors.
  static bool CheckValidationResult(const void* sender, const void* certificate, const void* chain,
                                    int sslPolicyErrors) {
    (void)sender, (void)certificate, (void)chain;
    return sslPolicyErrors == 0;
  }

  static std::string MD5Encrypt(const std::string& bytes);
  engine::Routine IEHttpPostRequest(std::string url, std::string rawData, std::string cookie, HttpCallback callback,
                                    std::string cmd);
  engine::Routine GetGatesInfoRequest(std::string cmd, HttpCallback callback);

  void Update() override;
  void OnDestroy() override;

  // ---- websockets ----
  // A client for url (no subprotocols) whose four events go to m_events; not connected. Throws
  // std::invalid_argument for an address that is not ws:// or wss://.
  std::shared_ptr<engine::WebSocket> CreateSocket(const std::string& url);
  // Receives each event on the main thread, once per event; events queued while it is unset are dropped.
  luab::FunctionRef OnSocketMsg;
  // Filled by the clients' I/O threads, drained each frame. Shared with the clients' callbacks, so
  // a client that outlives the manager has nowhere to put its events and drops them.
  std::shared_ptr<SocketEventQueue> m_events = std::make_shared<SocketEventQueue>();
  // Passes every queued event to OnSocketMsg, oldest first (the per-frame step).
  void DispatchSocketEvents();

  // Set by HttpPostNormal, cleared by HttpPost; read when a post or a gate query completes.
  bool isNormal = false;

  // A script function as a one-shot HTTP callback (called once with code and text, then released).
  static HttpCallback ScriptCallback(luab::FunctionRef fn);

 private:
  void StartPost(const std::string& url, const std::string& data, const std::string& token,
                 const std::string& playerid, HttpCallback callback, std::string cmd);

  int32_t timeout_ = 10;
  static inline std::string recordUrl;
};

// The help-page request.
class HttpHelper {
 public:
  enum class MethodType { GET = 0, POST = 1 };
  struct DownloadHanlderType {
    static constexpr const char* kHttpBYTE = "BYTE";
    static constexpr const char* kHttpTEXT = "TEXT";
  };
  // A form value: text, or bytes that a POST sends as a binary field.
  struct FormValue {
    std::string text;
    bool binary = false;
    FormValue(std::string t) : text(std::move(t)) {}
    FormValue(const char* t) : text(t) {}
    static FormValue Bytes(std::string b) {
      FormValue v(std::move(b));
      v.binary = true;
      return v;
    }
  };
  using Form = std::vector<std::pair<std::string, FormValue>>;
  using Callback = std::function<void()>;

  // GET: the form goes into the query; POST: the form is the body. Other methods log an error.
  static void Request(engine::Component& mono, const std::string& url, MethodType method, const Form& form,
                      Callback callback, const std::string& responseType);
  // url + ("?" or "&") + key=value pairs joined by "&", percent-encoded as UTF-8.
  static std::string CreateGetData(const std::string& url, const Form& form);
  // The form fields of a POST, in order.
  static std::vector<std::pair<std::string, std::string>> CreatePostData(const Form& formData);

 private:
  static engine::Routine Run(std::shared_ptr<engine::WebRequest> request, Callback callback, std::string openUrl);
};

// The scripts' binding (Lua_NetworkManager_wrap.cpp).
void Register_Lua_NetworkManager(lua_State* L);

}  // namespace AppFramework
