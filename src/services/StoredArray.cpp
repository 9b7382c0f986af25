/*
 * Converts between stored text and typed values. The three readers share one path: ReadAll splits
 * the text and gives each part to a parser, which either returns a value or ends in Bad. A caller
 * therefore gets a complete vector or a ConversionError, not a partial result. The formatters
 * handle single values, which Join puts together.
 */
#include "services/StoredArray.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/Text.h"
#include "platform/engine/bundle/BundleFormat.h"

namespace AppFramework::StoredArray {

namespace {
// Quotes at most 64 bytes of the part, which keeps the message short when the stored text is long.
// It does not return, so the parsers can end with it.
[[noreturn]] void Bad(std::string_view part, const char* kind) {
  std::string shown(part.substr(0, 64));
  throw ConversionError("stored part \"" + shown + "\" is not " + kind);
}

template <class T, class F>
std::vector<T> ReadAll(std::string_view text, F convert) {
  std::vector<T> out;
  // Empty text still gives one empty part, which ParseBool and ParseFloat refuse, so it raises an
  // error instead of giving an empty vector.
  for (const auto& part : Split(text, kSeparator)) out.push_back(convert(part));
  return out;
}
}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  for (auto part : engine::Split(text, separator)) out.emplace_back(part);
  return out;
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
  const auto s = engine::ToLowerAscii(std::string(engine::TrimView(part)));
  if (s == "true") return true;
  if (s == "false") return false;
  Bad(part, "a boolean");
}

int ParseInt(std::string_view part) {
  if (auto v = engine::ParseInt<int>(engine::TrimView(part))) return *v;
  Bad(part, "a 32-bit integer");
}

float ParseFloat(std::string_view part) {
  auto s = engine::TrimView(part);
  if (s == "Infinity") return std::numeric_limits<float>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
  // std::from_chars takes a leading minus but no plus, so "+1.5" is read as "1.5".
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  // Parsing stops at the first unusable character, so "1.5x" is caught by comparing end with the
  // end of the text. from_chars also reads spellings such as "inf" and "nan"; the last two tests
  // refuse them.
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
  // to_chars writes no terminating zero, so the string is built from the two pointers.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 64 characters always hold a float
  return std::string(buf, end);
}

std::vector<bool> ReadBools(std::string_view text) { return ReadAll<bool>(text, ParseBool); }
std::vector<int> ReadInts(std::string_view text) { return ReadAll<int>(text, ParseInt); }
std::vector<float> ReadFloats(std::string_view text) { return ReadAll<float>(text, ParseFloat); }

}  // namespace AppFramework::StoredArray
