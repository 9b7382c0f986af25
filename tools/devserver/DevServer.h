// The development server: on 127.0.0.1 it answers the gate command with the resource folder of the
// tree it serves, serves that tree (the packer's server/ folder) as the content network, and answers
// the sample game's JSON request after checking its digest cookie.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

struct Options {
  std::filesystem::path root = ".";
  int port = 8080;
  long rate = 0;       // bytes per second per file reply; 0 = unthrottled
  bool quiet = false;  // no request log
};

class DevServer {
 public:
  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds 127.0.0.1 (port 0 picks a free one); the bound port, or -1.
  int Bind();
  // Serves until Stop; false when the server could not run.
  bool Run();
  // Safe from another thread; throttled replies in progress are cut off.
  void Stop();

 private:
  void Routes();

  Options options_;
  std::filesystem::path root_;
  std::unique_ptr<httplib::Server> server_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
};

// The gate's command and its reply for a folder string ("code" 9999 when there is none).
inline constexpr const char* kGateCommand = "ReqAndroidHotfixSuffix";
std::string GateReply(const std::optional<std::string>& folderString);
// The file below root that an address path names, or nothing when it leaves root or is not a file.
std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root, const std::string& urlPath);
// MD5 of bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);
// The value of one part of a cookie header ("a=1;b=2"), or nothing.
std::optional<std::string> CookieValue(const std::string& cookie, const std::string& name);

}  // namespace devserver
