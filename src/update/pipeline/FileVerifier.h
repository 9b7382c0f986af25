// Checks finished downloads off the main thread: a small pool of workers hashes each temporary
// file, compares its size and MD5 with the list, flushes it and renames it into place (or, for a
// file already in place, only compares it). The main thread hands jobs in and collects results
// once per frame.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/BackgroundWork.h"

namespace AppFramework::pipeline {

struct VerifyJob {
  uint64_t id = 0;
  std::string tempPath;
  std::string finalPath;
  std::optional<int64_t> expectedSize;  // checked when given
  std::string expectedMd5;              // checked when not empty
  bool inPlace = false;  // only finalPath's bytes checked where they lie: nothing removed, flushed or moved
};

struct VerifyResult {
  uint64_t id = 0;
  bool ok = false;
  std::string error;  // why the file was refused or could not be put in place
  bool storage = false;  // the disk failed (reading, flushing, moving), not the bytes
  std::string md5;    // of the bytes received
};

class FileVerifier {
 public:
  explicit FileVerifier(unsigned workers = DefaultWorkers());
  // Waits for the job in hand; jobs not started are dropped (their temporary files stay).
  ~FileVerifier();
  FileVerifier(const FileVerifier&) = delete;
  FileVerifier& operator=(const FileVerifier&) = delete;

  void Submit(VerifyJob job);
  // Results finished since the last call, in the order they finished; a job handed in during this
  // frame shows from the next frame on (engine::BackgroundFrame).
  std::vector<VerifyResult> TakeResults();
  size_t pending() const;

  static unsigned DefaultWorkers();
  // MD5 of a file as lower-case hexadecimal, read in chunks; nothing when it cannot be read.
  static std::optional<std::string> Md5OfFile(const std::string& path, int64_t* size, std::string* error);

 private:
  void Work();
  static VerifyResult Check(const VerifyJob& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<VerifyJob, engine::BackgroundFrame>> jobs_;
  std::vector<std::pair<VerifyResult, engine::BackgroundFrame>> results_;
  std::vector<engine::BackgroundWork::Job> underWay_;  // one per job queued or being checked
  size_t busy_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace AppFramework::pipeline
