#include "update/pipeline/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/engine/DiskSpace.h"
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

std::string TempPathFor(const std::string& path) {
  std::filesystem::path p(path);
  return (p.parent_path() / kTempFolderName / (p.filename().string() + ".tmp")).string();
}

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::string DownloadTempPath(const std::string& writableFolder, const std::string& name) {
  static std::atomic<uint64_t> counter{0};
  std::string base = std::filesystem::path(name).filename().string();
  if (base.size() > 200) base.resize(200);
  return (std::filesystem::path(writableFolder) / kTempFolderName /
          (std::to_string(++counter) + "-" + base))
      .string();
}

void ClearTempFolder(const std::string& writableFolder) {
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(writableFolder) / kTempFolderName, ec);
}

std::string EmptyFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir(folder);
  if (folder.empty() || dir.lexically_normal() == dir.root_path()) return "refusing to empty " + folder;
  auto st = fs::symlink_status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) {
    // A link or file where the folder must be: remove that, never what a link points to.
    if (!fs::remove(dir, ec)) return "cannot remove " + folder + ": " + ec.message();
  }
  if (fs::is_directory(fs::symlink_status(dir, ec))) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code rc;
      fs::remove_all(it->path(), rc);
      if (rc) return "cannot remove " + it->path().string() + ": " + rc.message();
    }
    if (ec) return "cannot list " + folder + ": " + ec.message();
  }
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return "cannot create " + folder + ": " + ec.message();
  return {};
}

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
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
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
  std::filesystem::create_directories(std::filesystem::path(tmp).parent_path(), ec);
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
    size_t room = engine::disk::Allow(end - off);
    ssize_t n = room > 0 ? ::write(fd, bytes.data() + off, room) : (errno = ENOSPC, -1);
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
