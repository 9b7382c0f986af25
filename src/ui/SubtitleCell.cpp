#include "ui/SubtitleCell.h"

#include <charconv>
#include <cmath>

namespace AppFramework::SubtitleCell {

std::vector<std::string> Split(std::string_view cell) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t hash = cell.find('#', start);
    out.emplace_back(cell.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
    if (hash == std::string_view::npos) return out;
    start = hash + 1;
  }
}

std::string_view TextOf(std::string_view entry) { return entry.substr(0, entry.find('$')); }

std::optional<std::string_view> WrittenTime(std::string_view entry) {
  const size_t dollar = entry.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  return entry.substr(dollar + 1);
}

std::optional<double> ParseSeconds(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace AppFramework::SubtitleCell
