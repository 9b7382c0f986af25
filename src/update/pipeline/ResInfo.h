// The records of a file list: one file's name, MD5 and size, and a name-to-record map that keeps
// the order in which the names were added.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace AppFramework {

// One file of a file list.
struct ResInfo {
  std::string ResName;
  std::string ResMD5;
  int64_t ResSize = 0;
};

// Name to record, enumerated in the order the names were added.
class ResInfoDic {
 public:
  bool ContainsKey(const std::string& name) const { return index_.count(name) != 0; }
  ResInfo* Find(const std::string& name);
  const ResInfo* Find(const std::string& name) const;
  // Adds a new name at the end, or replaces the record of a known name in its place.
  void Set(ResInfo info);
  void Clear();
  size_t Count() const { return items_.size(); }
  std::vector<ResInfo>::const_iterator begin() const { return items_.begin(); }
  std::vector<ResInfo>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<ResInfo> items_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace AppFramework
