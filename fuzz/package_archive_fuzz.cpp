// The package archive reader behind "jar:file://": the input is written as the installed package
// and every entry is read through a local address, as the extraction reads it. The input is also
// tried as an address itself.
#include <zip.h>

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/engine/net/LocalSource.h"

namespace {
void ReadAll(const std::string& url) {
  engine::net::ArchiveCache archives;
  auto opened = engine::net::OpenLocalSource(url, archives);
  if (!opened.source) return;
  char buf[4096];
  uint64_t total = 0;
  for (;;) {
    long n = opened.source->Read(buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<uint64_t>(n);
    if (total > opened.source->size()) std::abort();  // more bytes than the entry declared
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = fuzz::Bytes(data, size);
  {
    engine::net::LocalAddress address;
    std::string error;
    engine::net::ParseLocalAddress(std::string(bytes), address, error);
  }
  const std::string package = fuzz::ScratchDir() + "package.apk";
  fuzz::WriteFile(package, bytes);
  int err = 0;
  zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &err);
  if (!z) {
    ReadAll("jar:file://" + package + "!/assets/files.txt");
    return 0;
  }
  zip_int64_t n = zip_get_num_entries(z, 0);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < n && i < 16; ++i)
    if (const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
  zip_close(z);
  for (const auto& name : names) ReadAll("jar:file://" + package + "!/" + name);
  return 0;
}
