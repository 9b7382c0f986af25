// The UI particle graphic: the quads and texture rectangles it builds from the live particles, its
// take-over of the particle system, and its unscaled clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/ParticleSystem.h"
#include "platform/ui/UiScene.h"
#include "support/EngineFixture.h"
#include "ui/UIParticleSystem.h"

namespace {

using AppFramework::UIParticleSystem;
using engine::Particle;
using engine::Ptr;
using engine::Vec2;

// Each test starts with a canvas and one 100 x 100 object that carries a particle system, its
// renderer and the graphic. Tests feed particles into system_, call Rebuild or run frames, and
// read the mesh of ui_.
class ParticlesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas_ = ui_test::MakeCanvas();
    go_ = ui_test::Box(canvas_, "fx", 0, 0, 100, 100, false);
    system_ = go_->AddComponent<engine::ParticleSystem>();
    renderer_ = go_->AddComponent<engine::ParticleSystemRenderer>();
    // A clone, so the shared default material stays untouched. It also gives the renderer a
    // material to lose, without which the check for an empty one would prove nothing.
    renderer_->sharedMaterial = engine::Graphic::DefaultMaterial()->Clone();
    // Added last, because the graphic looks for the particle system when it is created and
    // disables itself if there is none.
    ui_ = go_->AddComponent<UIParticleSystem>();
  }
  // Lifetimes keep their defaults here; tests that depend on a particle's age set them on the
  // result.
  static Particle At(float x, float y, float size, float rotation = 0, engine::Color32 c = {255, 0, 0, 255}) {
    Particle p;
    p.position = {x, y, 0};
    p.startSize = size;
    p.rotation = rotation;
    p.startColor = c;
    return p;
  }
  // Positions and UVs of quad q of the last build.
  void ExpectQuad(int q, std::array<Vec2, 4> positions, std::array<Vec2, 4> uvs, const std::string& what) {
    const auto& v = ui_->mesh().vertices();
    // Quad q uses vertices 4q to 4q + 3, so the mesh needs at least 4q + 4. The assertion leaves
    // only this helper, not the calling test, and keeps the loop from reading past the end.
    ASSERT_GE(v.size(), static_cast<size_t>(q * 4 + 4)) << what;
    for (int k = 0; k < 4; ++k) {
      const auto& vert = v[static_cast<size_t>(q * 4 + k)];
      // Compared with a tolerance because turned corners come from sines and cosines, which do not
      // give exact zeros and ones.
      EXPECT_NEAR(vert.position.x, positions[static_cast<size_t>(k)].x, 1e-4) << what << " vertex " << k;
      EXPECT_NEAR(vert.position.y, positions[static_cast<size_t>(k)].y, 1e-4) << what << " vertex " << k;
      EXPECT_NEAR(vert.uv0.x, uvs[static_cast<size_t>(k)].x, 1e-5) << what << " uv " << k;
      EXPECT_NEAR(vert.uv0.y, uvs[static_cast<size_t>(k)].y, 1e-5) << what << " uv " << k;
    }
  }
  Ptr<engine::GameObject> canvas_, go_;
  Ptr<engine::ParticleSystem> system_;
  Ptr<engine::ParticleSystemRenderer> renderer_;
  Ptr<UIParticleSystem> ui_;
};

TEST_F(ParticlesTest, InitialisationTakesOverTheSystem) {
  EXPECT_TRUE(ui_->enabled());
  EXPECT_TRUE(ui_->pSystem == system_);
  EXPECT_EQ(system_->main.maxParticles, 15) << "a system of 1000 is capped";
  EXPECT_EQ(ui_->particles.size(), 15u);
  // The graphic draws the particles from now on, so the renderer is switched off and its material
  // taken away.
  EXPECT_FALSE(renderer_->enabled());
  EXPECT_FALSE(renderer_->sharedMaterial);
  EXPECT_EQ(system_->main.scalingMode, engine::ParticleSystemScalingMode::Hierarchy);
  EXPECT_EQ(ui_->imageUV, (engine::Vec4{0, 0, 1, 1}));
  EXPECT_FALSE(ui_->raycastTarget);
  EXPECT_TRUE(ui_->mainTexture() == engine::WhiteTexture()) << "the default material has no texture";
  std::vector<Particle> many(40, At(0, 0, 1));
  // 40 particles are offered to a system capped at 15, so 15 x 4 = 60 vertices come out.
  system_->SetParticles(many);
  ui_->Rebuild();
  EXPECT_EQ(ui_->mesh().currentVertCount(), 60) << "15 quads";

  // No particle system: the graphic disables itself.
  auto lone = ui_test::Box(canvas_, "lone", 0, 0, 10, 10, false)->AddComponent<UIParticleSystem>();
  EXPECT_FALSE(lone->enabled());
  EXPECT_FALSE(lone->Initialize());
}

TEST_F(ParticlesTest, QuadsFollowPositionSizeRotationAndColour) {
  system_->SetParticles({At(10, 20, 4), At(0, 0, 2, 90, {1, 2, 3, 4}), At(5, 5, 2, 180)});
  ui_->Rebuild();
  ASSERT_EQ(ui_->mesh().currentVertCount(), 12);
  // Corners run from the lower left to the upper left, upper right and lower right. Each expected
  // quad below lists its positions in this order.
  const std::array<Vec2, 4> full{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
  // Size 4 means 2 to each side of (10, 20): x from 8 to 12, y from 18 to 22.
  ExpectQuad(0, {{{8, 18}, {8, 22}, {12, 22}, {12, 18}}}, full, "unrotated");
  // -90 degrees: R = (0, -1), U = (1, 0).
  ExpectQuad(1, {{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}}, full, "a quarter turn");
  // -180 degrees: R = (-1, 0), U = (0, -1).
  ExpectQuad(2, {{{6, 6}, {6, 4}, {4, 4}, {4, 6}}}, full, "a half turn");
  // Vertex 4 is the first one of the second quad, the only particle with this colour.
  EXPECT_EQ(ui_->mesh().vertices()[4].color, (engine::Color32{1, 2, 3, 4}));
  EXPECT_EQ(ui_->mesh().indices()[3], 2) << "quads split 0-1-2, 2-3-0";

  // World space: positions come into the object's frame.
  go_->localPosition = {100, 50, 0};
  system_->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // (110, 70) less the object's (100, 50) is (10, 20), so the quad is the same as in the first
  // case.
  system_->SetParticles({At(110, 70, 4)});
  ui_->Rebuild();
  ExpectQuad(0, {{{8, 18}, {8, 22}, {12, 22}, {12, 18}}}, full, "world space");
  // Shape scaling: the position is divided by the canvas's scale factor, the size is not.
  system_->main.simulationSpace = engine::ParticleSystemSimulationSpace::Local;
  system_->main.scalingMode = engine::ParticleSystemScalingMode::Shape;
  canvas_->GetComponent<engine::Canvas>()->scaleFactor = 2;
  system_->SetParticles({At(20, 40, 4)});
  ui_->Rebuild();
  ExpectQuad(0, {{{8, 18}, {8, 22}, {12, 22}, {12, 18}}}, full, "shape scaling");
  // An inactive object draws nothing.
  go_->SetActive(false);
  // The rebuild has to empty the mesh, not leave the quads of the last build in it.
  ui_->Rebuild();
  EXPECT_EQ(ui_->mesh().currentVertCount(), 0);
}

TEST_F(ParticlesTest, SheetFramesPickTheTextureRectangle) {
  auto& sheet = system_->textureSheetAnimation;
  sheet.enabled = true;
  sheet.numTilesX = 2;
  sheet.numTilesY = 2;
  // The tiles were set after the graphic was created, so it initialises again: 2 x 2 = 4 frames,
  // each half the texture wide and high.
  ASSERT_TRUE(ui_->Initialize());
  EXPECT_EQ(ui_->textureSheetAnimationFrames, 4);
  EXPECT_EQ(ui_->textureSheetAnimationFrameSize, (Vec2{0.5f, 0.5f}));
  auto curve = std::make_shared<engine::AnimationCurve>();
  curve->keys = {{0, 0}, {1, 1}};
  const struct {
    const char* what;
    engine::ParticleSystemAnimationType mode;
    // In single row mode the life picks a column within this row: life 0.4 x 2 columns gives
    // column 0, and row 1 makes that frame 1 x 2 + 0 = 2.
    int row;
    // The life is multiplied by the cycles and wraps at 1: 0.75 x 2 = 1.5 leaves 0.5, and 0.5 x 4
    // frames is frame 2.
    float cycles;
    float remaining;  // of a lifetime of 1
    // Empty pointers mean no curve. When both are set the lower one decides: 0.3 x 4 = 1.2 gives
    // frame 1, where the other curve at life 0.9 would give frame 3.
    std::shared_ptr<engine::AnimationCurve> curve, curveMin;
    // Rows with 0 here and no curve expect the frame of the life itself. With 1 and half the life
    // remaining, 1 - 0.5 = 0.5 gives frame 2.
    float constant;
    // Frames count along u first, then v: frame 3 is column 1 of row 1, so its corner is (0.5,
    // 0.5).
    Vec2 corner;  // (u min, v min) of the frame
  } cases[] = {
      {"whole sheet, life 0.4: frame 1", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 0.6f, {}, {}, 0, {0.5f, 0}},
      {"whole sheet, life 0.8: frame 3", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 0.2f, {}, {}, 0, {0.5f, 0.5f}},
      {"just born: frame 0", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 1, {}, {}, 0, {0, 0}},
      {"two cycles, life 0.75: frame 2", engine::ParticleSystemAnimationType::WholeSheet, 0, 2, 0.25f, {}, {}, 0, {0, 0.5f}},
      {"single row 1, life 0.4: frame 2", engine::ParticleSystemAnimationType::SingleRow, 1, 1, 0.6f, {}, {}, 0, {0, 0.5f}},
      {"single row 1, life 0.6: frame 3", engine::ParticleSystemAnimationType::SingleRow, 1, 1, 0.4f, {}, {}, 0, {0.5f, 0.5f}},
      {"a curve: evaluated at the life", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 0.1f, curve, {}, 0, {0.5f, 0.5f}},
      {"the lower curve comes first", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 0.1f, curve,
       std::make_shared<engine::AnimationCurve>(engine::AnimationCurve{{{0, 0.3f}, {1, 0.3f}}}), 0, {0.5f, 0}},
      {"a constant: constant minus the remaining share", engine::ParticleSystemAnimationType::WholeSheet, 0, 1, 0.5f, {}, {},
       1, {0, 0.5f}},
  };
  // Size 2 at the origin in every case, so only the texture rectangle differs between them.
  const std::array<Vec2, 4> unit{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
  for (const auto& c : cases) {
    // Every sheet setting is written for each case, so no curve or constant carries over from the
    // one before.
    sheet.animation = c.mode;
    sheet.rowIndex = c.row;
    sheet.cycleCount = c.cycles;
    sheet.frameOverTime.curve = c.curve;
    sheet.frameOverTime.curveMin = c.curveMin;
    sheet.frameOverTime.constant = c.constant;
    Particle p = At(0, 0, 2);
    p.startLifetime = 1;
    // With a lifetime of 1 the life is simply 1 minus this value: 0.6 remaining is life 0.4.
    p.remainingLifetime = c.remaining;
    system_->SetParticles({p});
    ui_->Rebuild();
    const Vec2 a = c.corner, b{c.corner.x + 0.5f, c.corner.y + 0.5f};
    ExpectQuad(0, unit, {{{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}}}, c.what);
  }
}

TEST_F(ParticlesTest, ParticlesRunOnUnscaledTimeAfterEachFrame) {
  Particle p = At(0, 0, 2);
  p.startLifetime = p.remainingLifetime = 10;
  p.velocity = {30, 0, 0};
  system_->SetParticles({p});
  E().set_manualFrameStep(0.1);
  E().set_timeScale(0);
  // Three steps of 0.1 take 0.3 off the lifetime, 10 - 0.3 = 9.7, and move the particle 30 x 0.3 =
  // 9 units. Scaled time would leave both unchanged.
  E().RunFrames(3);
  std::vector<Particle> now(1);
  ASSERT_EQ(system_->GetParticles(now), 1);
  EXPECT_NEAR(now[0].remainingLifetime, 9.7f, 1e-4) << "a paused game still advances the particles";
  EXPECT_NEAR(now[0].position.x, 9, 1e-3);
  EXPECT_TRUE(ui_->verticesDirty()) << "marked for a rebuild after every advance";
  // During the frame instead: the same pace.
  ui_->fixedTime = false;
  E().RunFrames(2);
  system_->GetParticles(now);
  EXPECT_NEAR(now[0].remainingLifetime, 9.5f, 1e-4);
  // Dead particles go.
  E().RunFrames(100);
  EXPECT_EQ(system_->particleCount(), 0);
}

TEST_F(ParticlesTest, AChangedMaterialOrTextureInitialisesAgain) {
  auto texture = engine::MakeTexture(4, 4, {255, 255, 255, 255});
  auto m = engine::Graphic::DefaultMaterial()->Clone();
  m->mainTexture = texture;
  ui_->set_material(m);
  // The new material is checked after a frame has run, as the graphic compares materials while
  // frames pass.
  E().RunFrames(1);
  EXPECT_TRUE(ui_->currentMaterial == m);
  EXPECT_TRUE(ui_->mainTexture() == texture);
  // A new texture on the material in use.
  auto other = engine::MakeTexture(2, 2, {0, 0, 0, 255});
  // The material object is the same as before, so comparing materials alone would miss this
  // change.
  m->mainTexture = other;
  E().RunFrames(1);
  EXPECT_TRUE(ui_->mainTexture() == other);
  // A material without a texture draws white and stays settled.
  m->mainTexture = {};
  E().RunFrames(1);
  EXPECT_TRUE(ui_->mainTexture() == engine::WhiteTexture());
  // 100 serves as a marker: a take-over would cap it to 15 again, so a value still at 100 after
  // two frames shows that none took place.
  system_->main.maxParticles = 100;
  E().RunFrames(2);
  EXPECT_EQ(system_->main.maxParticles, 100) << "not taken over (and capped) again while nothing changed";
  // Another shader: taken over again.
  auto glow = engine::Graphic::DefaultMaterial()->Clone();
  glow->shaderName = "UI/Glow";
  ui_->set_material(glow);
  E().RunFrames(1);
  EXPECT_TRUE(ui_->currentMaterial == glow);
  // The marker is back at the cap, which shows that the system was taken over with the new shader.
  EXPECT_EQ(system_->main.maxParticles, 15);
}

}  // namespace
