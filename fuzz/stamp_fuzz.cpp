// Version stamps: no crash, and a stamp that reads back is the number its own writer gives.
#include <cstdlib>

#include "FuzzSupport.h"
#include "update/pipeline/FileList.h"

using namespace AppFramework::pipeline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto stamp = ParseStamp(fuzz::Bytes(data, size));
  if (stamp) {
    auto again = ParseStamp(FormatStamp(*stamp));
    if (!again || *again != *stamp) std::abort();
  }
  return 0;
}
