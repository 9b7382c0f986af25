/*
 * Builds the text form of a frame's data; a binary frame of n bytes, n above zero, gives 3n - 1
 * characters.
 */
#include "services/SocketEvent.h"

namespace AppFramework {

std::string SocketMessageData(const std::string& data, bool binary) {
  if (!binary) return data;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 3);
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += '-';
    auto b = static_cast<unsigned char>(data[i]);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace AppFramework
