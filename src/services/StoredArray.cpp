#include "services/StoredArray.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace AppFramework::StoredArray {

namespace {
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

[[noreturn]] void Bad(std::string_view part, const char* kind) {
  std::string shown(part.substr(0, 64));
  throw ConversionError("stored part \"" + shown + "\" is not " + kind);
}

template <class T, class F>
std::vector<T> ReadAll(std::string_view text, F convert) {
  std::vector<T> out;
  for (const auto& part : Split(text, kSeparator)) out.push_back(convert(part));
  return out;
}
}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

bool ParseBool(std::string_view part) {
  const auto s = Trim(part);
  if (EqualsNoCase(s, "true")) return true;
  if (EqualsNoCase(s, "false")) return false;
  Bad(part, "a boolean");
}

int ParseInt(std::string_view part) {
  auto s = Trim(part);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Bad(part, "a 32-bit integer");
  return v;
}

float ParseFloat(std::string_view part) {
  auto s = Trim(part);
  if (s == "Infinity") return std::numeric_limits<float>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Out of range is an error too: the text does not name a float.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || std::isinf(v) || std::isnan(v))
    Bad(part, "a 32-bit float");
  return v;
}

std::string FormatBool(bool v) { return v ? "True" : "False"; }
std::string FormatInt(int v) { return std::to_string(v); }

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 64 characters always hold a float
  return std::string(buf, end);
}

std::vector<bool> ReadBools(std::string_view text) { return ReadAll<bool>(text, ParseBool); }
std::vector<int> ReadInts(std::string_view text) { return ReadAll<int>(text, ParseInt); }
std::vector<float> ReadFloats(std::string_view text) { return ReadAll<float>(text, ParseFloat); }

}  // namespace AppFramework::StoredArray
