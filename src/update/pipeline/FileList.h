// The update's text formats: "files.txt" (name|MD5[|size] per line), "versiontime.txt" (a decimal
// stamp) and "serverresourcedir.txt" (key:value items joined by "#"). Readers never trust a line:
// a name is used only when it is a safe relative path, and a line that cannot be checked is
// refused with a reason instead of being half read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AppFramework::pipeline {

struct ListEntry {
  std::string name;
  std::string md5;
  int64_t size = 0;
  bool hasSize = false;
};

struct RefusedLine {
  size_t lineNumber = 0;  // 1-based
  std::string line;
  std::string reason;
};

struct ParsedList {
  std::vector<ListEntry> entries;  // in list order, every name once
  std::vector<RefusedLine> refused;  // valid entries whose name is not a safe path
  std::vector<RefusedLine> invalid;  // lines that are not entries at all: the list is damaged
  bool damaged() const { return !invalid.empty(); }
};

enum class ListKind {
  Local,   // the writable or packaged list: lines blank after trimming are skipped
  Server,  // the server's list: only empty lines are skipped
};

// Splits at line feeds; trims name and MD5; reads the size when there are three or more fields.
// Invalid (the list is damaged; a server's list with such a line must not be used at all): fewer
// than two fields, an MD5 that is not 32 hexadecimal digits, a size that is not a non-negative
// decimal integer, and one name given with two different records (there is no telling which is
// right). A line repeated word for word (same name, MD5 and size) counts once. Refused (the rest
// of the list stays usable): a valid entry whose name is not a safe relative path.
ParsedList ReadFileList(std::string_view text, ListKind kind);

// The package's list as the extraction reads it: lines end at CR, LF or CR LF; each needs three
// fields, a 32-hexadecimal-digit MD5 and a non-negative decimal 32-bit size; every name must be
// safe and listed once. Empty lines are skipped. Returns the whole lines, or nothing with the
// reason in `error`.
std::optional<std::vector<std::string>> ReadPackageList(std::string_view text, std::string& error);

// The local index: name|MD5 per record, joined by line feeds, none after the last.
std::string FormatIndex(const std::vector<std::pair<std::string, std::string>>& nameAndMd5);
// Appends one record to an index text being built.
void AppendIndexRecord(std::string& out, std::string_view name, std::string_view md5);

// True for a name that may be joined to the writable folder: relative, plain segments (no "." or
// ".."), no backslash, no drive, no NUL or other control character (a name is also sent as a
// request header), each segment at most 255 bytes, and not inside the update's temporary folder. `why` gets the reason.
bool IsSafeListName(std::string_view name, std::string* why = nullptr);

// A 32-bit stamp: decimal digits with optional white space around them, no sign. Anything else,
// an empty or all-blank text included, is nothing (callers decide what a missing stamp means).
std::optional<int32_t> ParseStamp(std::string_view text);
std::string FormatStamp(int32_t stamp);

// The resource folder named for `resVersion` in a folder string such as "v11:r5#v12:r7":
// "v" + resVersion's value, or "r0" when absent. Empty items and items without ":" are skipped; the
// value is the text between the first and a second ":"; the first of repeated keys wins.
std::string ResolveResDir(std::string_view folderString, const std::string& resVersion);

// MD5 digests are compared without regard to the case of their hexadecimal digits.
bool SameDigest(std::string_view a, std::string_view b);
bool IsHexDigest(std::string_view md5);

}  // namespace AppFramework::pipeline
