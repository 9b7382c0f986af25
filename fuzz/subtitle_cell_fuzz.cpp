// Subtitle cells of the language table: no crash, every entry's text and time come from within it,
// and a time that reads back is a finite number.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "ui/SubtitleCell.h"

namespace SC = AppFramework::SubtitleCell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string cell(fuzz::Bytes(data, size));
  size_t total = 0;
  const auto entries = SC::Split(cell);
  for (const auto& entry : entries) {
    total += entry.size();
    if (entry.find('#') != std::string::npos) std::abort();
    const auto text = SC::TextOf(entry);
    if (text.size() > entry.size() || text.find('$') != std::string_view::npos) std::abort();
    if (auto written = SC::WrittenTime(entry)) {
      if (text.size() + 1 + written->size() != entry.size()) std::abort();
      if (auto s = SC::ParseSeconds(*written); s && !std::isfinite(*s)) std::abort();
    }
  }
  if (total + entries.size() - 1 != cell.size()) std::abort();
  return 0;
}
