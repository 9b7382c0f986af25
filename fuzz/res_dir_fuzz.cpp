// The resource-folder string: input is the client's resource version, a NUL, then the folder
// string. No crash; the folder found never holds the item separators.
#include <cstdlib>

#include "FuzzSupport.h"
#include "update/pipeline/FileList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto [version, folders] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  std::string dir = AppFramework::pipeline::ResolveResDir(folders, std::string(version));
  if (dir.find('#') != std::string::npos || dir.find(':') != std::string::npos) std::abort();
  return 0;
}
