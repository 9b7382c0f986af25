/*
 * Keeps one byte budget for the whole process behind a mutex; an empty budget means no limit.
 */
#include "platform/engine/DiskSpace.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace engine::disk {
namespace {

struct Budget {
  std::mutex m;
  std::optional<uint64_t> left;
};

Budget& Current() {
  // The initializer runs once, on first use, so later changes to the environment variable have no
  // effect.
  static Budget* budget = [] {
    auto* b = new Budget;  // lives as long as the process
    if (const char* after = std::getenv("CLIENT_DISK_FULL_AFTER"); after && *after)
      b->left = std::strtoull(after, nullptr, 10);
    return b;
  }();
  return *budget;
}

}  // namespace

size_t Allow(size_t wanted) {
  Budget& b = Current();
  std::lock_guard<std::mutex> lock(b.m);
  if (!b.left) return wanted;
  // With 100 bytes left and 300 wanted, 100 are allowed and the budget falls to 0.
  size_t allowed = static_cast<size_t>(std::min<uint64_t>(*b.left, wanted));
  *b.left -= allowed;
  return allowed;
}

void SetLimit(std::optional<uint64_t> bytes) {
  Budget& b = Current();
  std::lock_guard<std::mutex> lock(b.m);
  b.left = bytes;
}

}  // namespace engine::disk
