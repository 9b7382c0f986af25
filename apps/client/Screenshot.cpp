#include "Screenshot.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameBuffer.h"

namespace client {

std::optional<ScreenshotSpec> ParseScreenshot(const std::string& text) {
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
  const std::string number = text.substr(at + 1);
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(number.c_str(), &end);
  if (errno || end != number.c_str() + number.size() || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return ScreenshotSpec{text.substr(0, at), seconds};
}

std::string Screenshots::Write(const ScreenshotSpec& s) {
  const std::string png = engine::Engine::Current().frameBuffer().EncodePng();
  std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
  if (png.empty() || !out.write(png.data(), static_cast<std::streamsize>(png.size())) || !out.flush())
    return "client: cannot write the screenshot " + s.file;
  return "client: screenshot " + s.file;
}

}  // namespace client
