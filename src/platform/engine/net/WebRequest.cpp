/*
 * Collects and checks what a request will send, then holds the reply for the main thread. The
 * factories and setters fill in the method, headers, body and limits, and throw once the request
 * is sent, because the client copies these values at launch. Send passes the object to the current
 * WebClient, which reports back through TakeState or Fail. Both run on the main thread, so the
 * getters need no lock.
 */
#include "platform/engine/net/WebRequest.h"

#include <strings.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/net/Transfer.h"
#include "platform/engine/net/WebClient.h"

namespace engine {
namespace {

// Header names match regardless of case, so "content-type" finds "Content-Type".
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Header names are HTTP tokens; values may not break the line (that would forge headers).
bool ValidHeaderName(const std::string& name) {
  if (name.empty()) return false;
  static const std::string separators = "()<>@,;:\\\"/[]?={} \t";
  return std::all_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    // Leaves printable ASCII without space or separators: "X-Id" passes, while "X Id", "X:Id" and
    // non-ASCII bytes fail.
    return u > 32 && u < 127 && separators.find(c) == std::string::npos;
  });
}

bool ValidHeaderValue(const std::string& value) {
  // The length 3 is needed: built from the bare literal, the string would end at the zero byte and
  // that byte would not be searched for.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

namespace {
// Keeps A-Z a-z 0-9 - . _ and `keep`; the form style writes a space as "+".
std::string Escape(const std::string& text, char keep, bool form) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // As a signed char, a byte above 127 would be negative and index outside hex.
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
        c == '.' || c == keep) {
      out.push_back(c);
    } else if (form && c == ' ') {
      // A real "+" falls through to %2B, so the two stay distinct.
      out.push_back('+');
    } else {
      out.push_back('%');
      // High digit first: the UTF-8 bytes C3 A9 become "%C3%A9".
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 15]);
    }
  }
  return out;
}
}  // namespace

// "a b*~" becomes "a+b*%7E" here and "a%20b%2A~" in PercentEncode.
std::string EscapeFormText(const std::string& text) { return Escape(text, '*', true); }
std::string PercentEncode(const std::string& text) { return Escape(text, '~', false); }

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  // Must be owned by a shared_ptr, because Send calls shared_from_this.
  return std::shared_ptr<WebRequest>(new WebRequest("GET", url));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url) {
  return std::shared_ptr<WebRequest>(new WebRequest("POST", url));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body,
                                             const std::string& contentType) {
  auto r = Post(url);
  r->body_ = std::move(body);
  // Set even for an empty body, so that AddFormField refuses to append to it.
  r->rawBody_ = true;
  if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
  return r;
}

void WebRequest::CheckNotSent() const {
  if (sent_) throw std::logic_error("web request already sent: " + url_);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  CheckNotSent();
  if (!ValidHeaderName(name)) throw std::invalid_argument("invalid request header name: \"" + name + "\"");
  if (!ValidHeaderValue(value)) throw std::invalid_argument("invalid value for request header " + name);
  for (auto& h : requestHeaders_) {
    if (SameName(h.first, name)) {
      // Replaces the value in place; the first spelling of the name and its position stay.
      h.second = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
  for (const auto& h : requestHeaders_) {
    if (SameName(h.first, name)) return h.second;
  }
  // An absent header and one with an empty value look the same to the caller.
  return {};
}

void WebRequest::AddFormField(const std::string& name, const std::string& value) {
  CheckNotSent();
  if (method_ != "POST" || rawBody_) throw std::logic_error("form fields need a POST without a raw body: " + url_);
  // Each field writes at least "=", so an empty body means no field yet. Adding a=1 and then "b c"
  // = "x&y" gives "a=1&b+c=x%26y".
  if (!body_.empty()) body_.push_back('&');
  body_ += EscapeFormText(name) + "=" + EscapeFormText(value);
  // Checked at the first field only, and a type the caller has already set is kept.
  if (!hasForm_ && GetRequestHeader("Content-Type").empty()) {
    SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  }
  hasForm_ = true;
}

void WebRequest::SetTimeout(double seconds) {
  CheckNotSent();
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(seconds >= 0)) throw std::invalid_argument("web request time-out must be 0 or more seconds");
  timeout_ = seconds;
}

void WebRequest::SetStallTimeout(double seconds) {
  CheckNotSent();
  if (!(seconds >= 0)) throw std::invalid_argument("web request stall time-out must be 0 or more seconds");
  // WebClient::Update measures this on the engine clock; 0 turns the check off.
  stallTimeout_ = seconds;
}

void WebRequest::SetMaxBodySize(uint64_t bytes) {
  CheckNotSent();
  maxBody_ = bytes;
}

void WebRequest::SetDownloadToFile(const std::string& path) {
  CheckNotSent();
  if (path.empty()) throw std::invalid_argument("download file path is empty");
  toFile_ = true;
  filePath_ = path;
}

void WebRequest::Send() {
  WebClient* client = WebClient::Current();
  if (!client) throw std::logic_error("no web client to send " + url_);
  // The client keeps this reference until the request is done, so the caller may drop its own.
  client->Send(shared_from_this());
}

void WebRequest::Abort() {
  // Does nothing before sending, after the end, or once the client is gone, so a final result is
  // not overwritten.
  if (!sent_ || done_ || !client_) return;
  client_->Abort(*this);
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  std::string joined;
  bool found = false;
  for (const auto& h : responseHeaders_) {
    if (!SameName(h.first, name)) continue;
    // Tests found rather than joined, so an empty first value still gets its separator: "" and "a"
    // give ", a".
    if (found) joined += ", ";
    joined += h.second;
    found = true;
  }
  return joined;
}

// Moves strings out of p, so the caller must hold the network thread's mutex or have joined the
// thread, and should call only for a version not yet seen.
void WebRequest::TakeState(net::Published& p) {
  seenVersion_ = p.version;
  responseCode_ = p.status;
  received_ = p.received;
  // 50 of 200 bytes gives 0.25. With the length unknown, progress keeps its last value until
  // success sets it to 1.
  if (p.expected > 0) progress_ = std::min(1.0, static_cast<double>(p.progressBytes) / static_cast<double>(p.expected));
  if (p.headersReady && !headersTaken_) {
    responseHeaders_ = std::move(p.headers);
    headersTaken_ = true;
  }
  if (p.done) {
    done_ = true;
    result_ = p.result;
    error_ = std::move(p.error);
    responseBody_ = std::move(p.body);
    if (result_ == WebRequestResult::Success) progress_ = 1;
  }
}

// Leaves the status, headers and byte count as last taken. It does not look at done_; the callers
// make sure the request is still open.
void WebRequest::Fail(WebRequestResult result, std::string error) {
  done_ = true;
  result_ = result;
  error_ = std::move(error);
}

}  // namespace engine
