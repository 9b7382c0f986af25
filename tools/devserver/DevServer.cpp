/*
 * Answers HTTP requests through three handlers: the gate command, a sample POST and a catch-all
 * GET for files below the root. The constructor registers them, so the order of use is Bind, then
 * Run, which blocks its thread until Stop is called from elsewhere. Handlers run on pool threads
 * and share the options and root path, which stay unchanged after construction, and an atomic stop
 * flag. A file request goes through ResolveUnder before a byte is read, then leaves whole or in
 * timed slices depending on the rate.
 */
#include "DevServer.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Text.h"

namespace devserver {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kSamplePath = "/api/sample";

// An empty file gives an empty string; nothing means it could not be opened or a read failed, so
// callers can tell the two apart.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

}  // namespace

std::string GateReply(const std::optional<std::string>& folderString) {
  if (!folderString || folderString->empty()) return json{{"code", 9999}, {"param", ""}}.dump();
  return json{{"code", 0}, {"param", *folderString}}.dump();
}

std::optional<fs::path> ResolveUnder(const fs::path& root, const std::string& urlPath) {
  std::string rel = urlPath;
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  // The leading slashes had to go first: joining an absolute path to base would replace base
  // altogether.
  if (rel.empty() || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos) return std::nullopt;
  for (const auto& part : fs::path(rel))
    if (part == ".." || part == ".") return std::nullopt;
  std::error_code ec;
  const fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  // Canonical, so a link inside the tree cannot lead out of it.
  const fs::path full = fs::canonical(base / rel, ec);
  if (ec) return std::nullopt;
  // Compares whole path components, not characters: with base /srv/tree, the file /srv/tree2/a
  // stops at "tree2" and is refused, though its text starts with the base's.
  auto [baseEnd, fullIt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (baseEnd != base.end()) return std::nullopt;
  if (!fs::is_regular_file(full, ec)) return std::nullopt;
  return full;
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // High half first, and both digits are written even when zero: byte 0x0a gives "0a".
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::optional<std::string> CookieValue(const std::string& cookie, const std::string& name) {
  // The first part with the name wins, and only its first '=' splits, so "md5=ab=c" yields "ab=c".
  for (std::string_view piece : engine::Split(cookie, ';')) {
    std::string part = engine::Trim(piece);
    auto eq = part.find('=');
    if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
  }
  return std::nullopt;
}

DevServer::DevServer(Options options) : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  std::error_code ec;
  // Made absolute once, so a later change of the working directory does not move the served tree.
  root_ = fs::absolute(options_.root, ec);
  Routes();
}

DevServer::~DevServer() { Stop(); }

int DevServer::Bind() {
  if (options_.port == 0) return server_->bind_to_any_port("127.0.0.1");
  return server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
}

bool DevServer::Run() { return server_->listen_after_bind(); }

void DevServer::Stop() {
  // The flag goes up before the server stops, so a throttled reply ends at its next slice instead
  // of sending the rest of its file.
  stopping_->store(true);
  server_->stop();
}

void DevServer::Routes() {
  // Up to ten downloads run at once, plus the gate and the sample's request.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };

  if (!options_.quiet) {
    server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::string extra;
      if (req.has_header("count")) extra = " try " + req.get_header_value("count");
      std::fprintf(stderr, "devserver: %s %s -> %d%s\n", req.method.c_str(), req.path.c_str(), res.status, extra.c_str());
    });
  }

  // httplib tries GET patterns in the order they were registered, so this one must precede the
  // ".*" below. The folder file is read on each request, so a repacked tree shows without a
  // restart.
  server_->Get(std::string("/") + kGateCommand, [this](const httplib::Request&, httplib::Response& res) {
    // The folder string of the tree being served, as the packer wrote it.
    std::optional<std::string> folder;
    if (auto text = ReadFile(root_ / "android" / "serverresourcedir.txt")) folder = engine::Trim(*text);
    res.set_content(GateReply(folder), "application/json");
  });

  server_->Post(kSamplePath, [](const httplib::Request& req, httplib::Response& res) {
    auto digest = CookieValue(req.get_header_value("cookie"), "md5");
    // The digest covers the raw bytes as received, before parsing; the same JSON with other
    // spacing needs another digest.
    if (!digest || *digest != Md5Hex(req.body)) return Reply(res, 400, {{"code", 1}, {"msg", "digest mismatch"}});
    // With exceptions off, bad JSON parses to a discarded value, which is no object either, so one
    // test refuses both.
    auto body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Reply(res, 400, {{"code", 1}, {"msg", "body is not a JSON object"}});
    json answer = {{"code", 0}, {"msg", "hello from devserver"}, {"digest", "ok"}};
    if (auto cmd = body.find("cmd"); cmd != body.end()) answer["cmd"] = *cmd;
    if (auto pid = CookieValue(req.get_header_value("cookie"), "playerid")) answer["playerid"] = *pid;
    if (auto name = body.find("name"); name != body.end() && name->is_string())
      answer["greeting"] = "welcome, " + name->get<std::string>();
    Reply(res, 200, answer);
  });

  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    auto file = ResolveUnder(root_, req.path);
    std::optional<std::string> bytes;
    if (file) bytes = ReadFile(*file);
    if (!bytes) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    if (options_.rate <= 0) {
      res.set_content(*bytes, "application/octet-stream");
      return;
    }
    // Throttled: small slices a twentieth of a second apart, so a download takes visible time.
    auto shared = std::make_shared<std::string>(std::move(*bytes));
    // At 100000 bytes per second a slice is 5000 bytes. Below 20 the division gives 0, which would
    // never advance, hence the floor of one byte.
    const size_t slice = static_cast<size_t>(std::max<long>(1, options_.rate / 20));
    auto stopping = stopping_;
    // httplib calls this after the handler has returned, so it holds its own references to the
    // bytes and the flag. Here length is what remains: 12000 bytes in slices of 5000 go out as
    // 5000, 5000 and 2000. Returning false breaks off the reply.
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, slice, stopping](size_t offset, size_t length, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(50));
                               if (stopping->load()) return false;
                               size_t n = std::min(length, slice);
                               return sink.write(shared->data() + offset, n);
                             });
  });
}

}  // namespace devserver
