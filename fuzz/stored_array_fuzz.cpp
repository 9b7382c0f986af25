// Arrays read back from the settings store: no crash, a damaged text is a conversion error, and an
// array that reads is written back to a text that reads as the same array.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "services/StoredArray.h"

namespace SA = AppFramework::StoredArray;

namespace {
template <class T, class Read, class Format>
void RoundTrip(const std::string& text, Read read, Format format) {
  std::vector<T> values;
  try {
    values = read(text);
  } catch (const SA::ConversionError&) {
    return;
  }
  std::vector<std::string> parts;
  for (const auto& v : values) parts.push_back(format(v));
  const auto again = read(SA::Join(parts, SA::kSeparator));
  if (again.size() != values.size()) std::abort();
  for (size_t i = 0; i < values.size(); ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(values[i]) ? !std::isnan(again[i]) : again[i] != values[i]) std::abort();
    } else if (again[i] != values[i]) {
      std::abort();
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  RoundTrip<bool>(text, SA::ReadBools, SA::FormatBool);
  RoundTrip<int>(text, SA::ReadInts, SA::FormatInt);
  RoundTrip<float>(text, SA::ReadFloats, SA::FormatFloat);
  if (SA::Join(SA::Split(text, SA::kSeparator), SA::kSeparator) != text) std::abort();
  return 0;
}
