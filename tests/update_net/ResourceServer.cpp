/*
 * Answers the update client's HTTP requests from a folder, or with a planned fault. Each GET goes
 * through Serve, which records the hit in the shared Plan, gets back the fault for that try,
 * prepares the normal body and then sends it whole, altered, cut short or held. Requests run on
 * server threads while the test changes the plan, so the plan's lists and maps are guarded by its
 * mutex. Latches and the atomic drip counters let the test decide when a held reply goes on.
 * Faults must be set before the request they are meant for.
 */
#include "ResourceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace update_test {

// ---- Latch ----

void Latch::Open() {
  std::lock_guard<std::mutex> lock(m_);
  open_ = true;
  cv_.notify_all();
}
// Waiters that have already returned are not affected. One that was woken but has not yet
// rechecked the flag goes back to waiting.
void Latch::Close() {
  std::lock_guard<std::mutex> lock(m_);
  open_ = false;
}
bool Latch::Wait(double capSeconds) {
  std::unique_lock<std::mutex> lock(m_);
  // The condition makes an already open latch return at once and ignores spurious wake-ups. The
  // result is false when the time runs out with the latch still shut.
  return cv_.wait_for(lock, std::chrono::duration<double>(capSeconds), [&] { return open_; });
}
bool Latch::IsOpen() {
  std::lock_guard<std::mutex> lock(m_);
  return open_;
}

// ---- Plan ----

void Plan::SetFaults(const std::string& path, std::vector<FaultStep> steps) {
  std::lock_guard<std::mutex> lock(m_);
  faults_[path] = std::move(steps);
}
void Plan::SetAlways(const std::string& path, FaultStep step) {
  std::lock_guard<std::mutex> lock(m_);
  always_[path] = step;
}
// Hits, try counts and gate replies stay as they are.
void Plan::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_);
  faults_.clear();
  always_.clear();
  encoding_.reset();
}
void Plan::SetEncoding(std::optional<testing_support::Encoding> encoding) {
  std::lock_guard<std::mutex> lock(m_);
  encoding_ = encoding;
}
std::optional<testing_support::Encoding> Plan::encoding() const {
  std::lock_guard<std::mutex> lock(m_);
  return encoding_;
}
void Plan::SetGateReplies(std::vector<std::pair<int, std::string>> replies) {
  std::lock_guard<std::mutex> lock(m_);
  gate_ = std::move(replies);
}
void Plan::SetGateFolder(const std::string& folderString) {
  // The folder goes into the JSON text unescaped, so it must not contain quotes or backslashes.
  SetGateReplies({{200, R"({"code":0,"param":")" + folderString + "\"}"}});
}
std::vector<Hit> Plan::Hits() const {
  // Returns a copy, so the caller can walk through it while the servers keep recording.
  std::lock_guard<std::mutex> lock(m_);
  return hits_;
}
int Plan::Count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_);
  int n = 0;
  for (auto& h : hits_) n += h.path == path;
  return n;
}
int Plan::CountPrefix(const std::string& prefix) const {
  std::lock_guard<std::mutex> lock(m_);
  int n = 0;
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test.
  for (auto& h : hits_) n += h.path.rfind(prefix, 0) == 0;
  return n;
}
void Plan::ClearHits() {
  std::lock_guard<std::mutex> lock(m_);
  hits_.clear();
  // With the counts gone, the next request for a path is try 1 again and its fault list plays from
  // the start.
  tries_.clear();
}

FaultStep Plan::Record(Hit& hit) {
  std::lock_guard<std::mutex> lock(m_);
  // The number is set before the hit is stored, so the stored copy has it, and Serve reads it from
  // the same object for the gate. Counting and choosing the fault under one lock gives parallel
  // requests different tries.
  hit.tryNumber = ++tries_[hit.path];
  hits_.push_back(hit);
  if (auto a = always_.find(hit.path); a != always_.end()) return a->second;
  auto f = faults_.find(hit.path);
  // With two steps listed, tries 1 and 2 take entries 0 and 1, and try 3 gets a normal reply. A
  // fault set for every try has already won above.
  if (f == faults_.end() || hit.tryNumber > static_cast<int>(f->second.size())) return Ok();
  return f->second[hit.tryNumber - 1];
}

std::pair<int, std::string> Plan::GateReply(int tryNumber) const {
  std::lock_guard<std::mutex> lock(m_);
  if (gate_.empty()) return {404, "no gate"};
  // With two replies, try 1 takes entry 0 and try 5 takes min(4, 1) = 1, the last. The empty case
  // must be handled first, because size() - 1 would wrap.
  size_t i = std::min(static_cast<size_t>(tryNumber - 1), gate_.size() - 1);
  return gate_[i];
}

// ---- ResourceServer ----

ResourceServer::ResourceServer(std::filesystem::path root, std::shared_ptr<Plan> plan, int index)
    : root_(std::move(root)), plan_(std::move(plan)), index_(index) {
  server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
  // Held replies and idle keep-alive connections each take a thread: enough of both, short idles.
  server_.new_task_queue = [] { return new httplib::ThreadPool(48); };
  server_.set_keep_alive_timeout(1);
  // Binding before the thread starts means the port is known and can be read as soon as the
  // constructor returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ResourceServer::~ResourceServer() {
  // Must come before the stop and join, or they could wait up to a minute for a held reply. The
  // latch belongs to the shared plan, so replies held by the other server are let go too.
  plan_->release.Open();
  server_.stop();
  thread_.join();
}

namespace {

std::string ReadAll(const std::filesystem::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A whole reply, compressed when the plan says so and the client accepts that encoding.
void SetWhole(const httplib::Request& req, httplib::Response& res, const Plan& plan, const std::string& body) {
  auto e = plan.encoding();
  // A client that sends no Accept-Encoding header yields an empty string here and gets the plain
  // body.
  if (e && req.get_header_value("Accept-Encoding").find(testing_support::EncodingName(*e)) != std::string::npos) {
    res.set_header("Content-Encoding", testing_support::EncodingName(*e));
    res.set_content(testing_support::Compress(body, *e), "application/octet-stream");
    return;
  }
  res.set_content(body, "application/octet-stream");
}

// Sends `body` in pieces from `offset`, at most `length` bytes.
bool SendPart(const std::string& body, size_t offset, size_t length, httplib::DataSink& sink) {
  // The offset must not exceed the body's size, or the subtraction wraps. The library calls the
  // provider again with the new offset until the reply is complete.
  size_t n = std::min(length, body.size() - offset);
  return sink.write(body.data() + offset, n);
}

}  // namespace

void ResourceServer::Serve(const httplib::Request& req, httplib::Response& res) {
  Hit hit;
  hit.server = index_;
  hit.path = req.path;
  auto q = req.target.find('?');
  if (q != std::string::npos) hit.query = req.target.substr(q + 1);
  // The marker lets a test tell a header that was not sent from one sent empty.
  hit.fileHeader = req.has_header("file") ? req.get_header_value("file") : "<absent>";
  hit.countHeader = req.has_header("count") ? req.get_header_value("count") : "<absent>";
  hit.acceptEncoding = req.get_header_value("Accept-Encoding");
  // Recorded before the path is looked up, so requests that end in a 404 count as tries too.
  FaultStep step = plan_->Record(hit);

  std::string body;
  if (req.path == "/" + plan_->gateCommand) {
    auto [status, text] = plan_->GateReply(hit.tryNumber);
    res.status = status;
    body = text;
  } else {
    // Normalizing folds the dots before the check: "/a/../../x" becomes "../x" and gets a 404, as
    // does "/", which leaves an empty path.
    std::filesystem::path rel = std::filesystem::path(req.path).relative_path().lexically_normal();
    bool ok = !rel.empty() && rel.begin()->string() != "..";
    if (ok) body = ReadAll(root_ / rel, ok);
    // The directory check is separate because opening a directory as a stream can succeed on
    // Linux.
    if (!ok || std::filesystem::is_directory(root_ / rel)) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      // A planned fault still plays for a missing file, with an empty body, and its own status
      // replaces the 404.
      if (step.fault == Fault::None) return;
      body.clear();
    }
  }

  // The content providers run after Serve has returned, so they share ownership of the body and
  // the plan instead of referring to locals.
  auto shared = std::make_shared<std::string>(std::move(body));
  auto plan = plan_;
  switch (step.fault) {
    case Fault::None:
      // Just an unset status becomes 200; one chosen by the gate, such as the 404 for an empty
      // reply list, is kept.
      if (res.status == -1 || res.status == 0) res.status = 200;
      SetWhole(req, res, *plan, *shared);
      return;
    case Fault::Status:
      res.status = step.status;
      res.set_content("status " + std::to_string(step.status), "text/plain");
      return;
    case Fault::Html200:
      res.status = 200;
      res.set_content("<html><body><h1>Service temporarily unavailable</h1></body></html>", "text/html");
      return;
    case Fault::Empty200:
      res.status = 200;
      res.set_content("", "application/octet-stream");
      return;
    case Fault::FlipByte: {
      std::string flipped = *shared;
      if (flipped.empty()) flipped = "x";
      // Flips one bit and keeps the length, so 'A' becomes 'a'. This happens before compression,
      // so the client can still unpack the reply and finds the change only in the content.
      flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
      res.status = 200;
      SetWhole(req, res, *plan, flipped);
      return;
    }
    case Fault::ResetMidBody:
      res.status = 200;
      res.set_chunked_content_provider("application/octet-stream", [shared](size_t offset, httplib::DataSink& sink) {
        // Returning false without done() makes the library drop the connection. A body of 10 bytes
        // sends 5 and then breaks off.
        if (offset >= shared->size() / 2) return false;  // drop the connection mid-body
        return SendPart(*shared, offset, shared->size() / 2 - offset, sink);
      });
      return;
    case Fault::TruncatedNoLength:
      res.status = 200;
      res.set_chunked_content_provider("application/octet-stream", [shared](size_t offset, httplib::DataSink& sink) {
        if (offset >= shared->size() / 2) {
          sink.done();  // a clean end, short of the real size
          return true;
        }
        return SendPart(*shared, offset, shared->size() / 2 - offset, sink);
      });
      return;
    case Fault::TruncatedWithLength:
      res.status = 200;
      // Announces one byte more than the body has, so even an empty body leaves a promised byte
      // missing.
      res.set_content_provider(shared->size() + 1, "application/octet-stream",
                               [shared](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (offset >= shared->size() / 2) return false;
                                 return SendPart(*shared, offset, std::min(length, shared->size() / 2 - offset), sink);
                               });
      return;
    case Fault::Silence:
      res.status = 200;
      res.set_header(testing_support::kHeldHeader, testing_support::HeldAfter(0));
      // At least one byte is announced, so that there is something to wait for when the body is
      // empty. Once released, or after 60 s, the connection drops without any data.
      res.set_content_provider(std::max<size_t>(shared->size(), 1), "application/octet-stream",
                               [plan](size_t, size_t, httplib::DataSink&) {
                                 plan->release.Wait(60);
                                 return false;
                               });
      return;
    case Fault::HoldBody:
      res.status = 200;
      res.set_header(testing_support::kHeldHeader, testing_support::HeldAfter(0));
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared, plan](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (offset == 0) {
                                   // Opened before the wait, so a test can wait for this signal,
                                   // look at the client's state and then release the body.
                                   plan->arrived.Open();
                                   if (!plan->release.Wait(60)) return false;
                                 }
                                 return SendPart(*shared, offset, length, sink);
                               });
      return;
    case Fault::Drip:
      res.status = 200;
      res.set_header(kDripHeader, std::to_string((shared->size() + kDripPieces - 1) / kDripPieces));
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared, plan](size_t offset, size_t, httplib::DataSink& sink) {
                                 // Rounded up: 13 bytes go out as 3, 3, 3, 3 and 1, while 12 bytes
                                 // need just four pieces of 3. The header above must carry the
                                 // same size, since Plan::Holds multiplies it by the pieces sent.
                                 size_t piece = (shared->size() + kDripPieces - 1) / kDripPieces;
                                 int index = static_cast<int>(offset / piece);
                                 auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                                 // Piece 0 needs dripAllowed to be at least 1, piece 1 at least 2,
                                 // and so on. This wait follows that counter, not the release
                                 // latch, and gives up after 30 s.
                                 while (plan->dripAllowed.load() <= index) {
                                   if (std::chrono::steady_clock::now() > cap) return false;
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }
                                 // Sends up to the next piece boundary, so one call never covers
                                 // two pieces. The piece is counted only after the write
                                 // succeeded.
                                 if (!SendPart(*shared, offset, piece - offset % piece, sink)) return false;
                                 ++plan->dripSent;
                                 return true;
                               });
      return;
    case Fault::Endless:
    case Fault::HugeWithLength: {
      res.status = 200;
      auto junk = std::make_shared<std::string>(64 * 1024, 'j');
      if (step.fault == Fault::Endless) {
        // done() is never called, so this reply ends only when a write fails because the client
        // has gone.
        res.set_chunked_content_provider("application/octet-stream", [junk](size_t, httplib::DataSink& sink) {
          return sink.write(junk->data(), junk->size());
        });
      } else {
        res.set_content_provider(size_t{200} * 1024 * 1024, "application/octet-stream",
                                 [junk](size_t, size_t length, httplib::DataSink& sink) {
                                   // The same 64 KB buffer is sent again and again, so the 200 MB
                                   // are never held in memory; the minimum keeps the last write
                                   // within the announced length.
                                   return sink.write(junk->data(), std::min(length, junk->size()));
                                 });
      }
      return;
    }
    case Fault::HoldHalf:
    case Fault::HoldThenDrop: {
      bool drop = step.fault == Fault::HoldThenDrop;
      res.status = 200;
      res.set_header(testing_support::kHeldHeader, testing_support::HeldAfter(shared->size() / 2));
      res.set_content_provider(shared->size(), "application/octet-stream",
                               [shared, plan, drop](size_t offset, size_t length, httplib::DataSink& sink) {
                                 size_t half = shared->size() / 2;
                                 if (offset < half) return SendPart(*shared, offset, std::min(length, half - offset), sink);
                                 plan->arrived.Open();
                                 // Both kinds wait here, and the drop comes only after the
                                 // release. The latch stays open, so later calls for the second
                                 // half pass without waiting.
                                 if (!plan->release.Wait(60) || drop) return false;
                                 return SendPart(*shared, offset, length, sink);
                               });
      return;
    }
  }
}

}  // namespace update_test
