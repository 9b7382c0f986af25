// Local addresses read by web requests: "file://<path>" and "jar:file://<archive>!/<entry>"
// (an entry of a zip archive, as the installed package is reached on the device).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

struct zip;

namespace engine::net {

struct LocalAddress {
  bool jar = false;
  std::string path;   // file, or the archive for jar addresses
  std::string entry;  // entry inside the archive
};

bool IsLocalAddress(const std::string& url);
// False when the address is not a well-formed local address (error says why).
bool ParseLocalAddress(const std::string& url, LocalAddress& out, std::string& error);

// Open archives, kept while they are unchanged on disk so a package read entry by entry is
// opened once. Network thread only.
class ArchiveCache {
 public:
  // Null when the archive is missing (notFound) or unreadable (error set). `duplicates`, when
  // given, gets the names that more than one entry of the archive carries.
  std::shared_ptr<zip> Open(const std::string& path, bool& notFound, std::string& error,
                            std::shared_ptr<const std::set<std::string>>* duplicates = nullptr);

 private:
  struct Entry {
    std::shared_ptr<zip> archive;
    std::shared_ptr<const std::set<std::string>> duplicates;
    int64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
  };
  std::map<std::string, Entry> entries_;
};

// A local body being read; chunks are pulled by the network thread.
class LocalSource {
 public:
  virtual ~LocalSource() = default;
  uint64_t size() const { return size_; }
  // Bytes read into buf (0 at the end), or -1 on a read error.
  virtual long Read(char* buf, size_t capacity) = 0;

 protected:
  uint64_t size_ = 0;
};

struct LocalOpenResult {
  std::unique_ptr<LocalSource> source;  // null on failure
  bool notFound = false;
  std::string error;
};

LocalOpenResult OpenLocalSource(const std::string& url, ArchiveCache& archives);

}  // namespace engine::net
