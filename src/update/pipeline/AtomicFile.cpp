#include "update/pipeline/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "update/pipeline/Probe.h"

namespace AppFramework::pipeline {
namespace {

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

// Makes a rename inside the folder survive a power loss; a folder that cannot be opened is no error.
void SyncFolderOf(const std::string& path) {
  auto parent = std::filesystem::path(path).parent_path();
  int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

bool SyncFile(const std::string& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open " + path, errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return Fail(error, "cannot flush " + path, err);
  return true;
}

bool PromoteFile(const std::string& tempPath, const std::string& path, std::string* error) {
  if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
    int err = errno;
    return Fail(error, "cannot move " + tempPath + " to " + path, err);
  }
  SyncFolderOf(path);
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp = TempPathFor(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + tmp, errno);
  auto abandon = [&](const std::string& what) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, what, err);
  };
  // Written in two halves, so that a crash point can stop the process in the middle of a write.
  const size_t half = bytes.size() / 2;
  size_t off = 0;
  bool halfPassed = false;
  while (off < bytes.size()) {
    size_t end = off < half ? half : bytes.size();
    ssize_t n = ::write(fd, bytes.data() + off, end - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write " + tmp);
    }
    off += static_cast<size_t>(n);
    if (!halfPassed && off >= half) {
      halfPassed = true;
      Probe::Hit(probe_point::ReplaceHalf, path);
    }
  }
  if (::fsync(fd) != 0) return abandon("cannot flush " + tmp);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Fail(error, "cannot close " + tmp, err);
  }
  Probe::Hit(probe_point::ReplaceWritten, path);
  if (!PromoteFile(tmp, path, error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace AppFramework::pipeline
