// Reads the zip archives bundles are made of, from memory or from an open file. Lean on purpose:
// opening a small bundle is one read and a table walk (the archive library converts every entry's
// date through the time zone, which costs more than the rest of the open). Every offset and size is
// checked against the archive, local headers must agree with the central directory, and entry data
// is verified against its CRC.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ZipReader {
 public:
  // Archive bytes from memory or from a file descriptor (taken over and closed by the reader).
  static std::unique_ptr<ZipReader> FromMemory(std::string bytes, std::string& error);
  static std::unique_ptr<ZipReader> FromFile(int fd, uint64_t size, std::string& error);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Index of the entry with exactly this name, or -1.
  int Find(std::string_view name) const;
  // The entry's bytes; false with `error` set when it is damaged or larger than `limit`.
  bool Read(int index, size_t limit, std::string& out, std::string& error) const;

 private:
  ZipReader() = default;
  bool ReadAt(uint64_t offset, void* buf, size_t n) const;
  bool ParseDirectory(std::string& error);

  struct Entry {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0;
    uint64_t dataOffset = 0;
  };
  std::string memory_;
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t directoryOffset_ = 0;  // entry data lies before it
  std::vector<Entry> entries_;
  std::unordered_map<std::string_view, int> byName_;
};

}  // namespace engine
