#include "platform/engine/net/FileDownload.h"

#include <curl/curl.h>

#include <stdexcept>

#include "platform/engine/net/Transfer.h"

namespace engine {

FileDownload::FileDownload(std::string url, std::string path, ProgressFn progress, FailedFn failed)
    : url_(std::move(url)), path_(std::move(path)), progress_(std::move(progress)), failed_(std::move(failed)) {
  if (url_.empty()) throw std::invalid_argument("FileDownload: no address");
  if (path_.empty()) throw std::invalid_argument("FileDownload: no file path");
  thread_ = std::thread([this] { Run(); });
}

FileDownload::~FileDownload() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

namespace {
struct Context {
  FileDownload* self;
  net::BodySink* sink;
};
}  // namespace

size_t FileDownload::OnBody(char* data, size_t size, size_t count, void* ctx) {
  auto* c = static_cast<Context*>(ctx);
  FileDownload& self = *c->self;
  size_t n = size * count;
  if (self.cancel_ || !c->sink->Write(data, n)) return 0;
  self.received_ += n;
  // The report of the last byte waits until the file is closed.
  if (self.total_ == 0 || self.received_ < self.total_) {
    Progress p{self.received_, self.total_, self.total_ ? static_cast<int>(self.received_ * 100 / self.total_) : 0};
    if (self.progress_) self.progress_(p);
  }
  return n;
}

int FileDownload::OnProgress(void* ctx, int64_t total, int64_t, int64_t, int64_t) {
  auto* c = static_cast<Context*>(ctx);
  if (total > 0) c->self->total_ = static_cast<uint64_t>(total);
  return c->self->cancel_ ? 1 : 0;
}

void FileDownload::Run() {
  net::BodySink sink;
  sink.ToFile(path_);
  Context ctx{this, &sink};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* easy = curl_easy_init();
  CURLcode code = CURLE_FAILED_INIT;
  if (easy) {
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FileDownload::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FileDownload::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &ctx);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);  // an error status is a failure, not a file
    code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
  }
  bool ok = code == CURLE_OK && !cancel_;
  if (!sink.Finish(ok) && ok) {
    ok = false;
    code = CURLE_WRITE_ERROR;
  }
  finished_ = true;
  if (cancel_) return;
  if (ok) {
    if (progress_) progress_(Progress{received_, received_, 100});
  } else if (failed_) {
    failed_(code == CURLE_WRITE_ERROR && !sink.error().empty() ? sink.error() : net::CurlErrorText(code, errorText));
  }
}

}  // namespace engine
