#include "update/pipeline/FileVerifier.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "update/pipeline/AtomicFile.h"
#include "update/pipeline/Probe.h"
#include "update/pipeline/FileList.h"

namespace AppFramework::pipeline {

unsigned FileVerifier::DefaultWorkers() {
  unsigned n = std::thread::hardware_concurrency();
  return std::clamp(n / 2, 1u, 4u);
}

FileVerifier::FileVerifier(unsigned workers) {
  workers = std::max(1u, workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

FileVerifier::~FileVerifier() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    jobs_.clear();
    underWay_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void FileVerifier::Submit(VerifyJob job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back(std::move(job), engine::BackgroundFrame::Now());
    underWay_.push_back(engine::BeginBackgroundJob());
  }
  wake_.notify_one();
}

std::vector<VerifyResult> FileVerifier::TakeResults() {
  auto now = engine::BackgroundFrame::Now();
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<VerifyResult> out;
  auto notYet = std::stable_partition(results_.begin(), results_.end(),
                                      [&](const auto& r) { return now.ReadyAfter(r.second); });
  for (auto it = results_.begin(); it != notYet; ++it) out.push_back(std::move(it->first));
  results_.erase(results_.begin(), notYet);
  return out;
}

size_t FileVerifier::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size() + busy_ + results_.size();
}

void FileVerifier::Work() {
  for (;;) {
    VerifyJob job;
    std::optional<engine::BackgroundFrame> begun;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front().first);
      begun = jobs_.front().second;
      jobs_.pop_front();
      ++busy_;
    }
    VerifyResult result = Check(job);
    std::lock_guard<std::mutex> lock(mutex_);
    --busy_;
    results_.emplace_back(std::move(result), *begun);
    if (!underWay_.empty()) underWay_.pop_back();
  }
}

std::optional<std::string> FileVerifier::Md5OfFile(const std::string& path, int64_t* size, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    ::close(fd);
    if (error) *error = "MD5 is not available";
    return std::nullopt;
  }
  std::vector<char> buf(256 * 1024);
  int64_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n));
    total += n;
  }
  ::close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &len);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  if (size) *size = total;
  return out;
}

VerifyResult FileVerifier::Check(const VerifyJob& job) {
  VerifyResult r;
  r.id = job.id;
  if (job.inPlace) {
    int64_t size = 0;
    auto md5 = Md5OfFile(job.finalPath, &size, &r.error);
    if (!md5) return r;
    r.md5 = *md5;
    r.ok = (job.expectedMd5.empty() || SameDigest(*md5, job.expectedMd5)) &&
           (!job.expectedSize || size == *job.expectedSize);
    if (!r.ok) r.error = "its bytes are not the listed version";
    return r;
  }
  auto refuse = [&](std::string why) {
    RemoveQuietly(job.tempPath);
    r.error = std::move(why);
    return r;
  };
  if (!job.expectedMd5.empty() || job.expectedSize) {
    int64_t size = 0;
    std::string error;
    auto md5 = Md5OfFile(job.tempPath, &size, &error);
    if (!md5) {
      r.storage = true;
      return refuse(error);
    }
    r.md5 = *md5;
    if (job.expectedSize && size != *job.expectedSize)
      return refuse("size mismatch: received " + std::to_string(size) + " bytes, the list says " +
                    std::to_string(*job.expectedSize));
    if (!job.expectedMd5.empty() && !SameDigest(*md5, job.expectedMd5))
      return refuse("MD5 mismatch: received " + *md5 + ", the list says " + job.expectedMd5);
  }
  std::string error;
  if (!SyncFile(job.tempPath, &error)) {
    r.storage = true;
    return refuse(error);
  }
  Probe::CrashIfNamed(probe_point::BodyWritten, job.finalPath);
  if (!PromoteFile(job.tempPath, job.finalPath, &error)) {
    r.storage = true;
    return refuse(error);
  }
  r.ok = true;
  return r;
}

}  // namespace AppFramework::pipeline
