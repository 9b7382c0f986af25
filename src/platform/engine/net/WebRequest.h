// One web request: GET or POST over http(s), or a read of a local "file://" or
// "jar:file://<archive>!/<entry>" address. Configure it, Send() it, then read its state: the client
// refreshes the state once per frame (WebClient::Update), so it is stable within a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WebClient;
namespace net {
class Transfer;
struct Published;
}  // namespace net

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Header = std::pair<std::string, std::string>;

  static std::shared_ptr<WebRequest> Get(const std::string& url);
  // POST with an empty body; add form fields with AddFormField, or none.
  static std::shared_ptr<WebRequest> Post(const std::string& url);
  // POST with a raw body; the content type becomes the "Content-Type" header (none when empty).
  static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body,
                                          const std::string& contentType = "application/octet-stream");

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // ---- before Send (each throws std::logic_error once the request is sent) ----
  // An empty value still sends the header. Names and values with line breaks are refused.
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::string GetRequestHeader(const std::string& name) const;  // "" when not set
  const std::vector<Header>& requestHeaders() const { return requestHeaders_; }
  // Form fields make an "application/x-www-form-urlencoded" body (POST without a raw body only).
  void AddFormField(const std::string& name, const std::string& value);
  // Seconds on the engine clock from Send until the request gives up; 0 = never.
  void SetTimeout(double seconds);
  double timeout() const { return timeout_; }
  // Seconds on the engine clock without receiving a byte (from Send, or from the last byte) until
  // the request gives up with "Request stalled"; a transfer that keeps receiving goes on. 0 = never.
  void SetStallTimeout(double seconds);
  double stallTimeout() const { return stallTimeout_; }
  // Most body bytes accepted: a longer body (or one announced longer) fails the request with
  // DataProcessingError and "Body larger than N bytes" as soon as it is known. 0 = no limit.
  void SetMaxBodySize(uint64_t bytes);
  uint64_t maxBodySize() const { return maxBody_; }
  // Streams the body to this file as it arrives instead of keeping it in memory. Missing folders
  // of the path are created; the file is opened when the first byte arrives (or, for an empty
  // body, at success), so a request that fails before that leaves an existing file alone.
  void SetDownloadToFile(const std::string& path);
  bool downloadsToFile() const { return toFile_; }
  const std::string& downloadPath() const { return filePath_; }

  // ---- sending ----
  // Sends through WebClient::Current() (throws std::logic_error when there is none or it was sent).
  void Send();
  // Ends a request in flight: done, ConnectionError, "Request aborted". Does nothing otherwise.
  void Abort();

  // ---- state ----
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  const std::string& uploadBody() const { return body_; }
  bool isSent() const { return sent_; }
  bool isDone() const { return done_; }
  WebRequestResult result() const { return result_; }
  // A failure that is not an HTTP status: no connection, time-out, stall, abort, or a body that
  // could not be stored or was over its limit (DataProcessingError), so "neither error" always means the body arrived.
  bool isNetworkError() const {
    return result_ == WebRequestResult::ConnectionError || result_ == WebRequestResult::DataProcessingError;
  }
  bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  const std::string& error() const { return error_; }  // "" unless failed
  long responseCode() const { return responseCode_; }  // 0 until a status line arrived
  double downloadProgress() const { return progress_; }  // 0..1; 1 once done successfully
  uint64_t downloadedBytes() const { return received_; }
  // Case-insensitive; repeated headers are joined with ", "; "" when absent.
  std::string GetResponseHeader(const std::string& name) const;
  const std::vector<Header>& responseHeaders() const { return responseHeaders_; }
  // Body received into memory (complete once done); empty when streaming to a file.
  const std::string& text() const { return responseBody_; }
  const std::string& data() const { return responseBody_; }

 private:
  friend class WebClient;
  WebRequest(std::string method, std::string url);
  void CheckNotSent() const;
  // Takes the state the network thread published; the caller holds the client's lock.
  void TakeState(net::Published& state);
  void Fail(WebRequestResult result, std::string error);

  std::string method_, url_, body_;
  std::vector<Header> requestHeaders_;
  bool hasForm_ = false;
  bool rawBody_ = false;
  double timeout_ = 0;
  double stallTimeout_ = 0;
  uint64_t maxBody_ = 0;
  bool toFile_ = false;
  std::string filePath_;

  // Bookkeeping of the client that sent it (main thread only).
  WebClient* client_ = nullptr;
  std::shared_ptr<net::Transfer> transfer_;
  unsigned seenVersion_ = 0;
  double startTime_ = 0;
  bool startKnown_ = false;
  double lastByteTime_ = 0;  // engine time when received_ last grew (or the start)
  uint64_t lastByteCount_ = 0;
  bool headersTaken_ = false;
  bool settleGaveUp_ = false;  // stalled past WebClient::kSettleCap: no longer waited for
  std::string pendingError_;  // set when it fails before reaching the network thread (offline)

  bool sent_ = false;
  bool done_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  double progress_ = 0;
  uint64_t received_ = 0;
  std::vector<Header> responseHeaders_;
  std::string responseBody_;
};

// "application/x-www-form-urlencoded" escaping of one name or value (space as "+").
std::string EscapeFormText(const std::string& text);
// Percent-encoding of UTF-8 text: every byte but the unreserved A-Z a-z 0-9 - . _ ~ becomes %XX
// (space as "%20").
std::string PercentEncode(const std::string& text);

}  // namespace engine
