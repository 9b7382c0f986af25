// The pack tool's content reader: the input is "content.json", a NUL, then a bundle's
// "deps.json", written into a small content folder. The reader either returns a checked content
// description or refuses with pack::Error; nothing else escapes it.
#include <filesystem>

#include "FuzzSupport.h"
#include "Content.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = [] {
    fs::path r = fuzz::ScratchDir() + "content";
    fs::create_directories(r / "bundles" / "ui");
    fs::create_directories(r / "lua");
    fuzz::WriteFile((r / "bundles" / "ui" / "panel.txt").string(), "text");
    fuzz::WriteFile((r / "lua" / "main.lua").string(), "return 1");
    return r;
  }();
  auto [content, deps] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  fuzz::WriteFile((root / "content.json").string(), content);
  fuzz::WriteFile((root / "bundles" / "ui" / "deps.json").string(), deps);
  try {
    pack::ReadContent(root);
  } catch (const pack::Error&) {
  }
  return 0;
}
