// The three "files.txt" reader rules (local, server, package) and the index writer: no crash, and
// what a reader accepts is what the rules promise (safe names, 32-digit MD5s, every name once).
#include <cstdlib>
#include <set>

#include "FuzzSupport.h"
#include "update/pipeline/FileList.h"

using namespace AppFramework::pipeline;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckList(const ParsedList& list) {
  std::set<std::string> names;
  std::vector<std::pair<std::string, std::string>> index;
  for (const auto& e : list.entries) {
    Check(IsSafeListName(e.name));
    Check(IsHexDigest(e.md5));
    Check(e.size >= 0);
    Check(names.insert(e.name).second);
    index.emplace_back(e.name, e.md5);
  }
  // The index the download writes must read back as the same records.
  auto again = ReadFileList(FormatIndex(index), ListKind::Local);
  Check(again.refused.empty() && again.entries.size() == index.size());
  for (size_t i = 0; i < index.size(); ++i)
    Check(again.entries[i].name == index[i].first && again.entries[i].md5 == index[i].second);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto text = fuzz::Bytes(data, size);
  CheckList(ReadFileList(text, ListKind::Local));
  CheckList(ReadFileList(text, ListKind::Server));
  std::string error;
  if (auto lines = ReadPackageList(text, error)) {
    for (const auto& line : *lines) {
      std::string name = line.substr(0, line.find('|'));
      Check(IsSafeListName(name));
    }
  } else {
    Check(!error.empty());
  }
  return 0;
}
