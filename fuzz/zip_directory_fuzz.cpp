// The bundle file reader's zip directory: opening any bytes, looking entries up and reading every
// entry (bounded) never crashes or reads out of bounds.
#include "FuzzSupport.h"
#include "platform/engine/bundle/ZipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto zip = engine::ZipReader::FromMemory(std::string(fuzz::Bytes(data, size)), error);
  if (!zip) return 0;
  for (const char* name : {"bundle.json", "assets/a.txt", "files.txt"}) zip->Find(name);
  for (int i = 0; i < 64; ++i) {
    std::string out;
    if (!zip->Read(i, 1 << 20, out, error) && error.empty()) std::abort();
  }
  return 0;
}
