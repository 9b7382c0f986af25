/*
 * Numbers objects from one atomic counter and destroys them through live handles.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}
Object::Object() : id_(g_nextId++) {}

void Destroy(const Ptr<Object>& obj) {
  if (obj) obj->Destroy();
}
}  // namespace engine
