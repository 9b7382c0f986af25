// Vertex and UV tables of the polygons and circles, and hit tables of the circle outline and the
// click-through holes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/Material.h"
#include "platform/engine/ui/Raycast.h"
#include "support/EngineFixture.h"
#include "ui/CircleImage.h"
#include "ui/PartAreaClickFliter.h"
#include "ui/UIPolygon.h"

namespace {

using engine::Ptr;
using engine::Vec2;

class Graphics : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.screenWidth = 400;
    o.device.screenHeight = 300;
  }
  // A w x h element centred on the screen, under a screen-wide canvas.
  Ptr<engine::GameObject> Element(float w, float h) {
    if (!canvas_) {
      canvas_ = engine::GameObject::Create("Canvas");
      canvas_->AddComponent<engine::Canvas>();
      canvas_->AddComponent<engine::RectTransform>();
    }
    auto go = engine::GameObject::Create("element", canvas_);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {w, h};
    return go;
  }
  Ptr<engine::GameObject> canvas_;
};

::testing::AssertionResult Near(engine::Vec3 got, float x, float y) {
  if (std::fabs(got.x - x) < 1e-3f && std::fabs(got.y - y) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") != (" << x << ", " << y << ")";
}

TEST_F(Graphics, PolygonQuadsFanFromTheCentreWithTheirUvs) {
  auto poly = Element(100, 80)->AddComponent<AppFramework::UIPolygonUV>();
  poly->ImgUvs = {{{0.1f, 0.9f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}}};
  poly->VerticesDistances = {1, 0.5f, 1};  // 3 entries for 3 sides: the wrong length
  poly->Update();
  EXPECT_FLOAT_EQ(poly->size, 80);  // wider than high: the height
  poly->Rebuild();
  // The length was wrong, so every corner is at distance 1; r = -0.5 * 80 = -40.
  ASSERT_EQ(poly->VerticesDistances, (std::vector<float>{1, 1, 1, 1}));
  const auto& v = poly->mesh().vertices();
  ASSERT_EQ(v.size(), 16u);  // sides + 1 quads
  EXPECT_EQ(poly->mesh().currentIndexCount(), 24);
  const struct { int vertex; float x, y; } table[] = {
      {0, 0, 0},  {1, -40, 0}, {2, 0, 0},                                      // first quad starts at the centre
      {4, -40, 0}, {5, -40 * std::cos(2.0943951f), -40 * std::sin(2.0943951f)},  // 120 degrees
      {13, -40, 0},                                                              // the last corner repeats the first
  };
  for (auto& t : table) EXPECT_TRUE(Near(v[static_cast<size_t>(t.vertex)].position, t.x, t.y)) << t.vertex;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(v[static_cast<size_t>(4 + k)].uv0, poly->ImgUvs[static_cast<size_t>(k)]);

  // Right length: the second corner at half radius.
  poly->VerticesDistances = {1, 0.5f, 1, 0};
  poly->Rebuild();
  EXPECT_TRUE(Near(poly->mesh().vertices()[5].position, -20 * std::cos(2.0943951f), -20 * std::sin(2.0943951f)));
  EXPECT_FLOAT_EQ(poly->VerticesDistances[3], 1);
}

TEST_F(Graphics, DrawPolygonRebuildRulesAndTooFewSides) {
  auto poly = Element(100, 100)->AddComponent<AppFramework::UIPolygonUV>();
  poly->Rebuild();
  EXPECT_FALSE(poly->verticesDirty());
  poly->DrawPolygon(5);
  EXPECT_EQ(poly->VerticesDistances, (std::vector<float>{1, 1, 1, 1, 1, 0}));
  EXPECT_FALSE(poly->verticesDirty());  // nothing on screen changes yet
  poly->DrawPolygon(std::vector<float>{1, 0.5f, 0.25f, 1});
  EXPECT_EQ(poly->sides, 4);
  EXPECT_EQ(poly->VerticesDistances, (std::vector<float>{1, 0.5f, 0.25f, 1, 1}));
  EXPECT_TRUE(poly->verticesDirty());
  EXPECT_TRUE(log_.Contains("DrawPolygon"));
  for (int sides : {2, 0, -3}) {
    poly->sides = sides;
    poly->Rebuild();
    EXPECT_EQ(poly->mesh().currentVertCount(), 0) << sides;
  }
  auto ring = Element(100, 60)->AddComponent<AppFramework::UIPolygon>();
  ring->DrawPolygon(4, {1, 1, 1, 1, 0}, 45);
  ring->thickness = 500;
  ring->fill = false;
  ring->Update();
  EXPECT_FLOAT_EQ(ring->thickness, 30);  // half the smaller side
  ring->thickness = 10;
  ring->Rebuild();
  const auto& v = ring->mesh().vertices();
  ASSERT_EQ(v.size(), 20u);
  // Quad 1: outer corner at r = -30, inner at r + thickness = -20, fourth at the previous inner.
  const float c = std::cos(0.7853982f + 1.5707964f), s = std::sin(0.7853982f + 1.5707964f);
  EXPECT_TRUE(Near(v[5].position, -30 * c, -30 * s));
  EXPECT_TRUE(Near(v[6].position, -20 * c, -20 * s));
  EXPECT_TRUE(Near(v[7].position, v[2].position.x, v[2].position.y));
  const Vec2 fixedUvs[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // every quad, whatever the texture
  for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].uv0, fixedUvs[i % 4]) << i;
  ring->DrawPolygon(3);
  EXPECT_FLOAT_EQ(ring->rotation, 0);
}

TEST_F(Graphics, CircleRimColoursCentreColourAndTriangles) {
  auto circle = Element(100, 100)->AddComponent<AppFramework::CircleImage>();
  circle->color = {1, 0, 0, 1};
  const struct { float percent; int ownColoured; uint8_t centre; } table[] = {
      {0.25f, 26, static_cast<uint8_t>(60 + 49)}, {0.f, 0, 60}, {1.f, 101, 255}};
  for (auto& t : table) {
    circle->showPercent = t.percent;
    circle->Rebuild();
    const auto& v = circle->mesh().vertices();
    ASSERT_EQ(v.size(), 102u);  // centre + segments + 1
    int own = 0;
    for (size_t i = 1; i < v.size(); ++i) own += v[i].color == engine::Color32{255, 0, 0, 255};
    EXPECT_EQ(own, t.ownColoured) << t.percent;
    EXPECT_EQ(v[0].color.r, t.centre) << t.percent;
    EXPECT_EQ(v[0].color.a, 255);
  }
  const auto& v = circle->mesh().vertices();
  EXPECT_TRUE(Near(v[1].position, 50, 0));
  EXPECT_TRUE(Near(v[26].position, 0, 50));  // a quarter turn after 25 segments
  const auto& idx = circle->mesh().indices();
  ASSERT_EQ(idx.size(), 300u);
  EXPECT_EQ((std::vector<int>(idx.begin(), idx.begin() + 3)), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ((std::vector<int>(idx.end() - 3, idx.end())), (std::vector<int>{100, 0, 1}));
}

TEST_F(Graphics, CircleUvsSpanTheSpritesRectangle) {
  auto circle = Element(100, 100)->AddComponent<AppFramework::CircleImage>();
  circle->Rebuild();
  for (const auto& v : circle->mesh().vertices()) EXPECT_EQ(v.uv0, (Vec2{0, 0}));  // no sprite
  // The middle half of a 200x100 texture: UVs 0.25..0.75 both ways around the centre (0.5, 0.5).
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = engine::MakeTexture(200, 100, {255, 255, 255, 255});
  sprite->rect = {50, 25, 100, 50};
  circle->sprite = engine::Ptr<engine::Sprite>(sprite);
  circle->Rebuild();
  const auto& v = circle->mesh().vertices();
  ASSERT_EQ(v.size(), 102u);
  const struct { int vertex; float u, v; } table[] = {
      {0, 0.5f, 0.5f}, {1, 0.75f, 0.5f}, {26, 0.5f, 0.75f}, {51, 0.25f, 0.5f}, {76, 0.5f, 0.25f}, {101, 0.75f, 0.5f}};
  for (auto& t : table)
    EXPECT_TRUE(Near({v[static_cast<size_t>(t.vertex)].uv0.x, v[static_cast<size_t>(t.vertex)].uv0.y, 0}, t.u, t.v))
        << t.vertex;
}

TEST_F(Graphics, CircleOutlineHitTable) {
  auto circle = Element(100, 100)->AddComponent<AppFramework::CircleImage>();
  const engine::Rect screen{150, 100, 100, 100};
  // Without the accurate test the rect decides (every point inside it hits).
  EXPECT_TRUE(circle->IsRaycastLocationValid({152, 102}, screen));
  circle->accurateRaycast = true;
  circle->Rebuild();
  EXPECT_EQ(circle->_vertexList.size(), 101u);
  const struct { Vec2 p; bool hit; } table[] = {
      {{200, 151}, true}, {{240, 151}, true}, {{152, 102}, false}, {{245, 195}, false}, {{200, 199}, true}};
  for (auto& t : table) EXPECT_EQ(circle->IsRaycastLocationValid(t.p, screen), t.hit) << t.p.x << "," << t.p.y;
}

TEST_F(Graphics, HoleHitTable) {
  auto overlay = Element(400, 300);
  overlay->AddComponent<engine::Image>();
  auto f = overlay->AddComponent<AppFramework::PartAreaClickFliter>();
  // Screen centre (200, 150) is the overlay's origin.
  EXPECT_TRUE(f->IsRaycastLocationValid({200, 150}, nullptr));  // no holes: caught
  EXPECT_TRUE(log_.Contains("False"));
  f->AddRectThollowOut({-50, 40}, {50, -40});
  f->AddCycleThollowOut({100, 0}, {130, 0});
  f->AddEllipseThollowOut({-120, 80}, {-80, 80}, 60);  // foci 40 apart, major axis 60
  f->AddRectThollowOut({50, -40}, {-50, 40});          // corners swapped: never contains a point
  const struct { Vec2 local; bool passes; } table[] = {
      {{0, 0}, true},      {{49, 39}, true},    {{50, 0}, false},   {{0, -40}, false},  // rectangle, edges caught
      {{100, 29}, true},   {{130, 0}, false},   {{75, 0}, true},                        // circle, rim caught
      {{-100, 80}, true},  {{-129, 80}, true},  {{-131, 80}, false}, {{-100, 103}, false},  // ellipse
      {{150, 100}, false},
  };
  for (auto& t : table)
    EXPECT_EQ(f->IsRaycastLocationValid({200 + t.local.x, 150 + t.local.y}, nullptr), !t.passes)
        << t.local.x << "," << t.local.y;
  // In both a circle and a rectangle: only the circle test decides.
  f->AddCycleThollowOut({0, 0}, {10, 0});
  EXPECT_TRUE(f->IsInCycleThollowOutPos({200, 150}, nullptr));
  // The raycast lets the point through to what is beneath.
  std::vector<engine::RaycastResult> hits;
  engine::Raycaster::RaycastAll({200, 150}, hits);
  EXPECT_TRUE(hits.empty());
  engine::Raycaster::RaycastAll({390, 290}, hits);
  EXPECT_EQ(hits.size(), 1u);

  f->ClearAllThollowOut();
  EXPECT_TRUE(f->IsRaycastLocationValid({200, 150}, nullptr));
  EXPECT_NE(overlay->GetComponent<engine::Image>()->material().get(), engine::Graphic::DefaultMaterial().get());
  auto m = overlay->GetComponent<engine::Image>()->material();
  for (const char* p : {"_RectSwitch1", "_RectSwitch2", "_CycleSwitch1", "_CycleSwitch2", "_EllipseSwitch1",
                        "_EllipseSwitch2"}) {
    EXPECT_TRUE(m->HasProperty(p)) << p;
    EXPECT_EQ(m->GetFloat(p), 0) << p;
  }
  // A camera with an empty viewport: the point cannot be converted and the overlay catches it.
  auto cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
  cam->rect = {0, 0, 0, 0};
  f->AddRectThollowOut({-50, 40}, {50, -40});
  EXPECT_TRUE(f->IsRaycastLocationValid({200, 150}, cam.get()));
}

TEST_F(Graphics, MiddleButtonOpensTheDebugHole) {
  auto overlay = Element(400, 300);
  overlay->AddComponent<engine::Image>();
  auto f = overlay->AddComponent<AppFramework::PartAreaClickFliter>();
  engine::Input::PressKey(engine::KeyCode::Mouse2);
  E().Step();
  ASSERT_EQ(f->RectThollowOutList.size(), 1u);
  EXPECT_EQ(f->RectThollowOutList[0].UpLeftConsor, (Vec2{-100, 100}));
  auto m = overlay->GetComponent<engine::Image>()->material();
  EXPECT_EQ(m->GetFloat("_RectSwitch1"), 1);
  EXPECT_EQ(m->GetVector("_RectThollowOutPos1"), (engine::Vec4{-100, 100, 200, -100}));
  E().Step();
  EXPECT_EQ(f->RectThollowOutList.size(), 1u);
}

}  // namespace
