// The client's --screenshot: the frame buffer written as a PNG at an engine time, showing the
// loading panel's bar and status text; a malformed request stops the client with its reason.
#include "Road.h"
#include "platform/engine/Assets.h"
#include "platform/engine/bundle/BundleAssets.h"

namespace e2e {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Pixels of `img` inside rows [top, bottom) and columns [left, right) that pass `match`.
template <typename Match>
int Count(const engine::Texture2D& img, int left, int top, int right, int bottom, Match match) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
      n += match(Rgb{p[0], p[1], p[2]});
    }
  return n;
}

TEST_F(Road, AScreenshotShowsTheLoadingPanelsBarAndText) {
  StartServer();
  const auto shot = tmp_.path() / "panel.png";
  auto client = Launch("shot", {"--screenshot", shot.string() + "@5"});
  ASSERT_EQ(client->Wait(kLaunchSeconds), 0) << client->Describe();
  EXPECT_NE(client->Err().find("client: screenshot " + shot.string()), std::string::npos) << client->Describe();

  engine::Texture2D img;
  std::string error;
  ASSERT_TRUE(engine::DecodePng(testing_support::ReadFile(shot), img, error)) << error;
  ASSERT_EQ(img.width, 1920);
  ASSERT_EQ(img.height, 1080);
  // The panel's background fills the screen; the bar (its grey track or yellow fill) lies 78 to
  // 102 pixels above the bottom edge, 1400 wide; the status text is white, 126 to 174 up.
  auto background = [](Rgb c) { return c.r == 13 && c.g == 18 && c.b == 26; };
  auto track = [](Rgb c) { return c.r == 51 && c.g == 51 && c.b == 51; };
  auto fill = [](Rgb c) { return c.r == 242 && c.g == 191 && c.b == 51; };
  auto white = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  EXPECT_GT(Count(img, 0, 0, 1920, 800, background), 1920 * 800 * 9 / 10);
  const int bar = Count(img, 260, 980, 1660, 1000, [&](Rgb c) { return track(c) || fill(c); });
  EXPECT_EQ(bar, 1400 * 20);
  EXPECT_GT(Count(img, 360, 906, 1560, 954, white), 50);
  EXPECT_EQ(Count(img, 0, 0, 1920, 800, white), 0);  // nothing else is drawn above the panel's lines
}

TEST_F(Road, AMalformedScreenshotRequestStopsTheClient) {
  for (const char* spec : {"panel.png", "panel.png@", "@5", "panel.png@-1", "panel.png@5s"}) {
    SCOPED_TRACE(spec);
    auto client = Launch("bad", {"--screenshot", spec});
    ASSERT_EQ(client->Wait(kLaunchSeconds), 2) << client->Describe();
    EXPECT_NE(client->Err().find("--screenshot needs FILE@SECONDS"), std::string::npos) << client->Describe();
  }
}

}  // namespace
}  // namespace e2e
