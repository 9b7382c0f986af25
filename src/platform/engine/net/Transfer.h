// The network thread's side of one request: what to fetch, where the body goes, and the state it
// publishes for the main thread. Internal to the web client.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/engine/net/LocalSource.h"
#include "platform/engine/net/WebRequest.h"

namespace engine::net {

// Fixed when the request is sent; read by the network thread without a lock.
struct TransferConfig {
  std::string method;
  std::string url;
  std::vector<WebRequest::Header> headers;
  std::string body;
  bool toFile = false;
  std::string filePath;
  uint64_t maxBody = 0;  // 0 = no limit
};

// What the main thread reads; guarded by the network thread's mutex.
struct Published {
  unsigned version = 0;  // raised on every change, so an unchanged request costs one compare
  bool done = false;
  WebRequestResult result = WebRequestResult::InProgress;
  long status = 0;
  uint64_t received = 0;       // body bytes (decoded)
  uint64_t expected = 0;       // 0 = length unknown; of the body as sent (compressed or not)
  uint64_t progressBytes = 0;  // bytes counted against `expected`
  std::string error;
  bool headersReady = false;
  std::vector<WebRequest::Header> headers;
  std::string body;  // handed over once, at completion
};

// Where the body goes: memory, or a file opened at the first byte.
class BodySink {
 public:
  void ToFile(std::string path) {
    toFile_ = true;
    path_ = std::move(path);
  }
  ~BodySink() { Close(); }
  bool Write(const char* data, size_t size);
  // Closes the file; at success creates the (empty) file when no byte came. False on a write error.
  bool Finish(bool success);
  void Close();
  std::string TakeBody() { return std::move(body_); }
  const std::string& error() const { return error_; }

 private:
  bool Open();
  bool toFile_ = false;
  std::string path_;
  FILE* file_ = nullptr;
  std::string body_;
  std::string error_;
};

class Transfer {
 public:
  explicit Transfer(TransferConfig config);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  const TransferConfig config;
  Published pub;  // under the thread's mutex

  // ---- network thread only ----
  bool IsLocal() const { return local_; }
  // Makes the curl handle; false when curl refuses (then it is finished with an error).
  bool SetupCurl();
  CURL* easy() const { return easy_; }
  // Frees the curl handle (the caller removed it from the multi handle first).
  void ReleaseCurl();
  void CompleteCurl(CURLcode code);
  // Local addresses: open, then read a bounded amount per call until finished.
  void OpenLocal(ArchiveCache& archives);
  void PumpLocal(size_t budget);
  void Finish(WebRequestResult result, long status, std::string error);
  bool finished() const { return finished_; }
  bool dirty() const { return dirty_; }
  // Copies the thread's view into pub; the caller holds the lock.
  void Publish();

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
  bool TakeBytes(const char* data, size_t size);
  // False (with limitError_ set) when `total` body bytes would pass the request's limit.
  bool WithinLimit(uint64_t total);
  // Why storing the body stopped: over the limit, or the sink's write error.
  const std::string& BodyError() const { return limitError_.empty() ? sink_.error() : limitError_; }
  void HeaderLine(std::string line);

  bool local_ = false;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char curlError_[CURL_ERROR_SIZE] = {};
  std::unique_ptr<LocalSource> source_;
  BodySink sink_;
  std::string limitError_;

  bool dirty_ = true;
  bool finished_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long status_ = 0;
  std::string statusLine_;
  uint64_t received_ = 0;
  uint64_t expected_ = 0;
  uint64_t wireReceived_ = 0;  // body bytes on the wire (libcurl's count)
  bool encoded_ = false;       // the reply has a content encoding that libcurl decodes
  std::string error_;
  std::vector<WebRequest::Header> headers_;
  bool headersReady_ = false;
  bool headersPublished_ = false;
};

// The engine's error text for a failed curl transfer.
std::string CurlErrorText(CURLcode code, const char* detail);

}  // namespace engine::net
