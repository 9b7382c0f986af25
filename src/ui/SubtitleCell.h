// The subtitle cell of a cut-scene: entries separated by '#'; each entry is its text, optionally
// followed by '$' and its display time in decimal seconds ("one$2.5#two$3"). The cell comes from the
// game's downloadable language table, so nothing here trusts its shape.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AppFramework::SubtitleCell {

// Every piece between '#' characters, empty pieces kept ("" is one empty entry).
std::vector<std::string> Split(std::string_view cell);
// The part of an entry before its first '$' (all of it when there is none).
std::string_view TextOf(std::string_view entry);
// The part after the first '$', or nothing when the entry has no '$'.
std::optional<std::string_view> WrittenTime(std::string_view entry);
// A decimal number of seconds in the invariant form (surrounding spaces allowed, '.' as the decimal
// mark, an exponent allowed); nothing for any other text and for infinities and NaN.
std::optional<double> ParseSeconds(std::string_view text);

}  // namespace AppFramework::SubtitleCell
