// Small text helpers shared by every layer: one idea of blank, splitting on one character, and
// whole-text decimal integers.
#pragma once
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Blank: space, tab, line feed, carriage return, vertical tab, form feed.
bool IsBlank(char c);
// Blanks removed at both ends.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// Every piece between separators, empty ones included: "a||b" gives three, "" gives one empty piece.
std::vector<std::string_view> Split(std::string_view s, char sep);

enum class IntError { None, Format, Range };

// The whole text as a decimal integer: one optional sign ("+" or "-") and digits, nothing else (no
// blanks; trim first where they are allowed). On failure `error` says whether the text was not a
// number or the number does not fit.
template <class I>
std::optional<I> ParseInt(std::string_view text, IntError* error = nullptr) {
  auto fail = [&](IntError e) -> std::optional<I> {
    if (error) *error = e;
    return std::nullopt;
  };
  if (error) *error = IntError::None;
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return fail(IntError::Format);
  }
  if (s.empty()) return fail(IntError::Format);
  I value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) return fail(IntError::Range);
  if (ec != std::errc() || end != s.data() + s.size()) return fail(IntError::Format);
  return value;
}

}  // namespace engine
