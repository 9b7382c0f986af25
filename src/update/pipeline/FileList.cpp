#include "update/pipeline/FileList.h"

#include <map>
#include <set>

#include "platform/engine/Text.h"
#include "update/pipeline/AtomicFile.h"

namespace AppFramework::pipeline {
namespace {

using engine::Split;
using engine::Trim;

template <class Int>
std::optional<Int> ParseDecimal(std::string_view text) {
  return engine::ParseInt<Int>(engine::TrimView(text));
}

}  // namespace

bool IsHexDigest(std::string_view md5) {
  if (md5.size() != 32) return false;
  for (char c : md5) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool SameDigest(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'F') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'F') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsSafeListName(std::string_view name, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("empty name");
  if (name.find('\0') != std::string_view::npos) return refuse("NUL in name");
  if (name.find('\\') != std::string_view::npos) return refuse("backslash in name");
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return refuse("control character in name");
  if (name.front() == '/') return refuse("absolute name");
  if (name.size() >= 2 && name[1] == ':') return refuse("drive in name");
  bool first = true;
  for (std::string_view seg : Split(name, '/')) {
    if (first && seg == kTempFolderName) return refuse("the update's temporary folder");
    first = false;
    if (seg.empty()) return refuse("empty path segment");
    if (seg == "." || seg == "..") return refuse("dot segment in name");
    if (seg.size() > 255) return refuse("path segment longer than 255 bytes");
  }
  return true;
}

ParsedList ReadFileList(std::string_view text, ListKind kind) {
  struct Seen {
    std::string md5;
    int64_t size;
    bool hasSize;
  };
  std::map<std::string, Seen> seen;
  std::set<std::string> conflicting;
  ParsedList out;
  size_t lineNumber = 0;
  for (std::string_view raw : Split(text, '\n')) {
    ++lineNumber;
    if (raw.empty()) continue;
    if (kind == ListKind::Local && Trim(raw).empty()) continue;
    auto record = [&](std::vector<RefusedLine>& to, std::string reason) {
      to.push_back({lineNumber, std::string(raw.substr(0, 200)), std::move(reason)});
    };
    auto fields = Split(raw, '|');
    if (fields.size() < 2) {
      record(out.invalid, "missing MD5 field");
      continue;
    }
    ListEntry e;
    e.name = Trim(fields[0]);
    e.md5 = Trim(fields[1]);
    if (!IsHexDigest(e.md5)) {
      record(out.invalid, "MD5 is not 32 hexadecimal digits");
      continue;
    }
    if (fields.size() >= 3) {
      auto size = ParseDecimal<int64_t>(fields[2]);
      if (!size || *size < 0) {
        record(out.invalid, "size is not a byte count");
        continue;
      }
      e.size = *size;
      e.hasSize = true;
    }
    std::string why;
    if (!IsSafeListName(e.name, &why)) {
      record(out.refused, why);
      continue;
    }
    auto [at, first] = seen.try_emplace(e.name, Seen{e.md5, e.size, e.hasSize});
    if (!first) {
      const Seen& s = at->second;
      if (!SameDigest(s.md5, e.md5) || s.hasSize != e.hasSize || s.size != e.size)
      {
        record(out.invalid, "name listed twice with different records");
        conflicting.insert(e.name);
      }
      continue;  // a word-for-word repeat counts once
    }
    out.entries.push_back(std::move(e));
  }
  if (!conflicting.empty()) {
    // A name whose records disagree has no right record: none of them is used.
    std::erase_if(out.entries, [&](const ListEntry& e) { return conflicting.count(e.name) > 0; });
  }
  return out;
}

std::optional<std::vector<std::string>> ReadPackageList(std::string_view text, std::string& error) {
  std::vector<std::string> lines;
  std::set<std::string> names;
  size_t start = 0, lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    if (line.empty()) continue;
    auto fields = Split(line, '|');
    auto fail = [&](const std::string& reason) {
      error = "files.txt line " + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    };
    if (fields.size() < 3) return fail("needs name, MD5 and size");
    if (!IsHexDigest(fields[1])) return fail("MD5 is not 32 hexadecimal digits");
    auto size = ParseDecimal<int32_t>(fields[2]);
    if (!size || *size < 0) return fail("size is not a decimal number");
    std::string why;
    if (!IsSafeListName(fields[0], &why)) return fail(why);
    // Two copies of one name would share one temporary file and race to one target.
    if (!names.insert(std::string(fields[0])).second) return fail("name listed more than once");
    lines.emplace_back(line);
  }
  return lines;
}

void AppendIndexRecord(std::string& out, std::string_view name, std::string_view md5) {
  // Every record holds at least its "|", so an empty text is one without records.
  if (!out.empty()) out += '\n';
  out += name;
  out += '|';
  out += md5;
}

std::string FormatIndex(const std::vector<std::pair<std::string, std::string>>& nameAndMd5) {
  std::string out;
  for (const auto& [name, md5] : nameAndMd5) AppendIndexRecord(out, name, md5);
  return out;
}

std::optional<int32_t> ParseStamp(std::string_view text) {
  std::string_view digits = engine::TrimView(text);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return engine::ParseInt<int32_t>(digits);
}

std::string FormatStamp(int32_t stamp) { return std::to_string(stamp); }

std::string ResolveResDir(std::string_view folderString, const std::string& resVersion) {
  std::string key = "v" + resVersion;
  for (std::string_view item : Split(folderString, '#')) {
    size_t colon = item.find(':');
    if (item.empty() || colon == std::string_view::npos) continue;
    if (item.substr(0, colon) != key) continue;
    std::string_view rest = item.substr(colon + 1);
    return std::string(rest.substr(0, rest.find(':')));
  }
  return "r0";
}

}  // namespace AppFramework::pipeline
