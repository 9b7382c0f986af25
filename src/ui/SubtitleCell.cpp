/*
 * Cuts a subtitle cell into entries and an entry into text and time. The two cuts of an entry
 * return views into the caller's string, which must outlive them.
 */
#include "ui/SubtitleCell.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Text.h"

namespace AppFramework::SubtitleCell {

std::vector<std::string> Split(std::string_view cell) {
  std::vector<std::string> out;
  for (auto entry : engine::Split(cell, '#')) out.emplace_back(entry);
  return out;
}

std::string_view TextOf(std::string_view entry) { return entry.substr(0, entry.find('$')); }

std::optional<std::string_view> WrittenTime(std::string_view entry) {
  const size_t dollar = entry.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  return entry.substr(dollar + 1);
}

std::optional<double> ParseSeconds(std::string_view text) {
  text = engine::TrimView(text);
  // from_chars accepts no leading '+', so one is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Comparing `end` rejects trailing text: "2.5s" stops at the 's' and gives nothing.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace AppFramework::SubtitleCell
