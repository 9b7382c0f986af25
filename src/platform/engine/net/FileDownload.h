// A download of one http(s) address into a file on a thread of its own, with progress reports on
// that thread: bytes received, bytes to receive (0 while unknown) and a percentage. The last
// report (100 percent, every byte received) comes after the file is complete and closed; a failed
// transfer reports its error instead. The certificate check is the standard one. Missing folders
// of the path are created; a download that fails before its first byte leaves an existing file alone.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class FileDownload {
 public:
  struct Progress {
    uint64_t received = 0;
    uint64_t total = 0;
    int percent = 0;
  };
  using ProgressFn = std::function<void(const Progress&)>;
  using FailedFn = std::function<void(const std::string& error)>;

  // Starts at once; throws std::invalid_argument for an empty address or path.
  FileDownload(std::string url, std::string path, ProgressFn progress, FailedFn failed = {});
  // Cancels a running transfer and waits for its thread: no report comes after this returns.
  ~FileDownload();
  FileDownload(const FileDownload&) = delete;
  FileDownload& operator=(const FileDownload&) = delete;

  bool finished() const { return finished_; }

 private:
  void Run();
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, int64_t total, int64_t now, int64_t, int64_t);

  std::string url_, path_;
  ProgressFn progress_;
  FailedFn failed_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  uint64_t received_ = 0, total_ = 0;
  std::thread thread_;
};

}  // namespace engine
