// Shared by the fuzz targets: a scratch folder per process and a quiet engine log (refusals are
// logged as errors, which is expected here and would only slow the run down).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace fuzz {

inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/client-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    engine::Log::SetEnabled(false);
    return std::string(made) + "/";
  }();
  return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first NUL byte: the part before it and the part after it (empty when
// there is none), for targets that read two texts.
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view in) {
  size_t at = in.find('\0');
  if (at == std::string_view::npos) return {in, {}};
  return {in.substr(0, at), in.substr(at + 1)};
}

}  // namespace fuzz
