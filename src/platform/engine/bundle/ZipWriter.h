// Deterministic zip archives: entries in the order added, fixed timestamps and attributes, so the
// same input always gives the same bytes.
#pragma once
#include <string>
#include <vector>

namespace engine {

class ZipWriter {
 public:
  // `compress` deflates the entry unless that would not make it smaller; false stores it as is.
  void Add(std::string name, std::string bytes, bool compress);
  bool empty() const { return entries_.empty(); }
  // The archive's bytes; false with `error` set when the archive cannot be built.
  bool Finish(std::string& out, std::string& error) const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    bool compress;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
