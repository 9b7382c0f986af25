// The small components: the background fit table, timed deactivation, parallax, spin and depth.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"
#include "ui/SmallComponents.h"

namespace {

using engine::Vec2;

TEST(BGScaler, CoverSizeTable) {
  const struct { Vec2 canvas, origin, want; } table[] = {
      {{1334, 750}, {2048, 1024}, {1500, 750}},
      {{1024, 768}, {2048, 1024}, {1536, 768}},
      {{750, 1334}, {2048, 1024}, {2668, 1334}},
      {{1000, 1000}, {500, 1000}, {1000, 2000}},   // narrower source: the width decides
      {{1000.2f, 500}, {100, 50}, {1001, 501}},     // equal ratios: the width decides, both rounded up
  };
  for (auto& t : table) EXPECT_EQ(AppFramework::BGScaler::CoverSize(t.canvas, t.origin), t.want) << t.canvas.x;
}

class Small : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.device.screenWidth = 1334;
    o.device.screenHeight = 750;
  }
};

TEST_F(Small, BackgroundFitsTheCanvasOnceAtItsFirstFrame) {
  auto canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  auto bg = engine::GameObject::Create("bg", canvas);
  auto rt = bg->AddComponent<engine::RectTransform>();
  auto raw = bg->AddComponent<engine::RawImage>();
  auto tex = engine::MakeTexture(400, 100, {});
  raw->texture = tex;
  auto scaler = bg->AddComponent<AppFramework::BGScaler>();  // not auto-sized: the default source
  E().Step();
  EXPECT_EQ(rt->sizeDelta, (Vec2{1500, 750}));
  EXPECT_EQ(scaler->lastSize, (Vec2{1334, 750}));
  rt->sizeDelta = {1, 1};
  E().Step();
  EXPECT_EQ(rt->sizeDelta, (Vec2{1, 1}));  // not followed later

  auto bg2 = engine::GameObject::Create("bg2", canvas);
  auto rt2 = bg2->AddComponent<engine::RectTransform>();
  bg2->AddComponent<engine::RawImage>()->texture = tex;
  bg2->SetActive(false);
  auto auto2 = bg2->AddComponent<AppFramework::BGScaler>();
  auto2->isAutoSize = true;
  auto2->Awake();  // fields set after creation, as screen data would be
  EXPECT_EQ(auto2->OriginSize, (Vec2{400, 100}));
  bg2->SetActive(true);
  E().Step();
  EXPECT_EQ(rt2->sizeDelta, (Vec2{3000, 750}));
}

TEST_F(Small, EffectTimeParallaxRotateAndDepth) {
  auto fx = engine::GameObject::Create("fx");
  fx->SetActive(false);
  auto t = fx->AddComponent<AppFramework::EffectTime>();
  t->effectTime = 1;
  fx->SetActive(true);
  E().RunFor(0.9);
  EXPECT_TRUE(fx->activeSelf());
  E().RunFor(0.2);
  EXPECT_FALSE(fx->activeSelf());
  // Enabled again: the wait starts over.
  fx->SetActive(true);
  E().RunFor(0.5);
  EXPECT_TRUE(fx->activeSelf());
  E().RunFor(0.6);
  EXPECT_FALSE(fx->activeSelf());
  // Zero never deactivates by itself.
  auto still = engine::GameObject::Create("still");
  still->AddComponent<AppFramework::EffectTime>();
  E().RunFor(5);
  EXPECT_TRUE(still->activeSelf());

  auto cam = engine::GameObject::Create("cam");
  auto layer = engine::GameObject::Create("layer");
  layer->localPosition = {3, 4, 7};
  auto p = layer->AddComponent<AppFramework::Parallax>();
  p->Cam = cam;
  p->moveRate = 0.5f;
  E().Step();
  cam->localPosition = {10, 2, 0};
  E().Step();
  EXPECT_EQ(layer->localPosition, (engine::Vec3{8, 5, 0}));
  p->unlockY = true;
  layer->localPosition.y = 40;
  E().Step();
  EXPECT_EQ(layer->localPosition, (engine::Vec3{8, 40, 0}));

  // Nested on both sides: world positions, so the parents' offsets and scales count.
  auto rig = engine::GameObject::Create("rig");
  rig->localPosition = {100, 0, 0};
  auto nestedCam = engine::GameObject::Create("cam", rig);
  auto world = engine::GameObject::Create("world");
  world->localPosition = {0, 20, 0};
  world->localScale = {2, 2, 1};
  auto nested = engine::GameObject::Create("layer", world);
  nested->localPosition = {1, 1, 3};  // world (2, 22, 3)
  auto np = nested->AddComponent<AppFramework::Parallax>();
  np->Cam = nestedCam;
  np->moveRate = 0.5f;
  E().Step();
  nestedCam->localPosition = {10, 4, 0};  // world (110, 4)
  E().Step();
  EXPECT_EQ(nested->position(), (engine::Vec3{57, 24, 0}));
  EXPECT_EQ(nested->localPosition, (engine::Vec3{28.5f, 2, 0}));

  auto spin = engine::GameObject::Create("spin");
  spin->localEulerAngles = {0, 10, 0};
  spin->AddComponent<AppFramework::Rotate>();
  E().RunFor(1);
  EXPECT_NEAR(spin->localEulerAngles.y, 110, 4);  // 100 degrees a second from where it was

  auto ui = engine::GameObject::Create("ui");
  auto d = ui->AddComponent<AppFramework::UIDepth>();
  d->isUI = true;
  d->order = 7;
  E().Step();
  auto canvas = ui->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 7);
}

}  // namespace
