// Test resource servers: cpp-httplib on 127.0.0.1 serving a release tree from a folder, plus the
// gate command, with faults injected per path and per try. Two servers share one plan, so a
// path's try number counts across both base addresses, as the client's tries do.
#pragma once
#include "support/Ports.h"
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Compress.h"
#include "support/HeldReply.h"

namespace update_test {

enum class Fault {
  None,
  Status,               // the given HTTP status with a short body
  ResetMidBody,         // chunked reply cut off after half the bytes
  Silence,              // headers with a length, then nothing until released
  TruncatedWithLength,  // a length, half the bytes, then the connection closes
  TruncatedNoLength,    // chunked reply that ends cleanly after half the bytes
  FlipByte,             // the whole body with one byte changed
  Html200,              // an HTML error page with status 200
  Empty200,             // status 200 with an empty body
  HoldHalf,             // half the bytes, then the rest once released
  HoldThenDrop,         // half the bytes, then the connection drops once released
  HoldBody,             // headers, then the whole body once released
  Endless,              // status 200, chunked junk without end (until the client hangs up)
  HugeWithLength,       // status 200 announcing 200 MB, then junk
  Drip,                 // the body with its length, in kDripPieces pieces, each once the plan allows it
};
inline constexpr int kDripPieces = 5;
inline constexpr const char* kDripHeader = "X-Drip-Piece";  // a Drip reply's piece size

struct FaultStep {
  Fault fault = Fault::None;
  int status = 0;
};
inline FaultStep Ok() { return {}; }
inline FaultStep Status(int code) { return {Fault::Status, code}; }
inline FaultStep Do(Fault f) { return {f, 0}; }

struct Hit {
  int server = 0;
  std::string path;   // decoded, without the query
  std::string query;  // raw "v=..." part
  std::string fileHeader, countHeader;
  std::string acceptEncoding;
  int tryNumber = 0;  // this path's hits so far, this one included, over both servers
};

// A reply held back until Open(); waits give up after a real-time cap so a broken test ends.
class Latch {
 public:
  void Open();
  void Close();
  bool Wait(double capSeconds = 20);
  bool IsOpen();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// What both servers share: the faults to play and what they were asked.
class Plan {
 public:
  // Faults for the path's tries 1, 2, ...; tries past the list are answered normally.
  void SetFaults(const std::string& path, std::vector<FaultStep> steps);
  // Every try of the path gets this fault.
  void SetAlways(const std::string& path, FaultStep step);
  void ClearFaults();
  // The gate's replies by try (status, body); past the list the last one repeats.
  void SetGateReplies(std::vector<std::pair<int, std::string>> replies);
  void SetGateFolder(const std::string& folderString);  // always {"code":0,"param":folderString}
  // Whole replies (normal and FlipByte) go out compressed this way to clients that accept it;
  // nothing: as they are. ClearFaults sends them as they are again.
  void SetEncoding(std::optional<testing_support::Encoding> encoding);
  std::optional<testing_support::Encoding> encoding() const;

  std::vector<Hit> Hits() const;
  int Count(const std::string& path) const;
  int CountPrefix(const std::string& prefix) const;
  void ClearHits();

  std::atomic<int> dripAllowed{0};  // Drip pieces the server may send
  std::atomic<int> dripSent{0};     // Drip pieces sent
  Latch release;    // ends Silence and HoldHalf
  // For the engine's settling: a reply marked held while `release` is shut.
  // A Drip reply is held once the client has every piece sent so far.
  bool Holds(const engine::WebRequest& r) {
    std::string drip = r.GetResponseHeader(kDripHeader);
    if (!drip.empty()) return r.downloadedBytes() >= std::stoull(drip) * static_cast<uint64_t>(dripSent.load());
    return testing_support::HeldReply(r) && !release.IsOpen();
  }
  Latch arrived;    // opened when a HoldHalf reply has sent its first half
  std::string gateCommand = "ReqAndroidHotfixSuffix";

 private:
  friend class ResourceServer;
  FaultStep Record(Hit& hit);
  std::pair<int, std::string> GateReply(int tryNumber) const;

  mutable std::mutex m_;
  std::map<std::string, std::vector<FaultStep>> faults_;
  std::map<std::string, FaultStep> always_;
  std::map<std::string, int> tries_;
  std::vector<Hit> hits_;
  std::vector<std::pair<int, std::string>> gate_;
  std::optional<testing_support::Encoding> encoding_;
};

class ResourceServer {
 public:
  ResourceServer(std::filesystem::path root, std::shared_ptr<Plan> plan, int index);
  ~ResourceServer();
  ResourceServer(const ResourceServer&) = delete;
  ResourceServer& operator=(const ResourceServer&) = delete;

  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res);

  std::filesystem::path root_;
  std::shared_ptr<Plan> plan_;
  int index_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A port nothing listens on (connections are refused).
using testing_support::ClosedPort;

}  // namespace update_test
