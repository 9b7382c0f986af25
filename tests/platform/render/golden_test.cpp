// A small canvas drawn and compared pixel for pixel with a stored PNG. To renew the image after a
// deliberate change: CLIENT_UPDATE_GOLDEN=1 ./engine_render_tests --gtest_filter='Golden*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../ui/UiScene.h"
#include "platform/engine/bundle/BundleAssets.h"
#include "platform/engine/ui/CanvasRenderer.h"
#include "platform/engine/ui/Material.h"
#include "support/EngineFixture.h"

namespace {

// Draws two canvases into a 64x48 frame buffer and either stores the result as the golden PNG or
// compares it with the stored one. The scene mixes a stretched texture, group alpha, a filled
// image and canvas sorting, so a change in one of them shows up as differing bytes. On a mismatch
// the fresh image is kept in the test's temporary directory.
class Golden : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.screenWidth = 64;
    o.device.screenHeight = 48;
  }
};

TEST_F(Golden, SmallCanvasMatchesTheStoredImage) {
  using ui_test::Box;
  auto canvas = ui_test::MakeCanvas();
  Box(canvas, "bg", 0, 0, 64, 48)->GetComponent<engine::Image>()->color = {0.1f, 0.2f, 0.3f, 1};
  // A 4x4 checker texture stretched over 32x32 pixels.
  auto tex = engine::MakeTexture(4, 4, {255, 255, 255, 255});
  // Texels with an odd x + y turn red and the rest stay white. Each texel ends up 8x8 pixels
  // large, since 32 / 4 = 8.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2) engine::SetTexel(*tex, x, y, {200, 40, 40, 255});
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = tex;
  sprite->rect = {0, 0, 4, 4};
  Box(canvas, "checker", 4, 4, 32, 32)->GetComponent<engine::Image>()->sprite = engine::Ptr<engine::Sprite>(sprite);
  // Half-transparent green over the checker, inside a faded group.
  auto group = Box(canvas, "group", 0, 0, 64, 48, false);
  group->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
  // The colour itself is opaque; the transparency comes from the group's 0.5 alone.
  Box(group, "glass", 20, 12, 30, 20)->GetComponent<engine::Image>()->color = {0, 1, 0, 1};
  // A bar filled to 70 %.
  auto bar = Box(canvas, "bar", 8, 40, 48, 4)->GetComponent<engine::Image>();
  bar->type = engine::Image::Type::Filled;
  // 48 * 0.7 = 33.6, so the fill ends at x = 8 + 33.6 = 41.6, inside a pixel column.
  bar->set_fillAmount(0.7f);
  bar->color = {1, 0.8f, 0.2f, 1};
  // An upper canvas's box hides part of everything.
  auto top = ui_test::MakeCanvas("Top", 3);
  Box(top, "top", 44, 0, 20, 16)->GetComponent<engine::Image>()->color = {0.9f, 0.9f, 0.9f, 1};

  auto& fb = E().frameBuffer();
  engine::CanvasRenderer::Draw(fb);
  const std::string png = fb.EncodePng();
  const std::filesystem::path golden = std::filesystem::path(RENDER_GOLDEN_DIR) / "small_canvas.png";
  // The variable only has to exist; its value is not looked at. This run writes the file and
  // returns without comparing.
  if (std::getenv("CLIENT_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << png;
    GTEST_SUCCEED() << "wrote " << golden;
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::Texture2D want;
  std::string error;
  // Pixels are compared after decoding, because equal pictures may be compressed into different
  // PNG bytes.
  ASSERT_TRUE(engine::DecodePng(stored, want, error)) << error;
  ASSERT_EQ(want.width, 64);
  ASSERT_EQ(want.height, 48);
  // Equal sizes keep the index in the loop below within both buffers.
  ASSERT_EQ(want.pixels.size(), fb.pixels().size());
  int differing = 0;
  // Counts bytes, not pixels: one wrong pixel can add up to four.
  for (size_t i = 0; i < want.pixels.size(); ++i) differing += want.pixels[i] != fb.pixels()[i];
  if (differing) std::ofstream(tmp_.path() / "small_canvas.actual.png", std::ios::binary) << png;
  EXPECT_EQ(differing, 0) << "see " << (tmp_.path() / "small_canvas.actual.png");
}

}  // namespace
