/*
 * Keeps the records in a vector and each name's position in a hash map; positions stay right
 * because a known record is overwritten in place and no single record is ever removed.
 */
#include "update/pipeline/ResInfo.h"

namespace AppFramework {

ResInfo* ResInfoDic::Find(const std::string& name) {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &items_[it->second];
}

const ResInfo* ResInfoDic::Find(const std::string& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &items_[it->second];
}

void ResInfoDic::Set(ResInfo info) {
  if (auto* known = Find(info.ResName)) {
    *known = std::move(info);
    return;
  }
  // The size before the append is the new record's position.
  index_.emplace(info.ResName, items_.size());
  items_.push_back(std::move(info));
}

void ResInfoDic::Clear() {
  items_.clear();
  index_.clear();
}

}  // namespace AppFramework
