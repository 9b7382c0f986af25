// The network manager's HTTP requests against a local server: the digest cookie, result codes and
// localisation keys, the request diary and its switch, the record post, the gate query, the blocking
// identity check and the help page.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/AppFacade.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/Browser.h"
#include "platform/engine/net/WebClient.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/bundle/Md5.h"
#include "platform/lua/Stack.h"
#include "platform/lua/State.h"
#include "services/Lua_NetworkManager.h"
#include "support/EngineFixture.h"
#include "support/HeldReply.h"
#include "support/Ports.h"

namespace {
using testing_support::ClosedPort;

using AppFramework::HttpHelper;
using AppFramework::Lua_NetworkManager;

// Runs Lua_NetworkManager against an HTTP server on the loopback address and checks both ends:
// what the server received and what the callback, the log and the diary say. Server answers on its
// own threads and stores requests as Seen values; the fixture HttpRequestsTest starts it, points
// the gate address at it and clears the static state the tests share. A test starts a request,
// steps engine frames with Until until its Reply is filled, then looks at seen. The identity check
// is the exception, as it blocks until the answer is there. Further tests drive the same manager
// from Lua scripts.
struct Seen {
  std::string method, path, query, body;
  std::map<std::string, std::string> headers;  // lower-case names
};

// Answers POST /status/<code> with that status and body "answer <code>", GET /gate/... with the
// path, /silent with nothing until the test ends; records every request.
class Server {
 public:
  Server() {
    // Handlers run on the server's threads while tests read from the main one, so the list is only
    // touched under the lock.
    auto record = [this](const httplib::Request& req) {
      std::lock_guard<std::mutex> lock(m_);
      Seen s{req.method, req.path, "", req.body, {}};
      // req.path comes without the query, so that is cut from the full target: "/help?lang=en"
      // leaves "lang=en".
      auto q = req.target.find('?');
      if (q != std::string::npos) s.query = req.target.substr(q + 1);
      for (auto& [k, v] : req.headers) {
        std::string lower;
        // Header names are case-insensitive; in lower case a test can look one up whatever the
        // client sent. tolower needs an unsigned value, since a negative char is undefined for it.
        for (char c : k) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s.headers[lower] = v;
      }
      seen_.push_back(std::move(s));
    };
    auto silent = [this, record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_header(testing_support::kHeldHeader, testing_support::HeldAfter(0));
      // Promises ten bytes and sends none, so the client has the status 200 but waits for a body.
      // Waiting on the condition releases the lock, which lets other requests be recorded
      // meanwhile. Returning false ends the connection without a body.
      res.set_content_provider(10, "text/plain", [this](size_t, size_t, httplib::DataSink&) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(30), [&] { return stop_; });
        return false;
      });
    };
    // Must stand before the general /gate/ pattern: httplib takes the first handler that matches,
    // and that pattern would answer "silent" at once.
    server_.Get("/gate/silent", silent);
    server_.Post("/silent", silent);
    server_.Post(R"(/status/(\d+))", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = std::stoi(req.matches[1]);
      if (res.status != 204) res.set_content("answer " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get(R"(/gate/(.*))", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      if (req.path == "/gate/broken") {
        res.status = 500;
        res.set_content("down", "text/plain");
        return;
      }
      res.set_content(R"({"code":0,"param":")" + req.path + "\"}", "application/json");
    });
    server_.Get("/help", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("<html>help</html>", "text/html");
    });
    server_.Post("/iden", [record](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = req.get_header_value("Authorization") == "APPCODE good" ? 200 : 403;
      res.set_content(res.status == 200 ? R"({"status":"01"})" : "refused", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so Url is valid from here on; the constructor
    // then waits until the server runs, so that no test connects too early.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    {
      // The flag is set under the lock and announced before stop, because join waits for handlers
      // still running; a silent one would otherwise hold it up until its 30 seconds are over.
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Seen> seen() const {
    std::lock_guard<std::mutex> lock(m_);
    return seen_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::vector<Seen> seen_;
};

struct Reply {
  // -1 means that no callback has come yet; the manager's HTTP callbacks bring 0 or 1.
  int code = -1;
  std::string text;
};

class HttpRequestsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Settings, diary, record address and browser journal are static and outlive a test, so they
    // are cleared before each one. The gate address is set after Reset, which would wipe it.
    AppFramework::GameSettingsAsset::Reset();
    AppFramework::GameSettingsAsset::Get().ModeUrl = server_.Url("/gate");
    Lua_NetworkManager::LogStrBuilder.clear();
    Lua_NetworkManager::RecordUrl().clear();
    engine::Browser::ClearJournal();
    auto go = E().CreateObject("GameManager");
    net_ = go->AddComponent<Lua_NetworkManager>();
  }
  void EngineStarted() override { E().web().set_holdRule(testing_support::HeldReply); }
  void TearDown() override {
    // Our handle on the component goes first, while the engine that owns its object is still up.
    net_.reset();
    EngineTest::TearDown();
    AppFramework::Facade::ResetRegistry();
    AppFramework::GameSettingsAsset::Reset();
  }
  Lua_NetworkManager::HttpCallback Into(Reply& r) {
    // The callback writes through a reference, so r has to live until the request has ended.
    return [&r](int code, const std::string& text) {
      r.code = code;
      r.text = text;
    };
  }
  // Frames (each waits for the requests under way, held replies excepted) until done().
  bool Until(const std::function<bool()>& done, double simulatedSeconds = 60) {
    // Two limits: simulated seconds on the engine clock, and 30 real seconds in case that clock
    // hardly moves. A condition that already holds returns without a frame.
    double end = E().time() + simulatedSeconds;
    auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (E().time() > end || std::chrono::steady_clock::now() > cap) return false;
      E().Step();
    }
    return true;
  }
  Reply Post(const std::string& url, const std::string& data, bool normal = false) {
    Reply r;
    if (normal) net_->HttpPostNormal(url, data, "", "", Into(r));
    else net_->HttpPost(url, data, "", "", Into(r));
    EXPECT_TRUE(Until([&] { return r.code != -1; }));
    return r;
  }

  // A member rather than part of SetUp: it is running before SetUp asks it for the gate address.
  Server server_;
  engine::Ptr<Lua_NetworkManager> net_;
};

TEST_F(HttpRequestsTest, CookieCarriesTheBodyDigestAndTheIdsOnlyWhenBothAreGiven) {
  struct Case {
    const char* data;
    const char* token;
    const char* playerid;
    std::string cookie;  // "{md5}" stands for the body's digest
  };
  // A token without a player id, or the other way round, is dropped: only the digest is sent.
  const Case cases[] = {
      {R"({"cmd":"login","name":"中文"})", "tok", "p1", "playerid=p1;token=tok;{md5}"},
      {R"({"a":1})", "tok", "", "{md5}"},
      {R"({"a":1})", "", "p1", "{md5}"},
      {"", "", "", "{md5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // The server keeps requests from earlier cases, so new ones are counted from here.
    size_t before = server_.seen().size();
    Reply r;
    net_->HttpPost(server_.Url("/status/200"), c.data, c.token, c.playerid, Into(r));
    ASSERT_TRUE(Until([&] { return r.code != -1; }));
    auto seen = server_.seen();
    ASSERT_EQ(seen.size(), before + 1);
    std::string cookie = c.cookie;
    cookie.replace(cookie.find("{md5}"), 5, "md5=" + engine::Md5Hex(c.data));
    EXPECT_EQ(seen.back().headers["cookie"], cookie);
    EXPECT_EQ(seen.back().headers["content-type"], "application/json");
    EXPECT_EQ(seen.back().body, c.data);
  }
  EXPECT_EQ(Lua_NetworkManager::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(HttpRequestsTest, ResultCodesAndKeys) {
  net_->SetTimeout(3);
  struct Case {
    std::string url;
    int code;
    std::string text;
    const char* logged;  // "" = no error line
  };
  // Only 200 counts as success and passes the body on. 201 and 204 are reported as aborted without
  // an error line, while error statuses, a time-out and a refused connection give the network key
  // and a logged line. The silent case logs 200 because the status had arrived before the time ran
  // out; the closed port logs 0 because none did.
  const Case cases[] = {
      {server_.Url("/status/200"), 1, "answer 200", ""},
      {server_.Url("/status/201"), 0, "tips_requestaborted", ""},
      {server_.Url("/status/204"), 0, "tips_requestaborted", ""},
      {server_.Url("/status/404"), 0, "tips_networkerror", "错误：404，消息："},
      {server_.Url("/status/500"), 0, "tips_networkerror", "错误：500，消息："},
      {server_.Url("/silent"), 0, "tips_networkerror", "错误：200，消息：Request timeout"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 0, "tips_networkerror", "错误：0，消息："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    log_.Clear();
    double start = E().time();
    Reply r = Post(c.url, "{}");
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.text, c.text);
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged));
    } else {
      EXPECT_FALSE(log_.Contains("错误："));
    }
    if (c.url.find("silent") != std::string::npos) {
      EXPECT_GE(E().time() - start, 3.0);  // the time-out, on the engine clock
    }
  }
}

// Requests that cannot even be made still end in the callback with code 0, the error line and,
// when the switch is on, the diary entry; nothing is sent.
TEST_F(HttpRequestsTest, RequestsThatCannotBeMadeFailToTheCallback) {
  struct Case {
    const char* what;
    int timeout;
    std::string token, playerid;
    bool normal;
    const char* logged;
  };
  // Each case fails while the request is being built: a negative time-out is refused, and CR or LF
  // in the token or player id would end the cookie header's line early.
  const Case cases[] = {
      {"negative time-out", -1, "", "", false, "错误：0，消息：web request time-out"},
      {"negative time-out, diary on", -5, "t", "p", true, "错误：0，消息：web request time-out"},
      {"CR LF in the token", 10, "t\r\nX-Evil: 1", "p", false, "错误：0，消息：invalid value for request header cookie"},
      {"LF in the player id", 10, "t", "p\n1", true, "错误：0，消息：invalid value for request header cookie"},
      {"CR alone in the token", 10, "t\r", "p", false, "错误：0，消息：invalid value for request header cookie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    Lua_NetworkManager::LogStrBuilder.clear();
    size_t before = server_.seen().size();
    net_->SetTimeout(c.timeout);
    Reply r;
    if (c.normal) net_->HttpPostNormal(server_.Url("/status/200"), R"({"cmd":"pay"})", c.token, c.playerid, Into(r));
    else net_->HttpPost(server_.Url("/status/200"), "{}", c.token, c.playerid, Into(r));
    ASSERT_TRUE(Until([&] { return r.code != -1; }));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, "tips_networkerror");
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_FALSE(log_.Contains("Routine failed"));
    EXPECT_EQ(server_.seen().size(), before);
    if (c.normal) {
      // The entry starts with the cmd of the body, "pay", and status 0, as there was no answer.
      EXPECT_EQ(net_->LogStr().rfind("pay result(0 - ", 0), 0u) << net_->LogStr();
    } else {
      EXPECT_EQ(net_->LogStr(), "");
    }
  }
  // A gate command that cannot be part of an address fails the same way.
  for (const char* cmd : {"Req\r\nX-Evil: 1", "Req Android", "Req\n"}) {
    SCOPED_TRACE(cmd);
    log_.Clear();
    Reply gate;
    // The time-out is still 10 from the last case, so it is the command in the address that makes
    // these fail.
    net_->GetGatesInfo(cmd, Into(gate));
    ASSERT_TRUE(Until([&] { return gate.code != -1; }));
    EXPECT_EQ(gate.code, 0);
    EXPECT_EQ(gate.text, "tips_networkerror");
    EXPECT_TRUE(log_.Contains("错误：0，消息："));
    EXPECT_FALSE(log_.Contains("Routine failed"));
  }

  // The same from a script, through the script callback.
  net_->SetTimeout(-1);
  luab::State L;
  AppFramework::Register_Lua_NetworkManager(L.L());
  luab::Push(L.L(), net_);
  lua_setglobal(L.L(), "net");
  ASSERT_TRUE(L.DoString(R"(
    net:HttpPost("http://127.0.0.1:1/", "{}", "", "", function(code, text) got = code .. ":" .. text end)
  )"));
  // The script sets got in its callback. Popping the value on each poll keeps the Lua stack level.
  ASSERT_TRUE(Until([&] {
    lua_getglobal(L.L(), "got");
    bool set = !lua_isnil(L.L(), -1);
    lua_pop(L.L(), 1);
    return set;
  }));
  lua_getglobal(L.L(), "got");
  EXPECT_STREQ(lua_tostring(L.L(), -1), "0:tips_networkerror");
  lua_pop(L.L(), 1);
}

TEST_F(HttpRequestsTest, DiaryEntriesFollowTheLastPostKind) {
  std::string ok = server_.Url("/status/200"), missing = server_.Url("/status/404");
  Post(ok, R"({"cmd":"login"})", true);
  Post(missing, R"({"cmd":101})", true);
  Post(ok, "not json", true);
  EXPECT_TRUE(log_.Contains("HttpPostNormal: the body is not a JSON object"));
  // An entry is the cmd, the status and the error text. A numeric cmd is written as 101, and a
  // body that is not JSON leaves the name blank but is still sent.
  EXPECT_EQ(net_->LogStr(), "login result(200 - ) end\t101 result(404 - HTTP/1.1 404 Not Found) end\t result(200 - ) end\t");

  // The switch is the manager's, read at completion: a plain post that ends after a normal one
  // was started writes an entry; after a plain post nothing is written.
  Lua_NetworkManager::LogStrBuilder.clear();
  Reply plain, normal;
  // Started first, with the switch off; the normal post then turns it on, so this one writes an
  // entry too, but a nameless one: its "first" does not appear.
  net_->HttpPost(ok, R"({"cmd":"first"})", "", "", Into(plain));
  net_->HttpPostNormal(ok, R"({"cmd":"second"})", "", "", Into(normal));
  ASSERT_TRUE(Until([&] { return plain.code != -1 && normal.code != -1; }));
  // (the two complete in the same frame, in either order)
  EXPECT_EQ(net_->LogStr().size(), std::string(" result(200 - ) end\tsecond result(200 - ) end\t").size());
  EXPECT_NE(net_->LogStr().find("second result(200 - ) end\t"), std::string::npos);
  EXPECT_NE(net_->LogStr().find(" result(200 - ) end\t"), std::string::npos);
  Lua_NetworkManager::LogStrBuilder.clear();
  Post(ok, R"({"cmd":"third"})");
  EXPECT_EQ(net_->LogStr(), "");

  // A failed gate query writes its entry only while the switch is on.
  Reply gate;
  net_->GetGatesInfo("broken", Into(gate));
  ASSERT_TRUE(Until([&] { return gate.code != -1; }));
  EXPECT_EQ(net_->LogStr(), "");
  Post(ok, R"({"cmd":"on"})", true);
  // Clears the entry the post itself wrote, so that only the gate's remains.
  Lua_NetworkManager::LogStrBuilder.clear();
  // Back to -1; the code 0 from the first query would end Until at once.
  gate = {};
  net_->GetGatesInfo("broken", Into(gate));
  ASSERT_TRUE(Until([&] { return gate.code != -1; }));
  EXPECT_EQ(gate.code, 0);
  EXPECT_EQ(gate.text, "tips_networkerror");
  EXPECT_EQ(net_->LogStr(), "IRequest error(500 - HTTP/1.1 500 Internal Server Error) end\t");

  Lua_NetworkManager::LogStrBuilder.clear();
  net_->AppendLog("a");
  net_->AppendLog("b");
  EXPECT_EQ(net_->LogStr(), "ab");
}

TEST_F(HttpRequestsTest, RecordPostAndGateQuery) {
  // No record address: nothing is sent and no callback comes.
  Reply none;
  net_->RecordHttpPost("{}", Into(none));
  E().RunFrames(5);
  EXPECT_EQ(none.code, -1);
  EXPECT_TRUE(server_.seen().empty());

  Lua_NetworkManager::RecordUrl() = server_.Url("/status/200");
  Reply rec;
  net_->RecordHttpPost(R"({"openGame":1})", Into(rec));
  ASSERT_TRUE(Until([&] { return rec.code != -1; }));
  EXPECT_EQ(rec.code, 1);
  ASSERT_EQ(server_.seen().size(), 1u);
  EXPECT_EQ(server_.seen()[0].headers["cookie"], "");  // sent empty (the test server drops empty headers)

  struct Case {
    const char* cmd;
    std::string path;
    int code;
  };
  // The command is put behind the gate address and a slash, so an empty one asks for "/gate/".
  const Case cases[] = {{"ReqAndroidHotfixSuffix", "/gate/ReqAndroidHotfixSuffix", 1}, {"", "/gate/", 1},
                        {"silent", "/gate/silent", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    Reply r;
    double start = E().time();
    net_->GetGatesInfo(c.cmd, Into(r));
    ASSERT_TRUE(Until([&] { return r.code != -1; }));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(server_.seen().back().path, c.path);
    if (c.code == 1) {
      EXPECT_EQ(r.text, R"({"code":0,"param":")" + c.path + "\"}");
    } else {
      EXPECT_NEAR(E().time() - start, 5.0, 0.2);  // the gate's own time-out
    }
  }
}

TEST_F(HttpRequestsTest, IdentityCheckBlocksAndAnswersWithTheBody) {
  std::optional<std::string> answer;
  net_->IdenAuth("good", server_.Url(""), "/iden", "张 三", "1101&x", [&](const std::string& t) { answer = t; });
  ASSERT_TRUE(answer);  // the call itself waited for the answer
  EXPECT_EQ(*answer, R"({"status":"01"})");
  auto seen = server_.seen().back();
  EXPECT_EQ(seen.headers["authorization"], "APPCODE good");
  EXPECT_EQ(seen.headers["content-type"], "application/x-www-form-urlencoded; charset=UTF-8");
  // Both values are percent-encoded: without that, the & in 1101&x would start a new field. The
  // space becomes %20, not a plus.
  EXPECT_EQ(seen.body, "idNo=1101%26x&name=%E5%BC%A0%20%E4%B8%89");

  answer.reset();
  net_->IdenAuth("bad", server_.Url(""), "/iden", "n", "1", [&](const std::string& t) { answer = t; });
  EXPECT_EQ(answer.value_or("<none>"), "refused");  // an error status is an answer too

  answer.reset();
  // Without a connection there is no body to hand over: the call throws and the callback does not
  // run.
  EXPECT_THROW(net_->IdenAuth("good", "http://127.0.0.1:" + std::to_string(ClosedPort()), "/iden", "n", "1",
                              [&](const std::string& t) { answer = t; }),
               std::runtime_error);
  EXPECT_FALSE(answer);
}

TEST_F(HttpRequestsTest, HelpPageQueryAndBrowser) {
  struct Case {
    std::string url;
    HttpHelper::Form form;
    std::string expected;
  };
  // The address gets ? when it has no query yet and & when it has one, even if the form is empty.
  const Case cases[] = {
      {"http://h/p", {}, "http://h/p?"},
      {"http://h/p?x=1", {}, "http://h/p?x=1&"},
      {"http://h/p", {{"a", "1"}, {"b c", "d&e"}}, "http://h/p?a=1&b%20c=d%26e"},
      // Percent-encoding keeps only the unreserved characters.
      {"http://h/p", {{"k*", "a+b~c!'()/?=#%_-."}}, "http://h/p?k%2A=a%2Bb~c%21%27%28%29%2F%3F%3D%23%25_-."},
      {"http://h/p?x=1", {{"name", "中"}}, "http://h/p?x=1&name=%E4%B8%AD"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpHelper::CreateGetData(c.url, c.form), c.expected) << c.url;

  net_->SendHelpInfo(server_.Url("/help?lang=en"), 7, "u1", "Hero", "S1", "Pixel", "Android 12");
  // The browser is opened some frames later; by then the server must have had a request with the
  // same query.
  ASSERT_TRUE(Until([&] { return !engine::Browser::Opened().empty(); }));
  std::string url = server_.Url("/help?lang=en&game_id=7&uid=u1&char_name=Hero&server_name=S1&mobile_info=Pixel&os_version=Android%2012");
  EXPECT_EQ(engine::Browser::Opened().back(), url);
  EXPECT_EQ(server_.seen().back().query, "lang=en&game_id=7&uid=u1&char_name=Hero&server_name=S1&mobile_info=Pixel&os_version=Android%2012");

  HttpHelper::Request(*net_, server_.Url("/help"), static_cast<HttpHelper::MethodType>(7), {}, {}, "TEXT");
  EXPECT_TRUE(log_.Contains("你不能这样子哦..."));
}

TEST_F(HttpRequestsTest, ScriptsSeeTheRequestsAndTheDiary) {
  int refsBefore = luab::LiveReferenceCount();
  {
    luab::State lua;
    AppFramework::Register_Lua_NetworkManager(lua.L());
    luab::Push(lua.L(), net_);
    lua_setglobal(lua.L(), "net");
    ASSERT_TRUE(lua.DoString("url = '" + server_.Url("/status/") + "'"));
    ASSERT_TRUE(lua.DoString(R"(
      got = {}
      net.Timeout = 7
      net:HttpPost(url .. "200", '{"a":1}', "t", "p", function(code, text) got.ok = code .. ":" .. text end)
      net:HttpPost(url .. "500", "{}", "", "", nil)
      net:HttpPostNormal(url .. "204", '{"cmd":"pay"}', "", "", function(code, text) got.aborted = code .. ":" .. text end)
      net:AppendLog("mine end\t")
      AppFramework.Lua_NetworkManager.RecordUrl = url .. "200"
    )"));
    EXPECT_EQ(net_->Timeout(), 7);
    EXPECT_EQ(Lua_NetworkManager::RecordUrl(), server_.Url("/status/200"));
    // The post with a nil callback gives the script nothing to watch, so the wait is for three
    // requests at the server and none in flight; two more frames then let the callbacks finish.
    ASSERT_TRUE(Until([&] { return server_.seen().size() == 3 && E().web().inFlight() == 0; }));
    E().RunFrames(2);
    ASSERT_TRUE(lua.DoString("ok, aborted, diary = got.ok, got.aborted, net.LogStr"));
    lua_getglobal(lua.L(), "ok");
    EXPECT_STREQ(lua_tostring(lua.L(), -1), "1:answer 200");
    lua_getglobal(lua.L(), "aborted");
    EXPECT_STREQ(lua_tostring(lua.L(), -1), "0:tips_requestaborted");
    lua_getglobal(lua.L(), "diary");
    std::string diary = lua_tostring(lua.L(), -1);
    // AppendLog ran in the same script as the posts, before a frame could complete them, so its
    // text comes first.
    EXPECT_EQ(diary.rfind("mine end\t", 0), 0u);
    EXPECT_NE(diary.find("pay result(204 - ) end\t"), std::string::npos);
    lua_settop(lua.L(), 0);
    // Counted while the Lua state is still open, so closing it is not what released them.
    EXPECT_EQ(luab::LiveReferenceCount(), refsBefore);  // one-shot callbacks are released
    // The last argument decides: 0 is accepted and 2 is not. The class is reached both through
    // AppFramework and as a global.
    ASSERT_TRUE(lua.DoString("assert(AppFramework.Lua_NetworkManager.CheckValidationResult(nil, nil, nil, 0))"));
    ASSERT_TRUE(lua.DoString("assert(not Lua_NetworkManager.CheckValidationResult(nil, nil, nil, 2))"));

    // The diary's buffer object is the diary: appends through it show in LogStr and in C++.
    Lua_NetworkManager::LogStrBuilder = "start end\t";
    // Assigning a builder replaces the diary's content; the last line clears it through the
    // property, and the check below sees that in C++.
    ASSERT_TRUE(lua.DoString(R"(
      local sb = Lua_NetworkManager.LogStrBuilder
      assert(sb:ToString() == "start end\t", sb:ToString())
      sb:Append("a end\t"):Append("b end\t")
      assert(net.LogStr == "start end\ta end\tb end\t", net.LogStr)
      assert(sb.Length == #net.LogStr)
      net:AppendLog("c end\t")
      assert(sb:ToString():sub(-6) == "c end\t")
      local mine = TextBuilder.New():Append("x end\t")
      assert(mine:ToString() == "x end\t" and mine.Length == 6)
      Lua_NetworkManager.LogStrBuilder = mine
      assert(net.LogStr == "x end\t")
      Lua_NetworkManager.LogStrBuilder = TextBuilder.New()
      assert(net.LogStr == "")
      Lua_NetworkManager.LogStrBuilder = mine
      Lua_NetworkManager.LogStrBuilder:Clear()
    )"));
    EXPECT_EQ(Lua_NetworkManager::LogStrBuilder, "");

    log_.Clear();
    ASSERT_TRUE(lua.DoString("net:OnDestroy()"));
    EXPECT_TRUE(log_.Contains("~NetworkManager was destroy"));
  }
}

}  // namespace
