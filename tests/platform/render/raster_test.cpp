// The rasterizer against hand-computed pixels, and the canvas renderer's order and rebuilds.
#include <gtest/gtest.h>

#include "../ui/UiScene.h"
#include "platform/engine/FrameBuffer.h"
#include "platform/engine/ui/CanvasRenderer.h"
#include "platform/engine/ui/Material.h"
#include "platform/engine/ui/Rasterizer.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color32;
using engine::FrameBuffer;
using engine::Rasterizer::ScreenVertex;

// The pixel at (x, y) counted from the bottom left, as the UI places things.
Color32 At(const FrameBuffer& fb, int x, int y) {
  const size_t i = (static_cast<size_t>(fb.height() - 1 - y) * fb.width() + x) * 4;
  return {fb.pixels()[i], fb.pixels()[i + 1], fb.pixels()[i + 2], fb.pixels()[i + 3]};
}

void Quad(FrameBuffer& fb, float x0, float y0, float x1, float y1, Color32 c, const engine::Texture2D* t = nullptr) {
  std::vector<ScreenVertex> v{{x0, y0, c, {0, 0}}, {x0, y1, c, {0, 1}}, {x1, y1, c, {1, 1}}, {x1, y0, c, {1, 0}}};
  engine::Rasterizer::DrawMesh(fb, v, {0, 1, 2, 2, 3, 0}, t);
}

TEST(Rasterizer, SolidQuadCoversExactlyItsPixels) {
  FrameBuffer fb(8, 6);
  Quad(fb, 2, 1, 5, 4, {255, 0, 0, 255});
  int covered = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
      EXPECT_EQ(At(fb, x, y), (inside ? Color32{255, 0, 0, 255} : Color32{0, 0, 0, 255})) << x << "," << y;
      covered += inside;
    }
  EXPECT_EQ(covered, 9);  // the shared diagonal is drawn once: no pixel is blended twice
  FrameBuffer half(4, 4);
  Quad(half, 0, 0, 4, 4, {255, 255, 255, 128});
  EXPECT_EQ(At(half, 1, 2), (Color32{128, 128, 128, 255}));
}

TEST(Rasterizer, TexturedQuadSamplesTheNearestTexel) {
  // 2x2: bottom row red, green; top row blue, white.
  auto tex = engine::MakeTexture(2, 2, {0, 0, 0, 255});
  engine::SetTexel(*tex, 0, 0, {255, 0, 0, 255});
  engine::SetTexel(*tex, 1, 0, {0, 255, 0, 255});
  engine::SetTexel(*tex, 0, 1, {0, 0, 255, 255});
  engine::SetTexel(*tex, 1, 1, {255, 255, 255, 255});
  FrameBuffer fb(4, 4);
  Quad(fb, 0, 0, 4, 4, {255, 255, 255, 255}, tex.get());
  const struct { int x, y; Color32 want; } cases[] = {
      {0, 0, {255, 0, 0, 255}}, {1, 1, {255, 0, 0, 255}}, {3, 0, {0, 255, 0, 255}},
      {0, 3, {0, 0, 255, 255}}, {2, 2, {255, 255, 255, 255}}, {3, 3, {255, 255, 255, 255}},
  };
  for (auto& c : cases) EXPECT_EQ(At(fb, c.x, c.y), c.want) << c.x << "," << c.y;
  // The vertex colour tints the texel.
  FrameBuffer tinted(4, 4);
  Quad(tinted, 0, 0, 4, 4, {255, 0, 255, 255}, tex.get());
  EXPECT_EQ(At(tinted, 3, 3), (Color32{255, 0, 255, 255}));
  EXPECT_EQ(At(tinted, 3, 0), (Color32{0, 0, 0, 255}));
}

TEST(Rasterizer, VertexColoursInterpolateAndDegenerateOrHugeTrianglesAreSafe) {
  FrameBuffer fb(10, 1);
  std::vector<ScreenVertex> v{{0, 0, {0, 0, 0, 255}, {}}, {0, 1, {0, 0, 0, 255}, {}},
                              {10, 1, {200, 0, 0, 255}, {}}, {10, 0, {200, 0, 0, 255}, {}}};
  engine::Rasterizer::DrawMesh(fb, v, {0, 1, 2, 2, 3, 0, 0, 1, 9}, nullptr);  // 9: skipped
  EXPECT_EQ(At(fb, 0, 0).r, 10);  // centre 0.5 of 10
  EXPECT_EQ(At(fb, 9, 0).r, 190);  // centre 9.5
  FrameBuffer big(4, 4);
  engine::Rasterizer::DrawTriangle(big, {0, 0, {9, 9, 9, 255}, {}}, {2, 2, {9, 9, 9, 255}, {}},
                                   {4, 4, {9, 9, 9, 255}, {}}, nullptr);
  engine::Rasterizer::DrawTriangle(big, {-1e9f, -1e9f, {}, {}}, {1e9f, -1e9f, {}, {}}, {0, 1e9f, {}, {}}, nullptr);
  EXPECT_EQ(At(big, 1, 1), (Color32{255, 255, 255, 255}));
}

class CanvasDraw : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.screenWidth = 40;
    o.device.screenHeight = 30;
  }
};

TEST_F(CanvasDraw, SortingOrderThenDrawOrderDecideWhatEndsOnTop) {
  using ui_test::Box;
  auto front = ui_test::MakeCanvas("Front", 5);
  auto back = ui_test::MakeCanvas("Back", 0);
  Box(front, "blue", 10, 0, 10, 10)->GetComponent<engine::Image>()->color = {0, 0, 1, 1};
  Box(back, "red", 0, 0, 15, 10)->GetComponent<engine::Image>()->color = {1, 0, 0, 1};
  Box(back, "green", 5, 5, 10, 10)->GetComponent<engine::Image>()->color = {0, 1, 0, 1};
  auto& fb = E().frameBuffer();
  auto stats = engine::CanvasRenderer::Draw(fb);
  EXPECT_EQ(stats.graphics, 3);
  EXPECT_EQ(stats.rebuilt, 3);
  EXPECT_EQ(At(fb, 2, 2), (Color32{255, 0, 0, 255}));    // red alone
  EXPECT_EQ(At(fb, 7, 7), (Color32{0, 255, 0, 255}));    // green drawn after red
  EXPECT_EQ(At(fb, 12, 7), (Color32{0, 0, 255, 255}));   // the higher canvas over both
  EXPECT_EQ(At(fb, 30, 20), (Color32{0, 0, 0, 255}));

  // Nothing changed: nothing is rebuilt. A new colour, a resized rect or a dirty mark rebuild one;
  // a moved rect draws elsewhere from the same mesh.
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 0);
  back->FindChild("red")->GetComponent<engine::Image>()->color = {1, 1, 0, 1};
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 1);
  EXPECT_EQ(At(fb, 2, 2), (Color32{255, 255, 0, 255}));
  auto green = back->FindChild("green")->GetComponent<engine::RectTransform>();
  green->anchoredPosition = {25, 5};
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 0);
  EXPECT_EQ(At(fb, 7, 7), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(At(fb, 27, 7), (Color32{0, 255, 0, 255}));
  green->sizeDelta = {12, 10};
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 1);
  EXPECT_EQ(At(fb, 36, 7), (Color32{0, 255, 0, 255}));
  front->FindChild("blue")->GetComponent<engine::Image>()->SetVerticesDirty();
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 1);

  // Inactive objects and disabled graphics are not drawn; canvas groups fade their children.
  front->SetActive(false);
  auto group = back->AddComponent<engine::CanvasGroup>();
  group->set_alpha(0.5f);
  engine::CanvasRenderer::Draw(fb);
  EXPECT_EQ(At(fb, 12, 7), (Color32{128, 128, 0, 255}));
}

TEST_F(CanvasDraw, FilledImageAndSliderFillFollowTheirValues) {
  auto canvas = ui_test::MakeCanvas();
  auto bar = ui_test::Box(canvas, "bar", 0, 0, 20, 4, false);
  auto slider = bar->AddComponent<engine::Slider>();
  auto fill = ui_test::Box(bar, "Fill", 0, 0, 0, 0);
  auto rt = fill->GetComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  slider->fillRect = rt;
  slider->set_value(0.25f);
  auto& fb = E().frameBuffer();
  engine::CanvasRenderer::Draw(fb);
  EXPECT_EQ(At(fb, 4, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(fb, 5, 1), (Color32{0, 0, 0, 255}));
  auto filled = ui_test::Box(canvas, "filled", 0, 10, 10, 2)->GetComponent<engine::Image>();
  filled->type = engine::Image::Type::Filled;
  filled->set_fillAmount(0.6f);
  engine::CanvasRenderer::Draw(fb);
  EXPECT_EQ(At(fb, 5, 10), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(fb, 6, 10), (Color32{0, 0, 0, 255}));
}

TEST_F(CanvasDraw, TheEngineDrawsEachFrameOnlyWhenAsked) {
  auto canvas = ui_test::MakeCanvas();
  ui_test::Box(canvas, "box", 0, 0, 40, 30);
  E().Step();
  EXPECT_EQ(At(E().frameBuffer(), 1, 1), (Color32{0, 0, 0, 255}));
  auto o = DefaultOptions();
  o.device.screenWidth = 40;
  o.device.screenHeight = 30;
  o.drawUi = true;
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(o);
  canvas = ui_test::MakeCanvas();
  ui_test::Box(canvas, "box", 0, 0, 40, 30);
  E().Step();
  EXPECT_EQ(At(E().frameBuffer(), 1, 1), (Color32{255, 255, 255, 255}));
}

}  // namespace
