/*
 * Opens a zip archive by finding its end record, walking the central directory and comparing each
 * entry with its local header. Both factories run ParseDirectory before handing out a reader, so
 * Find and Read work on a complete table. ReadAt hides whether the bytes come from memory or a
 * file, and fd_ below zero means memory. Read then extracts one entry at a time and checks its
 * content, which opening the archive does not do.
 */
#include "platform/engine/bundle/ZipReader.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// Sizes of the fixed parts; names, extra fields and comments of variable length follow them.
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
constexpr uint16_t kMethodStore = 0, kMethodDeflate = 8;

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: 50 4B
// gives 0x4B50.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) { return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16); }
}  // namespace

std::unique_ptr<ZipReader> ZipReader::FromMemory(std::string bytes, std::string& error) {
  std::unique_ptr<ZipReader> r(new ZipReader());
  r->memory_ = std::move(bytes);
  r->size_ = r->memory_.size();
  if (!r->ParseDirectory(error)) return nullptr;
  return r;
}

std::unique_ptr<ZipReader> ZipReader::FromFile(int fd, uint64_t size, std::string& error) {
  std::unique_ptr<ZipReader> r(new ZipReader());
  // The reader owns the descriptor from here on, so a failed parse closes it through the
  // destructor.
  r->fd_ = fd;
  r->size_ = size;
  if (!r->ParseDirectory(error)) return nullptr;
  return r;
}

ZipReader::~ZipReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool ZipReader::ReadAt(uint64_t offset, void* buf, size_t n) const {
  // Subtracting instead of adding avoids overflow. With size_ 100 and offset 90, a request for 20
  // bytes fails because 20 > 10.
  if (offset > size_ || n > size_ - offset) return false;
  if (fd_ < 0) {
    std::memcpy(buf, memory_.data() + offset, n);
    return true;
  }
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    // pread may return fewer bytes than asked, hence the loop. It leaves the file position alone.
    ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ends before the size given to FromFile, which counts as a failure.
    if (got <= 0) return false;
    p += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool ZipReader::ParseDirectory(std::string& error) {
  // The end record sits in the last 22 bytes plus an archive comment of up to 64 KiB.
  size_t tail = static_cast<size_t>(std::min<uint64_t>(size_, kEndSize + 0xFFFF));
  if (tail < kEndSize) {
    error = "not a bundle archive (truncated or damaged)";
    return false;
  }
  std::string buf(tail, '\0');
  if (!ReadAt(size_ - tail, buf.data(), tail)) {
    error = "read failed";
    return false;
  }
  auto* t = reinterpret_cast<const unsigned char*>(buf.data());
  const unsigned char* end = nullptr;
  // Searches backwards from the last place the record fits. The comment length must reach the end
  // exactly, so signature bytes by chance inside a comment are normally passed over. In a 100-byte
  // archive without a comment the match is at 78, as 78 + 22 + 0 = 100.
  for (size_t i = tail - kEndSize + 1; i-- > 0;) {
    if (U32(t + i) == kEndSignature && i + kEndSize + U16(t + i + 20) == tail) {
      end = t + i;
      break;
    }
  }
  if (!end) {
    error = "not a bundle archive (truncated or damaged)";
    return false;
  }
  uint16_t count = U16(end + 10);
  uint64_t dirSize = U32(end + 12), dirOffset = U32(end + 16);
  uint64_t endOffset = size_ - tail + static_cast<uint64_t>(end - t);
  // 0xFFFF and 0xFFFFFFFF are the zip markers for values kept in 64-bit records, which this reader
  // does not follow.
  if (U16(end + 4) != 0 || U16(end + 6) != 0 || U16(end + 8) != count || count == 0xFFFF || dirOffset == 0xFFFFFFFF) {
    error = "damaged archive (split or 64-bit archives are not bundles)";
    return false;
  }
  // The directory must end exactly where the end record starts. This also bounds the allocation
  // below by the archive's real size.
  if (dirOffset > endOffset || dirSize != endOffset - dirOffset) {
    error = "damaged archive (central directory out of place)";
    return false;
  }
  std::string dir(static_cast<size_t>(dirSize), '\0');
  if (!ReadAt(dirOffset, dir.data(), dir.size())) {
    error = "read failed";
    return false;
  }
  directoryOffset_ = dirOffset;
  auto* d = reinterpret_cast<const unsigned char*>(dir.data());
  size_t pos = 0;
  entries_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    if (dir.size() - pos < kCentralSize || U32(d + pos) != kCentralSignature) {
      error = "damaged archive (central directory entry " + std::to_string(i) + ")";
      return false;
    }
    const unsigned char* e = d + pos;
    size_t nameLen = U16(e + 28), extraLen = U16(e + 30), commentLen = U16(e + 32);
    // Checked before the name is copied, so a false length cannot lead past the directory buffer.
    if (dir.size() - pos - kCentralSize < nameLen + extraLen + commentLen) {
      error = "damaged archive (central directory entry " + std::to_string(i) + ")";
      return false;
    }
    Entry entry;
    entry.flags = U16(e + 8);
    entry.method = U16(e + 10);
    entry.crc = U32(e + 16);
    entry.compressedSize = U32(e + 20);
    entry.size = U32(e + 24);
    entry.localOffset = U32(e + 42);
    entry.name.assign(reinterpret_cast<const char*>(e + kCentralSize), nameLen);
    // Entry data has to lie before the directory. The first test keeps the subtraction in the
    // second from wrapping.
    if (entry.localOffset >= dirOffset || entry.compressedSize > dirOffset - entry.localOffset) {
      error = "damaged archive (entry \"" + entry.name + "\" lies outside the data)";
      return false;
    }
    entries_.push_back(std::move(entry));
    pos += kCentralSize + nameLen + extraLen + commentLen;
  }
  // Bytes left over after the last entry mean that the count and the directory size disagree.
  if (pos != dir.size()) {
    error = "damaged archive (central directory size)";
    return false;
  }
  // Each local header must agree with the directory, so damage shows when the archive is opened.
  for (auto& e : entries_) {
    unsigned char local[kLocalSize];
    std::string localName;
    bool ok = ReadAt(e.localOffset, local, kLocalSize) && U32(local) == kLocalSignature;
    if (ok) {
      localName.resize(U16(local + 26));
      // Uses the local header's own lengths, since its extra field may differ from the
      // directory's. For "bundle.json" at offset 0 without extra data, the bytes start at 30 + 11
      // = 41.
      e.dataOffset = e.localOffset + kLocalSize + U16(local + 26) + U16(local + 28);
      ok = ReadAt(e.localOffset + kLocalSize, localName.data(), localName.size()) && localName == e.name &&
           e.dataOffset <= dirOffset && e.compressedSize <= dirOffset - e.dataOffset;
    }
    if (!ok) {
      error = "damaged archive (local header of \"" + e.name + "\" disagrees with the directory)";
      return false;
    }
  }
  // The keys are views into the names in entries_, so the map is filled once the vector has
  // stopped growing; a reallocation would leave them dangling. For repeated names emplace keeps
  // the first entry.
  for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, static_cast<int>(i));
  return true;
}

int ZipReader::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

// After a failure `out` may hold partial or unverified bytes, so the result must be tested before
// using it.
bool ZipReader::Read(int index, size_t limit, std::string& out, std::string& error) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    error = "no such entry";
    return false;
  }
  const Entry& e = entries_[static_cast<size_t>(index)];
  // Bit 0 of the zip flags marks an encrypted entry.
  if (e.flags & 1) {
    error = "encrypted entry";
    return false;
  }
  if (e.method != kMethodStore && e.method != kMethodDeflate) {
    error = "unsupported compression method " + std::to_string(e.method);
    return false;
  }
  // A damaged size must not make us allocate more than the data could possibly hold.
  if (e.size > limit || (e.method == kMethodStore && e.size != e.compressedSize) ||
      (e.method == kMethodDeflate && e.size > e.compressedSize * 1100 + 1024)) {
    error = "size " + std::to_string(e.size) + " out of range";
    return false;
  }
  // The size is bounded by now: 10 deflated bytes, for instance, may claim at most 10 * 1100 +
  // 1024 = 12024.
  out.resize(static_cast<size_t>(e.size));
  if (e.method == kMethodStore) {
    if (!ReadAt(e.dataOffset, out.data(), out.size())) {
      error = "read failed";
      return false;
    }
  } else {
    std::string packed;
    const char* src;
    if (fd_ < 0) {
      // An archive in memory is inflated in place, without copying the packed bytes first.
      src = memory_.data() + e.dataOffset;
    } else {
      packed.resize(static_cast<size_t>(e.compressedSize));
      if (!ReadAt(e.dataOffset, packed.data(), packed.size())) {
        error = "read failed";
        return false;
      }
      src = packed.data();
    }
    z_stream z{};
    // Negative window bits select raw deflate data, because zip entries carry no zlib header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      error = "cannot start inflating";
      return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    z.avail_in = static_cast<uInt>(e.compressedSize);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    // Both tests are needed: a stream that ends early leaves room in the output, and one that runs
    // long fills it without reaching its end.
    bool whole = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!whole) {
      error = rc == Z_DATA_ERROR ? "damaged compressed data" : "compressed data ends early or runs long";
      return false;
    }
  }
  // Covers stored and inflated entries alike; for stored ones it is the sole check of the content.
  if (crc32(0L, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())) != e.crc) {
    error = "CRC error";
    return false;
  }
  return true;
}

}  // namespace engine
