// Zip archives of single files, zlib compression of byte arrays, and bzip2 packing of texts as
// Base64, for the framework's own use (no script binding).
//
//   SharpZipAdapter::CompressFile("logs/today.txt", true);           // logs/today.zip, source removed
//   SharpZipAdapter::UncompressFile("pack.zip", "out", [] { ... });  // true, or throws ArchiveError
//   auto packed = SharpZipAdapter().BZipCompress("text");
//
// Every operation is synchronous and raises each failure (file system, archive, Base64, a damaged
// or truncated stream) to the caller as an exception; nothing is logged or swallowed.
//
// Extraction never writes outside the target folder: an entry whose name is absolute, has a ".."
// segment or a backslash, or that is a symbolic link stops it with an ArchiveError, and no folder
// or file on the way is followed if it is a symbolic link. Entries before the refused one stay
// written; archives list folder entries before the files in them, and a file whose folder is
// missing fails.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace AppFramework {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SharpZipAdapter {
 public:
  using Bytes = std::vector<uint8_t>;

  SharpZipAdapter() = default;

  // Writes (or overwrites) zipFilePath with one deflated entry (level 6) named with the file's
  // name alone, dated now.
  static void CompressFile(const std::string& filePath, const std::string& zipFilePath);
  // The archive goes beside the file as "<name without extension>.zip"; returns its path.
  static std::string CompressFile(const std::string& filePath, bool deleteFile);

  // Extracts every entry into folderPath (created when missing). The archive is closed and
  // `complete` (when given) called before this returns true or throws.
  static bool UncompressFile(const std::string& zipFilePath, const std::string& folderPath,
                             const std::function<void()>& complete);
  // Into the archive's own folder.
  static bool UncompressFile(const std::string& zipFilePath);

  // A zlib stream (header, deflate at level 9, Adler-32 trailer).
  static Bytes CompressBytes(const Bytes& input);
  // Throws when the stream is damaged or ends early (an empty input included).
  static Bytes UncompressBytes(const Bytes& input);

  // UTF-8 text as one bzip2 stream (900 000-byte blocks), in standard Base64 with padding.
  std::string BZipCompress(const std::string& param) const;
  std::string BZipDecompress(const std::string& param) const;

  // Base64 with the standard alphabet and padding; Decode throws on anything else.
  static std::string Base64Encode(const std::string& bytes);
  static std::string Base64Decode(const std::string& text);
};

}  // namespace AppFramework
