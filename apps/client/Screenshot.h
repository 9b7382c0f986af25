// --screenshot FILE@SECONDS: writes the frame buffer as a PNG file once the engine's unscaled time
// reaches SECONDS. Several may be given; each is written once.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace client {

struct ScreenshotSpec {
  std::string file;
  double seconds = 0;
};

// "FILE@SECONDS" (the last '@' splits; SECONDS a number >= 0), or nothing.
std::optional<ScreenshotSpec> ParseScreenshot(const std::string& text);

class Screenshots {
 public:
  explicit Screenshots(std::vector<ScreenshotSpec> specs) : specs_(std::move(specs)) {}
  // Call after the frame is drawn; writes the shots that are due. Notes go to `note`.
  template <class Note>
  void Frame(double now, Note&& note) {
    for (auto& s : specs_) {
      if (s.seconds < 0 || now < s.seconds) continue;
      std::string line = Write(s);
      s.seconds = -1;
      note(line);
    }
  }

 private:
  static std::string Write(const ScreenshotSpec& s);
  std::vector<ScreenshotSpec> specs_;
};

}  // namespace client
