// The text forms of arrays kept in the settings store: elements joined by a separator, nothing
// escaped and no count kept. The stored text may have been changed by another writer, so reading
// checks every part and reports the first that does not convert.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AppFramework::StoredArray {

// The stored text is not an array of the kind asked for.
struct ConversionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr char kSeparator = '|';

// Every part between separators, empty parts kept ("" is one empty part).
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, char separator);

// "True" / "False" in any letter case (surrounding spaces allowed).
bool ParseBool(std::string_view part);
// A decimal 32-bit integer with an optional sign (surrounding spaces allowed).
int ParseInt(std::string_view part);
// A decimal 32-bit float in the invariant form ('.' decimal mark, exponent allowed); its infinities
// and NaN as FormatFloat writes them.
float ParseFloat(std::string_view part);

std::string FormatBool(bool v);
std::string FormatInt(int v);
// The shortest text that ParseFloat turns back into the same value.
std::string FormatFloat(float v);

// Split and convert; throw ConversionError naming the first bad part.
std::vector<bool> ReadBools(std::string_view text);
std::vector<int> ReadInts(std::string_view text);
std::vector<float> ReadFloats(std::string_view text);

}  // namespace AppFramework::StoredArray
