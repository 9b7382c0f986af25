// The store's expansion-file downloader (Android): the path of the main expansion file when it is on
// the device, and a fetch that brings it. The app checks again when it comes back to the foreground.
#pragma once
#include <optional>
#include <string>

namespace engine {

class ExpansionDownloader {
 public:
  virtual ~ExpansionDownloader() = default;
  // The path of the main expansion file, or nothing when it is not there yet.
  virtual std::optional<std::string> GetMainExpansionPath() = 0;
  // Starts fetching the main expansion file.
  virtual void FetchMainExpansion() = 0;
};

}  // namespace engine
