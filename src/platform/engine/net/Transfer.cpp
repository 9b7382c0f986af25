/*
 * Carries one request from its source, libcurl or a local file or archive entry, to memory or a
 * file, and keeps the state the main thread reads. Curl's callbacks and PumpLocal both push body
 * bytes through TakeBytes, which checks the limit before the sink stores them. CompleteCurl,
 * OpenLocal and PumpLocal turn each outcome into Finish, whose first call settles the result.
 * Changes set dirty_, and Publish moves or copies them into pub under the caller's lock.
 */
#include "platform/engine/net/Transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "platform/engine/DiskSpace.h"
#include "platform/engine/Text.h"

namespace engine::net {

// ---- BodySink ----

bool BodySink::Open() {
  std::error_code ec;
  std::filesystem::path p(path_);
  // The error code is dropped on purpose of order: if the directories could not be made, fopen
  // below fails and its errno supplies the message.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error_ = "Cannot write file " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool BodySink::Write(const char* data, size_t size) {
  if (!toFile_) {
    body_.append(data, size);
    return true;
  }
  if (!file_ && !Open()) return false;
  // Allow may grant less than asked. The granted part is still written, then the call fails as a
  // full disk: for 1000 bytes with 600 granted, 600 reach the file and errno becomes ENOSPC.
  size_t room = disk::Allow(size);
  if (std::fwrite(data, 1, room, file_) != room || room < size) {
    if (room < size) errno = ENOSPC;
    error_ = "Cannot write file " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool BodySink::Finish(bool success) {
  if (!toFile_) return true;
  // A successful empty body still has to leave a file behind, so it is opened here if Write never
  // did.
  if (success && !file_ && !Open()) return false;
  if (!file_) return true;
  bool ok = std::fflush(file_) == 0;
  if (!ok) error_ = "Cannot write file " + path_ + ": " + std::strerror(errno);
  // fclose stands before "&& ok" so that it runs even after a failed flush; the other way round
  // the handle would stay open.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  // A message stored by the failed flush is kept, since it names the cause.
  if (!ok && error_.empty()) error_ = "Cannot write file " + path_;
  return ok;
}

// Clearing the pointer lets Finish, Transfer::Finish and the destructor each close without a
// second fclose on the same handle.
void BodySink::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// ---- Transfer ----

Transfer::Transfer(TransferConfig c) : config(std::move(c)) {
  // Reads config, not c, because c has already been moved from.
  local_ = IsLocalAddress(config.url);
  if (config.toFile) sink_.ToFile(config.filePath);
}

Transfer::~Transfer() { ReleaseCurl(); }

// Curl keeps raw pointers to this object, its error buffer and config.body, so the Transfer must
// stay at one address and outlive the handle.
bool Transfer::SetupCurl() {
  easy_ = curl_easy_init();
  if (!easy_) return false;
  curl_easy_setopt(easy_, CURLOPT_URL, config.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);  // signals would hit whichever thread runs
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, curlError_);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  // Progress calls are off by default in curl; without this line OnProgress would not run.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  // Redirects stay off: every caller names the server it means, and the answer it gets is that
  // server's. Certificate checks keep curl's defaults (on).
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  // Compressed replies are decoded by libcurl: the body, its size and its digest are the decoded ones.
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  if (config.method == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    // The explicit size lets a body hold zero bytes; curl would otherwise measure it with strlen.
    // POSTFIELDS does not copy the data, which stays valid because config is const.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(config.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, config.body.data());
  }
  bool expectSet = false;
  for (const auto& [name, value] : config.headers) {
    // "Name;" is curl's way to send a header with an empty value ("Name:" would remove it).
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    // Curl copies the string into the list, so the local line may go. The list itself is not
    // copied by the handle and must live until ReleaseCurl.
    headerList_ = curl_slist_append(headerList_, line.c_str());
    if (strcasecmp(name.c_str(), "Expect") == 0) expectSet = true;
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  if (!expectSet) headerList_ = curl_slist_append(headerList_, "Expect:");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  return true;
}

// The handle goes first because it still refers to the header list. Nulling both lets the
// destructor call this again after an earlier release.
void Transfer::ReleaseCurl() {
  if (easy_) curl_easy_cleanup(easy_);
  easy_ = nullptr;
  if (headerList_) curl_slist_free_all(headerList_);
  headerList_ = nullptr;
}

// The limit itself is allowed: with maxBody 100, a total of 100 passes and 101 fails. The message
// stays set, and BodyError then prefers it to the sink's error.
bool Transfer::WithinLimit(uint64_t total) {
  if (config.maxBody == 0 || total <= config.maxBody) return true;
  if (limitError_.empty()) limitError_ = "Body larger than " + std::to_string(config.maxBody) + " bytes";
  return false;
}

bool Transfer::TakeBytes(const char* data, size_t size) {
  // The whole block is refused, not cut to fit: with 900 bytes stored, a limit of 1000 and a block
  // of 200, the count stays at 900.
  if (!WithinLimit(received_ + size)) return false;
  if (!sink_.Write(data, size)) return false;
  received_ += size;
  dirty_ = true;
  return true;
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  size_t n = size * count;
  // Returning a count other than n makes curl stop with CURLE_WRITE_ERROR, which CompleteCurl
  // translates through BodyError.
  return t->TakeBytes(data, n) ? n : 0;
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  size_t n = size * count;
  // Curl's header data is not zero-terminated, so the length has to go along.
  static_cast<Transfer*>(self)->HeaderLine(std::string(data, n));
  return n;
}

int Transfer::OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(self);
  // A body announced longer than the limit is refused before it arrives. A compressed body's
  // length counts wire bytes: its decoded bytes are checked as they come instead.
  if (dltotal > 0 && !t->encoded_ && !t->WithinLimit(static_cast<uint64_t>(dltotal))) return 1;
  // Curl reports 0 while the length is unknown, and expected_ then keeps its value.
  if (dltotal > 0 && static_cast<uint64_t>(dltotal) != t->expected_) {
    t->expected_ = static_cast<uint64_t>(dltotal);
    t->dirty_ = true;
  }
  if (dlnow >= 0 && static_cast<uint64_t>(dlnow) != t->wireReceived_) {
    t->wireReceived_ = static_cast<uint64_t>(dlnow);
    // For a plain body, progress follows received_, and TakeBytes already marks that change.
    if (t->encoded_) t->dirty_ = true;
  }
  return 0;
}

void Transfer::HeaderLine(std::string line) {
  // Trimming removes the line end, so the blank line that closes a header block arrives below as
  // an empty string.
  line = engine::Trim(line);
  if (line.compare(0, 5, "HTTP/") == 0) {
    // A new status line (after "100 Continue") starts a new set of headers.
    statusLine_ = line;
    headers_.clear();
    headersReady_ = false;
    encoded_ = false;
    size_t sp = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the first space is at index 8 and strtol reads 404, stopping at
    // the next space.
    status_ = sp == std::string::npos ? 0 : std::strtol(line.c_str() + sp + 1, nullptr, 10);
    dirty_ = true;
    return;
  }
  if (line.empty()) {
    // The blank line after an interim reply such as 100 does not count; the final reply's headers
    // are still to come.
    if (status_ >= 200) {
      headersReady_ = true;
      dirty_ = true;
    }
    return;
  }
  // Only the first colon splits, so a value may contain colons of its own.
  size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  headers_.emplace_back(engine::Trim(line.substr(0, colon)), engine::Trim(line.substr(colon + 1)));
  if (curl_strequal(headers_.back().first.c_str(), "Content-Encoding") && !headers_.back().second.empty() &&
      !curl_strequal(headers_.back().second.c_str(), "identity"))
    encoded_ = true;
}

std::string CurlErrorText(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return "Unable to complete SSL connection";
    case CURLE_SEND_ERROR:
      return "Failed to send data";
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return "Failed to receive data";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Unsupported protocol";
    case CURLE_URL_MALFORMAT:
      return "Malformed URL";
    default:
      // The detail buffer may be null or empty; curl's general text for the code then stands in.
      return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
  }
}

void Transfer::CompleteCurl(CURLcode code) {
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    status_ = status;
    // Curl counts an HTTP error reply as a completed transfer, so the status is judged here. The
    // body received with it is kept and published.
    if (status >= 400) {
      std::string text = statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : statusLine_;
      sink_.Finish(false);
      Finish(WebRequestResult::ProtocolError, status, text);
    } else if (!sink_.Finish(true)) {
      Finish(WebRequestResult::DataProcessingError, status, sink_.error());
    } else {
      Finish(WebRequestResult::Success, status, {});
    }
    return;
  }
  // Both codes can come from the callbacks refusing data. With no stored reason, the failure falls
  // through to the general curl text.
  if ((code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK) && !BodyError().empty()) {
    sink_.Finish(false);
    Finish(WebRequestResult::DataProcessingError, status_, BodyError());
    return;
  }
  Finish(WebRequestResult::ConnectionError, status_, CurlErrorText(code, curlError_));
}

void Transfer::OpenLocal(ArchiveCache& archives) {
  LocalOpenResult r = OpenLocalSource(config.url, archives);
  if (r.notFound) {
    // Missing files and entries answer like a server without the file.
    Finish(WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found");
    return;
  }
  if (!r.source) {
    Finish(WebRequestResult::ConnectionError, 0, r.error);
    return;
  }
  source_ = std::move(r.source);
  expected_ = source_->size();
  dirty_ = true;
  // An oversized source is refused before a byte is read.
  if (!WithinLimit(expected_)) Finish(WebRequestResult::DataProcessingError, 0, limitError_);
}

void Transfer::PumpLocal(size_t budget) {
  if (finished_ || !source_) return;
  char buf[64 * 1024];
  size_t taken = 0;
  // The budget is tested between blocks, so a call can pass it by less than one block: with full
  // 65536-byte reads, a budget of 100000 takes 131072.
  while (taken < budget) {
    long n = source_->Read(buf, sizeof buf);
    if (n < 0) {
      Finish(WebRequestResult::ConnectionError, 0, "Failed to receive data");
      return;
    }
    // End of data completes the request with status 200, like a server's reply.
    if (n == 0) {
      if (!sink_.Finish(true)) {
        Finish(WebRequestResult::DataProcessingError, 200, sink_.error());
      } else {
        Finish(WebRequestResult::Success, 200, {});
      }
      return;
    }
    if (!TakeBytes(buf, static_cast<size_t>(n))) {
      Finish(WebRequestResult::DataProcessingError, 0, BodyError());
      return;
    }
    taken += static_cast<size_t>(n);
  }
}

void Transfer::Finish(WebRequestResult result, long status, std::string error) {
  // The first outcome stands; a later call changes nothing.
  if (finished_) return;
  finished_ = true;
  result_ = result;
  status_ = status;
  error_ = std::move(error);
  // Covers the paths that did not call sink_.Finish. The source is dropped too, which makes
  // PumpLocal return at once.
  sink_.Close();
  source_.reset();
  dirty_ = true;
}

void Transfer::Publish() {
  pub.status = status_;
  pub.received = received_;
  pub.expected = expected_;
  // The length a server gives for a compressed body counts the bytes on the wire.
  pub.progressBytes = encoded_ ? wireReceived_ : received_;
  if (headersReady_ && !headersPublished_) {
    // The headers are moved, so headersPublished_ keeps a later call from replacing them with an
    // emptied list.
    pub.headers = std::move(headers_);
    pub.headersReady = true;
    headersPublished_ = true;
  }
  if (finished_) {
    // Error and body are moved out, so a finished transfer can deliver them in one Publish only.
    pub.done = true;
    pub.result = result_;
    pub.error = std::move(error_);
    pub.body = sink_.TakeBody();
  }
  // Readers compare this number with the one they saw last and skip the copy when it is equal.
  ++pub.version;
  dirty_ = false;
}

}  // namespace engine::net
