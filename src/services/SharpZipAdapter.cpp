#include "services/SharpZipAdapter.h"

#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace AppFramework {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyChunk = 1 << 16;  // extraction copies entries in chunks of this size
constexpr size_t kStreamChunk = 1024; // zlib output buffer

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw ArchiveError("cannot open " + path + ": " + std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) throw ArchiveError("cannot read " + path);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) throw ArchiveError("cannot read " + path);
  return bytes;
}

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }

 private:
  int fd_;
};

// Where one entry goes, below the target folder.
struct EntryTarget {
  std::vector<std::string> folders;  // plain segments, in order
  std::string fileName;              // empty for a folder entry
  bool isFolder = false;
};

bool IsUnixSymlink(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Splits an entry name into the folders and the file it names; refuses any name that could
// reach outside the target folder.
EntryTarget TargetOf(const std::string& name) {
  auto refuse = [&](const std::string& why) -> ArchiveError {
    return ArchiveError("refused archive entry \"" + name + "\": " + why);
  };
  if (name.empty()) throw refuse("empty name");
  if (name.front() == '/') throw refuse("absolute path");
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    throw refuse("absolute path");
  if (name.find('\\') != std::string::npos) throw refuse("backslash in name");

  EntryTarget t;
  t.isFolder = name.back() == '/';
  const auto lastSlash = name.rfind('/');
  std::string subPath;
  if (t.isFolder) {
    subPath = name.substr(0, name.size() - 1);
  } else if (lastSlash != std::string::npos) {
    subPath = name.substr(0, lastSlash);
    t.fileName = name.substr(lastSlash + 1);
  } else {
    t.fileName = name;
  }
  size_t start = 0;
  while (start <= subPath.size()) {
    auto end = subPath.find('/', start);
    if (end == std::string::npos) end = subPath.size();
    std::string segment = subPath.substr(start, end - start);
    if (segment == "..") throw refuse("\"..\" leads out of the folder");
    if (!segment.empty() && segment != ".") t.folders.push_back(std::move(segment));
    start = end + 1;
  }
  if (t.fileName == "..") throw refuse("\"..\" leads out of the folder");
  if (!t.isFolder && (t.fileName.empty() || t.fileName == ".")) throw refuse("no file name");
  return t;
}

// Opens the folder `segment` inside dir without following a symbolic link; creates it first when asked.
Fd OpenFolder(int dir, const std::string& segment, bool create, const std::string& entry) {
  if (create && ::mkdirat(dir, segment.c_str(), 0755) != 0 && errno != EEXIST)
    throw ArchiveError("cannot create folder \"" + segment + "\" for entry \"" + entry + "\": " + std::strerror(errno));
  int fd = ::openat(dir, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat st {};
      if (::fstatat(dir, segment.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        throw ArchiveError("refused archive entry \"" + entry + "\": \"" + segment + "\" is a symbolic link");
    }
    throw ArchiveError("cannot open folder \"" + segment + "\" for entry \"" + entry + "\": " + std::strerror(errno));
  }
  return Fd(fd);
}

void ExtractFile(zip_t* za, zip_uint64_t index, int dir, const std::string& fileName, const std::string& entry) {
  Fd out(::openat(dir, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) {
    if (errno == ELOOP) throw ArchiveError("refused archive entry \"" + entry + "\": the file is a symbolic link");
    throw ArchiveError("cannot create \"" + entry + "\": " + std::strerror(errno));
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(out.get(), "wb"), &std::fclose);
  if (!file) throw ArchiveError("cannot write \"" + entry + "\": " + std::strerror(errno));
  out.release();

  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> in(zip_fopen_index(za, index, 0), &zip_fclose);
  if (!in) throw ArchiveError("cannot read entry \"" + entry + "\": " + zip_strerror(za));
  std::vector<char> chunk(kCopyChunk);
  char* buffer = chunk.data();
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, kCopyChunk);
    if (n < 0) throw ArchiveError("cannot read entry \"" + entry + "\": " + zip_file_strerror(in.get()));
    if (n == 0) break;
    if (std::fwrite(buffer, 1, static_cast<size_t>(n), file.get()) != static_cast<size_t>(n))
      throw ArchiveError("cannot write \"" + entry + "\": " + std::strerror(errno));
  }
  FILE* f = file.release();
  if (std::fclose(f) != 0) throw ArchiveError("cannot write \"" + entry + "\": " + std::strerror(errno));
}

// Gives the stream the next part of the input once it has used the last (zlib counts in 32 bits).
void Feed(z_stream& s, const SharpZipAdapter::Bytes& input, size_t& offset) {
  if (s.avail_in != 0 || offset >= input.size()) return;
  const size_t n = std::min<size_t>(input.size() - offset, UINT_MAX);
  s.next_in = const_cast<Bytef*>(input.data() + offset);
  s.avail_in = static_cast<uInt>(n);
  offset += n;
}

void ExtractAll(zip_t* za, const std::string& folderPath) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(za, index, 0);
    if (!raw) throw ArchiveError(std::string("cannot read an entry name: ") + zip_strerror(za));
    const std::string name = raw;
    EntryTarget target = TargetOf(name);
    if (IsUnixSymlink(za, index)) throw ArchiveError("refused archive entry \"" + name + "\": symbolic link");

    std::error_code ec;
    fs::create_directories(folderPath, ec);
    if (ec) throw ArchiveError("cannot create " + folderPath + ": " + ec.message());
    Fd dir(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) throw ArchiveError("cannot open " + folderPath + ": " + std::strerror(errno));
    for (const auto& segment : target.folders) dir = OpenFolder(dir.get(), segment, target.isFolder, name);
    if (!target.isFolder) ExtractFile(za, index, dir.get(), target.fileName, name);
  }
}

}  // namespace

void SharpZipAdapter::CompressFile(const std::string& filePath, const std::string& zipFilePath) {
  const std::string content = ReadWholeFile(filePath);
  int code = 0;
  zip_t* za = zip_open(zipFilePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) throw ArchiveError("cannot create " + zipFilePath + ": " + ZipErrorText(code));
  auto fail = [&](const std::string& what) -> ArchiveError {
    std::string text = what + " " + zipFilePath + ": " + zip_strerror(za);
    zip_discard(za);
    return ArchiveError(text);
  };
  zip_source_t* source = zip_source_buffer(za, content.data(), content.size(), 0);
  if (!source) throw fail("cannot add to");
  const std::string entryName = fs::path(filePath).filename().string();
  const zip_int64_t index = zip_file_add(za, entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    throw fail("cannot add to");
  }
  const auto idx = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 6) != 0) throw fail("cannot set compression of");
  if (zip_file_set_mtime(za, idx, std::time(nullptr), 0) != 0) throw fail("cannot date the entry of");
  if (zip_close(za) != 0) throw fail("cannot write");
}

std::string SharpZipAdapter::CompressFile(const std::string& filePath, bool deleteFile) {
  const fs::path path(filePath);
  // A bare file name keeps its archive in the same (current) folder, not at the file-system root.
  const std::string folder = path.parent_path().string();
  const std::string zipPath = (folder.empty() ? std::string() : folder + "/") + path.stem().string() + ".zip";
  CompressFile(filePath, zipPath);
  if (deleteFile) fs::remove(path);
  return zipPath;
}

bool SharpZipAdapter::UncompressFile(const std::string& zipFilePath, const std::string& folderPath,
                                     const std::function<void()>& complete) {
  int code = 0;
  zip_t* za = zip_open(zipFilePath.c_str(), ZIP_RDONLY, &code);
  if (!za) {
    if (complete) complete();
    throw ArchiveError("cannot open archive " + zipFilePath + ": " + ZipErrorText(code));
  }
  try {
    ExtractAll(za, folderPath);
  } catch (...) {
    zip_discard(za);
    if (complete) complete();
    throw;
  }
  zip_discard(za);
  if (complete) complete();
  return true;
}

bool SharpZipAdapter::UncompressFile(const std::string& zipFilePath) {
  return UncompressFile(zipFilePath, fs::path(zipFilePath).parent_path().string(), {});
}

SharpZipAdapter::Bytes SharpZipAdapter::CompressBytes(const Bytes& input) {
  z_stream s{};
  if (deflateInit(&s, 9) != Z_OK) throw ArchiveError("deflate: cannot start");
  Bytes out;
  out.reserve(input.size());
  unsigned char buffer[kStreamChunk];
  size_t offset = 0;
  int ret = Z_OK;
  do {
    Feed(s, input, offset);
    s.next_out = buffer;
    s.avail_out = sizeof buffer;
    ret = deflate(&s, offset == input.size() ? Z_FINISH : Z_NO_FLUSH);
    if (ret == Z_STREAM_ERROR) {
      deflateEnd(&s);
      throw ArchiveError("deflate failed");
    }
    out.insert(out.end(), buffer, buffer + (sizeof buffer - s.avail_out));
  } while (ret != Z_STREAM_END);
  deflateEnd(&s);
  return out;
}

SharpZipAdapter::Bytes SharpZipAdapter::UncompressBytes(const Bytes& input) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) throw ArchiveError("inflate: cannot start");
  Bytes out;
  unsigned char buffer[kStreamChunk];
  size_t offset = 0;
  for (;;) {
    Feed(s, input, offset);
    s.next_out = buffer;
    s.avail_out = sizeof buffer;
    const int ret = inflate(&s, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - s.avail_out));
    if (ret == Z_STREAM_END) break;
    const bool starved = s.avail_in == 0 && offset == input.size() && s.avail_out != 0;
    if ((ret == Z_OK || ret == Z_BUF_ERROR) && !starved) continue;
    std::string why = ret == Z_OK || ret == Z_BUF_ERROR ? "the stream ends early"
                                                       : (s.msg ? s.msg : "damaged stream");
    inflateEnd(&s);
    throw ArchiveError("inflate failed: " + why);
  }
  inflateEnd(&s);
  return out;
}

std::string SharpZipAdapter::BZipCompress(const std::string& param) const {
  bz_stream s{};
  if (BZ2_bzCompressInit(&s, 9, 0, 0) != BZ_OK) throw ArchiveError("bzip2: cannot start");
  std::string out;
  char buffer[1 << 14];
  s.next_in = const_cast<char*>(param.data());
  s.avail_in = static_cast<unsigned>(param.size());
  int ret = BZ_RUN_OK;
  do {
    s.next_out = buffer;
    s.avail_out = sizeof buffer;
    ret = BZ2_bzCompress(&s, BZ_FINISH);
    if (ret != BZ_FINISH_OK && ret != BZ_STREAM_END) {
      BZ2_bzCompressEnd(&s);
      throw ArchiveError("bzip2 compression failed (" + std::to_string(ret) + ")");
    }
    out.append(buffer, sizeof buffer - s.avail_out);
  } while (ret != BZ_STREAM_END);
  BZ2_bzCompressEnd(&s);
  return Base64Encode(out);
}

std::string SharpZipAdapter::BZipDecompress(const std::string& param) const {
  const std::string packed = Base64Decode(param);
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) throw ArchiveError("bzip2: cannot start");
  std::string out;
  char buffer[1 << 14];
  s.next_in = const_cast<char*>(packed.data());
  s.avail_in = static_cast<unsigned>(packed.size());
  for (;;) {
    s.next_out = buffer;
    s.avail_out = sizeof buffer;
    const int ret = BZ2_bzDecompress(&s);
    out.append(buffer, sizeof buffer - s.avail_out);
    if (ret == BZ_STREAM_END) break;
    if (ret == BZ_OK && !(s.avail_in == 0 && s.avail_out != 0)) continue;
    BZ2_bzDecompressEnd(&s);
    throw ArchiveError(ret == BZ_OK ? "bzip2: the stream ends early"
                                    : "bzip2: damaged stream (" + std::to_string(ret) + ")");
  }
  BZ2_bzDecompressEnd(&s);
  return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string SharpZipAdapter::Base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string SharpZipAdapter::Base64Decode(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
  if (clean.size() % 4 != 0) throw ArchiveError("Base64: length is not a multiple of 4");
  size_t padding = 0;
  if (!clean.empty() && clean.back() == '=') padding = clean[clean.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    int v[4];
    for (int k = 0; k < 4; ++k) {
      const bool pad = last && k >= 4 - static_cast<int>(padding);
      v[k] = pad ? 0 : Sextet(clean[i + k]);
      if (v[k] < 0) throw ArchiveError("Base64: invalid character");
    }
    const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>(n >> 16);
    if (!(last && padding == 2)) out += static_cast<char>((n >> 8) & 0xff);
    if (!(last && padding >= 1)) out += static_cast<char>(n & 0xff);
  }
  return out;
}

}  // namespace AppFramework
