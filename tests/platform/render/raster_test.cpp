// The rasterizer against hand-computed pixels, and the canvas renderer's order and rebuilds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
  // The buffer stores its top row first with four bytes per pixel, so y is flipped. In an 8x6
  // buffer (2, 1) lies in row 6 - 1 - 1 = 4 and starts at byte (4 * 8 + 2) * 4 = 136. The caller
  // must keep x and y inside the buffer.
  const size_t i = (static_cast<size_t>(fb.height() - 1 - y) * fb.width() + x) * 4;
  return {fb.pixels()[i], fb.pixels()[i + 1], fb.pixels()[i + 2], fb.pixels()[i + 3]};
}

// Lists the corners bottom left, top left, top right, bottom right and splits the quad along the
// diagonal from corner 0 to corner 2. Texture v grows upwards with y. The far edges are exclusive
// when they fall on whole pixels: x from 2 to 5 covers columns 2, 3 and 4. Without a texture the
// vertex colour is drawn as it is.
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
      // A new buffer is expected to be opaque black, so pixels outside the quad must still hold
      // that.
      EXPECT_EQ(At(fb, x, y), (inside ? Color32{255, 0, 0, 255} : Color32{0, 0, 0, 255})) << x << "," << y;
      covered += inside;
    }
  EXPECT_EQ(covered, 9);  // the shared diagonal is drawn once: no pixel is blended twice
  FrameBuffer half(4, 4);
  Quad(half, 0, 0, 4, 4, {255, 255, 255, 128});
  // White at alpha 128 over black gives 255 * 128 / 255 = 128, while the buffer's own alpha stays
  // 255.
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
  // Each texel covers 2x2 pixels. The centre of pixel 1 maps to 1.5 / 4 * 2 = 0.75, which is texel
  // 0; the centre of pixel 2 maps to 1.25, which is texel 1.
  Quad(fb, 0, 0, 4, 4, {255, 255, 255, 255}, tex.get());
  const struct { int x, y; Color32 want; } cases[] = {
      {0, 0, {255, 0, 0, 255}}, {1, 1, {255, 0, 0, 255}}, {3, 0, {0, 255, 0, 255}},
      {0, 3, {0, 0, 255, 255}}, {2, 2, {255, 255, 255, 255}}, {3, 3, {255, 255, 255, 255}},
  };
  for (auto& c : cases) EXPECT_EQ(At(fb, c.x, c.y), c.want) << c.x << "," << c.y;
  // The vertex colour tints the texel.
  FrameBuffer tinted(4, 4);
  // Tinting multiplies channel by channel: white keeps the magenta, while green times magenta
  // leaves nothing but black.
  Quad(tinted, 0, 0, 4, 4, {255, 0, 255, 255}, tex.get());
  EXPECT_EQ(At(tinted, 3, 3), (Color32{255, 0, 255, 255}));
  EXPECT_EQ(At(tinted, 3, 0), (Color32{0, 0, 0, 255}));
}

TEST(Rasterizer, VertexColoursInterpolateAndDegenerateOrHugeTrianglesAreSafe) {
  FrameBuffer fb(10, 1);
  std::vector<ScreenVertex> v{{0, 0, {0, 0, 0, 255}, {}}, {0, 1, {0, 0, 0, 255}, {}},
                              {10, 1, {200, 0, 0, 255}, {}}, {10, 0, {200, 0, 0, 255}, {}}};
  // Red runs from 0 to 200 across ten pixels and is taken at pixel centres: 0.5 / 10 * 200 = 10
  // and 9.5 / 10 * 200 = 190. The third triangle names vertex 9 of a list of four.
  engine::Rasterizer::DrawMesh(fb, v, {0, 1, 2, 2, 3, 0, 0, 1, 9}, nullptr);  // 9: skipped
  EXPECT_EQ(At(fb, 0, 0).r, 10);  // centre 0.5 of 10
  EXPECT_EQ(At(fb, 9, 0).r, 190);  // centre 9.5
  FrameBuffer big(4, 4);
  // Three corners on one line enclose no area; the call just has to return.
  engine::Rasterizer::DrawTriangle(big, {0, 0, {9, 9, 9, 255}, {}}, {2, 2, {9, 9, 9, 255}, {}},
                                   {4, 4, {9, 9, 9, 255}, {}}, nullptr);
  // The corners lie a billion pixels out, yet the triangle covers the whole 4x4 buffer. The white
  // expected below is the default vertex colour.
  engine::Rasterizer::DrawTriangle(big, {-1e9f, -1e9f, {}, {}}, {1e9f, -1e9f, {}, {}}, {0, 1e9f, {}, {}}, nullptr);
  EXPECT_EQ(At(big, 1, 1), (Color32{255, 255, 255, 255}));
}

// The same drawing done each way the rasterizer knows; the plain pixel-by-pixel way defines the
// result, the quick ways must match it byte for byte.
void ExpectSameByEveryMethod(const FrameBuffer& background, const std::vector<ScreenVertex>& v,
                             const std::vector<int>& indices, const engine::Texture2D* t, const std::string& what) {
  using engine::Rasterizer::Method;
  // Every method starts from its own copy of the background, because blending depends on the bytes
  // already there and a reused buffer would carry over the previous drawing.
  FrameBuffer want = background;
  engine::Rasterizer::DrawMesh(want, v, indices, t, Method::Pixels);
  for (Method m : {Method::Fastest, Method::Rows}) {
    FrameBuffer got = background;
    engine::Rasterizer::DrawMesh(got, v, indices, t, m);
    int differing = 0;
    // Compares raw bytes with no tolerance, alpha included, so a rounding difference of one counts
    // as a failure.
    for (size_t i = 0; i < got.pixels().size(); ++i) differing += got.pixels()[i] != want.pixels()[i];
    EXPECT_EQ(differing, 0) << what << " method " << static_cast<int>(m);
  }
}

// A background where no two neighbouring bytes agree, so a blend or a missed pixel shows.
FrameBuffer Noise(int w, int h) {
  FrameBuffer fb(w, h);
  // The seed is fixed, so a failure repeats with the same background on the next run. The unsigned
  // arithmetic wraps by definition.
  uint32_t x = 12345;
  for (auto& p : fb.pixels()) {
    x = x * 1103515245u + 12345u;
    // Takes higher bits because the lowest bits of such a generator repeat after a few steps.
    p = static_cast<uint8_t>(x >> 16);
  }
  return fb;
}

TEST(Rasterizer, QuickWaysMatchThePixelByPixelWay) {
  // Width and height differ, so mixing up the two axes would show. The largest values, 80 * 2 =
  // 160 and 50 * 4 = 200, fit a byte, and alpha alternates between 255 and 100 so that texels
  // blend as well.
  auto checker = engine::MakeTexture(3, 5, {0, 0, 0, 255});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x)
      engine::SetTexel(*checker, x, y, {static_cast<uint8_t>(80 * x), static_cast<uint8_t>(50 * y), 200,
                                        static_cast<uint8_t>((x + y) % 2 ? 255 : 100)});
  auto white = engine::MakeTexture(1, 1, {255, 255, 255, 255});
  const engine::Texture2D* textures[] = {nullptr, white.get(), checker.get()};
  // The alphas are opaque, half, the smallest that is not zero, and zero, which are the places
  // where a blending shortcut could go wrong.
  const Color32 colours[] = {{200, 30, 90, 255}, {200, 30, 90, 128}, {10, 250, 0, 1}, {255, 255, 255, 0}};
  // Rectangles: whole, half and quarter pixels, fractions that floats cannot hold, slivers,
  // partly or wholly outside the buffer, and bigger than it.
  const struct { float x0, y0, x1, y1; } rects[] = {
      {2, 1, 5, 4},        {0, 0, 40, 30},       {3.5f, 2.5f, 9.5f, 7.5f}, {1.25f, 0.75f, 6.75f, 3.25f},
      {0.3f, 1.7f, 12.1f, 9.9f}, {4, 4, 4.5f, 9},   {7, 3, 8, 3.4f},          {-5, -3, 6, 5},
      {35.5f, 25.5f, 50, 40}, {-100, -100, 140, 130}, {41, 2, 45, 6},         {10, 20, 2.5f, 6},
  };
  // Corner orders: split along diagonal 0-2, split along diagonal 1-3, and diagonal 0-2 again with
  // the winding reversed.
  const std::vector<std::vector<int>> orders = {{0, 1, 2, 2, 3, 0}, {0, 1, 3, 1, 2, 3}, {0, 2, 1, 0, 3, 2}};
  const FrameBuffer background = Noise(40, 30);
  // 12 rectangles, 4 colours, 3 textures and 3 orders make 432 cases, each drawn plain and shaded.
  // Among the rectangles, the one from y 3 to 3.4 reaches no pixel centre, the one starting at x =
  // 41 lies wholly right of the 40-pixel buffer, and the last has its corners swapped, so x0 > x1
  // and y0 > y1.
  for (const auto& r : rects)
    for (const Color32& c : colours)
      for (const auto* t : textures)
        for (size_t o = 0; o < orders.size(); ++o) {
          std::vector<ScreenVertex> v{{r.x0, r.y0, c, {0, 0}}, {r.x0, r.y1, c, {0, 1}},
                                      {r.x1, r.y1, c, {1, 1}}, {r.x1, r.y0, c, {1, 0}}};
          const std::string what = std::to_string(r.x0) + "," + std::to_string(r.y0) + " " + std::to_string(r.x1) +
                                   "," + std::to_string(r.y1) + " alpha " + std::to_string(c.a) + " order " +
                                   std::to_string(o) + (t ? " textured" : "");
          ExpectSameByEveryMethod(background, v, orders[o], t, what);
          // A shortcut for a single colour must not be taken now. In the order split along 1-3,
          // corner 2 belongs to the second triangle alone, so one half stays plain while the other
          // is shaded.
          v[2].color = {0, 0, 255, 200};  // no longer one colour
          ExpectSameByEveryMethod(background, v, orders[o], t, what + " shaded");
        }
  // Two triangles that share a side rather than a diagonal overlap; a quad that is not
  // axis-aligned; loose triangles, thin, large and far out.
  const Color32 c{90, 160, 20, 140};
  // The first mesh has the corners of a rectangle but is not one: its triangles share the left
  // side, overlap there and leave the right part open. With alpha 140 the overlap must be blended
  // twice, which treating it as a single quad would miss.
  const std::vector<std::vector<ScreenVertex>> meshes = {
      {{2, 2, c, {}}, {2, 20, c, {}}, {30, 20, c, {}}, {30, 2, c, {}}, {2, 2, c, {}}, {2, 20, c, {}}},
      {{5, 1, c, {}}, {1, 12, c, {}}, {15, 25, c, {}}, {30, 10, c, {}}},
      {{0.5f, 0.5f, c, {0, 0}}, {39.5f, 1.5f, c, {1, 0}}, {20.25f, 29.75f, c, {0.5f, 1}}},
      {{3.1f, 0.2f, c, {}}, {3.3f, 29.9f, c, {}}, {3.9f, 15.0f, c, {}}},
      {{-3000.7f, -10, c, {}}, {3000.3f, 5.5f, c, {}}, {17, 4000, c, {}}},
      {{1e-7f, 1e-7f, c, {}}, {37.000001f, 2e-7f, c, {}}, {3e-7f, 28.99999f, c, {}}},
  };
  // One index list for each mesh, in the same order; the loop uses i for both.
  const std::vector<std::vector<int>> meshIndices = {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 3, 0}, {0, 1, 2},
                                                     {0, 1, 2},          {0, 1, 2},          {0, 1, 2}};
  for (size_t i = 0; i < meshes.size(); ++i)
    for (const auto* t : textures)
      ExpectSameByEveryMethod(background, meshes[i], meshIndices[i], t, "mesh " + std::to_string(i));
}

TEST(Rasterizer, BlendedFillsMatchThePixelByPixelWayForEveryAlphaAndBackground) {
  // One row holding every byte value under a rectangle of each alpha and a few colours.
  FrameBuffer background(256, 1);
  // Each channel passes through all 256 values, shifted by 85 per channel so that the four differ
  // within a pixel. At x = 200 channel 1 holds 285 - 256 = 29.
  for (int x = 0; x < 256; ++x)
    for (int k = 0; k < 4; ++k) background.pixels()[static_cast<size_t>(x) * 4 + k] = static_cast<uint8_t>(x + 85 * k);
  // The counter is an int because an 8-bit one would wrap to 0 after 255 and never end the loop.
  // 256 alphas with 3 colours give 768 rectangles; the alpha written in the colour list is
  // replaced inside the loop.
  for (int a = 0; a < 256; ++a)
    for (Color32 c : {Color32{0, 0, 0, 0}, Color32{255, 255, 255, 0}, Color32{17, 128, 254, 0}}) {
      c.a = static_cast<uint8_t>(a);
      std::vector<ScreenVertex> v{{0, 0, c, {}}, {0, 1, c, {}}, {256, 1, c, {}}, {256, 0, c, {}}};
      ExpectSameByEveryMethod(background, v, {0, 1, 2, 2, 3, 0}, nullptr, "alpha " + std::to_string(a));
    }
}

TEST(FrameBuffer, ClearFillsEveryPixelWithTheColour) {
  // The 0x0 buffer has no pixel to check and only shows that clearing it returns. One colour has
  // four equal bytes; 1, 2, 3, 4 would reveal swapped channels.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 7}, std::pair{64, 33}})
    for (Color32 c : {Color32{0, 0, 0, 255}, Color32{9, 9, 9, 9}, Color32{1, 2, 3, 4}}) {
      FrameBuffer fb = Noise(w, h);
      fb.Clear(c.r, c.g, c.b, c.a);
      // ASSERT stops at the first wrong pixel, where EXPECT could print 64 * 33 = 2112 failures
      // for the largest buffer.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(At(fb, x, y), c) << w << "x" << h << " " << x << "," << y;
    }
}

// Sets a 40x30 screen, so a box of that size fills the frame buffer and box coordinates can be
// used directly with At.
class CanvasDraw : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.screenWidth = 40;
    o.device.screenHeight = 30;
  }
};

TEST_F(CanvasDraw, SortingOrderThenDrawOrderDecideWhatEndsOnTop) {
  using ui_test::Box;
  // The canvas that must end on top is created first, so creation order alone cannot produce the
  // expected picture.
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
  // All three boxes cover this pixel: blue spans x 10 to 20, red 0 to 15 and green 5 to 15.
  EXPECT_EQ(At(fb, 12, 7), (Color32{0, 0, 255, 255}));   // the higher canvas over both
  EXPECT_EQ(At(fb, 30, 20), (Color32{0, 0, 0, 255}));

  // Nothing changed: nothing is rebuilt. A new colour, a resized rect or a dirty mark rebuild one;
  // a moved rect draws elsewhere from the same mesh.
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 0);
  back->FindChild("red")->GetComponent<engine::Image>()->color = {1, 1, 0, 1};
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 1);
  EXPECT_EQ(At(fb, 2, 2), (Color32{255, 255, 0, 255}));
  auto green = back->FindChild("green")->GetComponent<engine::RectTransform>();
  // Green now spans x 25 to 35, which uncovers the recoloured box at (7, 7).
  green->anchoredPosition = {25, 5};
  EXPECT_EQ(engine::CanvasRenderer::Draw(fb).rebuilt, 0);
  EXPECT_EQ(At(fb, 7, 7), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(At(fb, 27, 7), (Color32{0, 255, 0, 255}));
  // 25 + 12 = 37, so column 36 is covered, which it was not at the old width of 10.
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
  // With blue hidden and green moved away, only the yellow box is left here, and half of it over
  // black is 128. The previous frame had blue at this pixel, so the value also needs Draw to start
  // from black.
  EXPECT_EQ(At(fb, 12, 7), (Color32{128, 128, 0, 255}));
}

TEST_F(CanvasDraw, FilledImageAndSliderFillFollowTheirValues) {
  auto canvas = ui_test::MakeCanvas();
  auto bar = ui_test::Box(canvas, "bar", 0, 0, 20, 4, false);
  auto slider = bar->AddComponent<engine::Slider>();
  auto fill = ui_test::Box(bar, "Fill", 0, 0, 0, 0);
  auto rt = fill->GetComponent<engine::RectTransform>();
  // The anchors span the parent and sizeDelta is zero, so the fill's size comes from the anchors
  // alone.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  slider->fillRect = rt;
  slider->set_value(0.25f);
  auto& fb = E().frameBuffer();
  engine::CanvasRenderer::Draw(fb);
  // A quarter of 20 pixels is 5: columns 0 to 4 are white and column 5 is the first black one.
  EXPECT_EQ(At(fb, 4, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(fb, 5, 1), (Color32{0, 0, 0, 255}));
  auto filled = ui_test::Box(canvas, "filled", 0, 10, 10, 2)->GetComponent<engine::Image>();
  filled->type = engine::Image::Type::Filled;
  // 10 * 0.6 = 6, so the image is filled up to and including column 5.
  filled->set_fillAmount(0.6f);
  engine::CanvasRenderer::Draw(fb);
  EXPECT_EQ(At(fb, 5, 10), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(fb, 6, 10), (Color32{0, 0, 0, 255}));
}

TEST_F(CanvasDraw, TheEngineDrawsEachFrameOnlyWhenAsked) {
  auto canvas = ui_test::MakeCanvas();
  ui_test::Box(canvas, "box", 0, 0, 40, 30);
  // The box covers the whole screen, so a black pixel after the step means that nothing was drawn.
  E().Step();
  EXPECT_EQ(At(E().frameBuffer(), 1, 1), (Color32{0, 0, 0, 255}));
  auto o = DefaultOptions();
  o.device.screenWidth = 40;
  o.device.screenHeight = 30;
  o.drawUi = true;
  // Destroys the old engine first. Assigning straight away would construct the new one while the
  // old still exists.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(o);
  // The scene is built again, because the earlier canvas was made under the engine that is now
  // gone.
  canvas = ui_test::MakeCanvas();
  ui_test::Box(canvas, "box", 0, 0, 40, 30);
  E().Step();
  EXPECT_EQ(At(E().frameBuffer(), 1, 1), (Color32{255, 255, 255, 255}));
}

}  // namespace
