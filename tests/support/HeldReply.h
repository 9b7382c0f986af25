// Test servers mark a reply they hold back on purpose (to reach a client time-out, or to stop in
// the middle of a body) with this header, its value the number of body bytes sent before the
// hold. Once the client has those bytes, the engine's settling between frames lets simulated time
// pass over the request.
#pragma once
#include <string>

#include "platform/engine/net/WebRequest.h"

namespace testing_support {

inline constexpr const char* kHeldHeader = "X-Held";
inline std::string HeldAfter(size_t bytes) { return std::to_string(bytes); }
inline bool HeldReply(const engine::WebRequest& r) {
  std::string v = r.GetResponseHeader(kHeldHeader);
  if (v.empty()) return false;
  return r.downloadedBytes() >= std::stoull(v);
}

}  // namespace testing_support
