#include "platform/engine/net/LocalSource.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::net {
namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Addresses are URLs, so "%20" is a space; a "%" not followed by two hex digits stays as it is.
// A decoded NUL would cut the path short, so it is refused.
bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size()) {
      int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return false;
        out.push_back(c);
        i += 2;
        continue;
      }
    }
    if (in[i] == '\0') return false;
    out.push_back(in[i]);
  }
  return true;
}

// "file://" + rest: "/abs" and "localhost/abs" are absolute; anything else is taken as a path
// relative to the working directory, as a caller that glued "file://" to a relative path meant.
std::string PathOfFileUrlRest(const std::string& rest) {
  if (StartsWithNoCase(rest, "localhost/")) return rest.substr(9);
  return rest;
}

class FileSource : public LocalSource {
 public:
  FileSource(FILE* f, uint64_t size) : file_(f) { size_ = size; }
  ~FileSource() override { std::fclose(file_); }
  long Read(char* buf, size_t capacity) override {
    size_t n = std::fread(buf, 1, capacity, file_);
    if (n == 0 && std::ferror(file_)) return -1;
    return static_cast<long>(n);
  }

 private:
  FILE* file_;
};

class ZipEntrySource : public LocalSource {
 public:
  ZipEntrySource(std::shared_ptr<zip> archive, zip_file_t* file, uint64_t size)
      : archive_(std::move(archive)), file_(file) {
    size_ = size;
  }
  // The entry is closed before the archive it reads from is released.
  ~ZipEntrySource() override { zip_fclose(file_); }
  long Read(char* buf, size_t capacity) override {
    zip_int64_t n = zip_fread(file_, buf, capacity);
    if (n < 0) return -1;
    // A damaged entry can hold more data than its header declares; that is a read error, never a
    // longer body.
    read_ += static_cast<uint64_t>(n);
    if (read_ > size_) return -1;
    return static_cast<long>(n);
  }

 private:
  std::shared_ptr<zip> archive_;
  zip_file_t* file_;
  uint64_t read_ = 0;
};

LocalOpenResult NotFound() {
  LocalOpenResult r;
  r.notFound = true;
  return r;
}

LocalOpenResult Failed(std::string error) {
  LocalOpenResult r;
  r.error = std::move(error);
  return r;
}

LocalOpenResult OpenFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return NotFound();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT ? NotFound() : Failed("Cannot read file: " + std::string(std::strerror(errno)));
  LocalOpenResult r;
  r.source = std::make_unique<FileSource>(f, static_cast<uint64_t>(st.st_size));
  return r;
}

LocalOpenResult OpenEntry(const LocalAddress& address, ArchiveCache& archives) {
  bool missing = false;
  std::string error;
  std::shared_ptr<const std::set<std::string>> duplicates;
  std::shared_ptr<zip> archive = archives.Open(address.path, missing, error, &duplicates);
  if (!archive) return missing ? NotFound() : Failed(error);
  if (address.entry.empty() || address.entry.back() == '/') return NotFound();
  zip_int64_t index = zip_name_locate(archive.get(), address.entry.c_str(), 0);
  if (index < 0) return NotFound();
  // Which copy a reader gets would be a guess; a link entry's bytes are its target's name.
  if (duplicates && duplicates->count(address.entry)) return Failed("Archive entry listed twice: " + address.entry);
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive.get(), static_cast<zip_uint64_t>(index), 0, &opsys, &attributes) == 0 &&
      opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
    return Failed("Archive entry is a symbolic link: " + address.entry);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    return Failed(std::string("Cannot read archive entry: ") + zip_strerror(archive.get()));
  }
  zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
  if (!file) return Failed(std::string("Cannot read archive entry: ") + zip_strerror(archive.get()));
  LocalOpenResult r;
  r.source = std::make_unique<ZipEntrySource>(std::move(archive), file, st.size);
  return r;
}

}  // namespace

bool IsLocalAddress(const std::string& url) {
  return StartsWithNoCase(url, "file://") || StartsWithNoCase(url, "jar:file://");
}

bool ParseLocalAddress(const std::string& url, LocalAddress& out, std::string& error) {
  out = LocalAddress{};
  std::string rest;
  if (StartsWithNoCase(url, "jar:file://")) {
    out.jar = true;
    rest = url.substr(11);
    size_t bang = rest.find("!/");
    if (bang == std::string::npos) {
      error = "Malformed URL";
      return false;
    }
    if (!PercentDecode(rest.substr(bang + 2), out.entry)) {
      error = "Malformed URL";
      return false;
    }
    rest.resize(bang);
  } else if (StartsWithNoCase(url, "file://")) {
    rest = url.substr(7);
  } else {
    error = "Unsupported protocol";
    return false;
  }
  if (!PercentDecode(PathOfFileUrlRest(rest), out.path) || out.path.empty()) {
    error = "Malformed URL";
    return false;
  }
  return true;
}

std::shared_ptr<zip> ArchiveCache::Open(const std::string& path, bool& notFound, std::string& error,
                                        std::shared_ptr<const std::set<std::string>>* duplicates) {
  notFound = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    entries_.erase(path);
    notFound = true;
    return nullptr;
  }
  int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.size == st.st_size && it->second.mtimeNs == mtime &&
      it->second.inode == st.st_ino) {
    if (duplicates) *duplicates = it->second.duplicates;
    return it->second.archive;
  }
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!z) {
    entries_.erase(path);
    if (code == ZIP_ER_NOENT) {
      notFound = true;
    } else {
      zip_error_t ze;
      zip_error_init_with_code(&ze, code);
      error = std::string("Cannot open archive: ") + zip_error_strerror(&ze);
      zip_error_fini(&ze);
    }
    return nullptr;
  }
  // A replaced archive is opened anew; readers of the old one keep it until they finish.
  constexpr size_t kMaxOpen = 8;
  if (it == entries_.end() && entries_.size() >= kMaxOpen) entries_.erase(entries_.begin());
  Entry& e = entries_[path];
  e.archive = std::shared_ptr<zip>(z, [](zip_t* a) { zip_discard(a); });
  e.size = st.st_size;
  e.mtimeNs = mtime;
  e.inode = st.st_ino;
  auto names = std::make_shared<std::set<std::string>>();
  {
    std::set<std::string> seen;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
      if (name && !seen.insert(name).second) names->insert(name);
    }
  }
  e.duplicates = std::move(names);
  if (duplicates) *duplicates = e.duplicates;
  return e.archive;
}

LocalOpenResult OpenLocalSource(const std::string& url, ArchiveCache& archives) {
  LocalAddress address;
  std::string error;
  if (!ParseLocalAddress(url, address, error)) return Failed(error);
  return address.jar ? OpenEntry(address, archives) : OpenFile(address.path);
}

}  // namespace engine::net
