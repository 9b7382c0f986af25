/*
 * Turns the live particles of a particle system into UI quads. Initialize takes the system over,
 * picks the texture, sizes the particle buffer and reads the sheet layout. Each frame either
 * Update or LateUpdate calls Advance, which simulates and marks the graphic dirty; OnPopulateMesh
 * then writes one quad per particle. A null pSystem also means "not set up": clearing it makes the
 * next Initialize repeat the whole takeover.
 */
#include "ui/UIParticleSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace AppFramework {

using engine::Vec3;
using engine::Vec4;

void UIParticleSystem::Awake() {
  raycastTarget = false;
  // Without this start value the first step would cover all the time since the clock's zero.
  if (auto* e = engine::Engine::TryCurrent()) lastAdvance_ = e->unscaledTime();
  if (!Initialize()) set_enabled(false);
}

bool UIParticleSystem::Initialize() {
  if (!_transform) _transform = gameObject();
  if (!pSystem) {
    pSystem = GetComponent<engine::ParticleSystem>();
    if (!pSystem) return false;
    // Only ever lowers the limit: with a maximum of 15, a system of 100 drops to 15 and one of 10
    // keeps 10.
    if (pSystem->main.maxParticles > maxParticleCount) pSystem->main.maxParticles = maxParticleCount;
    pRenderer = GetComponent<engine::ParticleSystemRenderer>();
    if (pRenderer) {
      pRenderer->sharedMaterial = {};
      pRenderer->set_enabled(false);
    }
    currentMaterial = material();
    if (currentMaterial && currentMaterial->HasProperty("_MainTex"))
      currentTexture = currentMaterial->mainTexture ? currentMaterial->mainTexture : engine::WhiteTexture();
    set_material(currentMaterial);
    pSystem->main.scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
    // Emptied so that the resize below fits the buffer to the limit just applied.
    particles.clear();
  }
  if (particles.empty()) particles.resize(static_cast<size_t>(std::max(pSystem->main.maxParticles, 0)));
  imageUV = {0, 0, 1, 1};
  const auto& sheet = pSystem->textureSheetAnimation;
  textureSheetAnimationFrames = 0;
  textureSheetAnimationFrameSize = {0, 0};
  if (sheet.enabled) {
    // At least one tile each way keeps the divisions below valid. A 4 by 2 sheet gives 8 frames of
    // 0.25 by 0.5.
    const int tx = std::max(sheet.numTilesX, 1), ty = std::max(sheet.numTilesY, 1);
    textureSheetAnimationFrames = tx * ty;
    textureSheetAnimationFrameSize = {1.f / tx, 1.f / ty};
  }
  return true;
}

engine::Ptr<engine::Texture2D> UIParticleSystem::mainTexture() const {
  return currentTexture ? currentTexture : engine::WhiteTexture();
}

float UIParticleSystem::CanvasScaleFactor() const {
  // The nearest canvas at or above the object decides. The result is used as a divisor, so a
  // factor of 0 counts as 1.
  for (auto go = gameObject(); go; go = go->parent())
    if (auto c = go->GetComponent<engine::Canvas>()) return c->scaleFactor != 0 ? c->scaleFactor : 1.f;
  return 1;
}

Vec3 UIParticleSystem::InverseTransform(Vec3 world) const {
  if (!_transform) return world;
  const Vec3 origin = _transform->position(), s = _transform->lossyScale();
  // An axis scaled to 0 yields 0 instead of an infinite coordinate.
  auto div = [](float v, float by) { return by != 0 ? v / by : 0.f; };
  return {div(world.x - origin.x, s.x), div(world.y - origin.y, s.y), div(world.z - origin.z, s.z)};
}

Vec4 UIParticleSystem::FrameRect(const engine::Particle& p) const {
  const auto& sheet = pSystem->textureSheetAnimation;
  if (!sheet.enabled || textureSheetAnimationFrames <= 0) return imageUV;
  // Runs from 0 at birth to 1 at the end: 1 second left of 4 gives 0.75. A particle with no
  // lifetime counts as finished.
  const float life = p.startLifetime != 0 ? 1 - p.remainingLifetime / p.startLifetime : 1;
  const auto& fot = sheet.frameOverTime;
  float progress;
  // The first source present wins: curveMin, then curve, then a positive constant, then the life
  // itself. A constant of 1 gives the same progress as the life.
  if (fot.curveMin) progress = fot.curveMin->Evaluate(life);
  else if (fot.curve) progress = fot.curve->Evaluate(life);
  else if (fot.constant > 0) progress = fot.constant - (p.startLifetime != 0 ? p.remainingLifetime / p.startLifetime : 0);
  else progress = life;
  const float cycles = progress * sheet.cycleCount;
  // Keeps the fraction, so 2.25 cycles stand at 0.25 and a whole number of cycles is back at the
  // first frame.
  progress = engine::Clamp01(cycles - std::floor(cycles));
  const int tilesX = std::max(sheet.numTilesX, 1);
  int frame = 0;
  if (sheet.animation == engine::ParticleSystemAnimationType::WholeSheet)
    frame = static_cast<int>(std::floor(progress * textureSheetAnimationFrames));
  else if (sheet.animation == engine::ParticleSystemAnimationType::SingleRow)
    frame = static_cast<int>(std::floor(progress * tilesX)) + sheet.rowIndex * tilesX;
  // Wraps a frame outside the sheet back into it: with 8 frames, 10 becomes 2 and -3 becomes 5.
  frame %= textureSheetAnimationFrames;
  if (frame < 0) frame += textureSheetAnimationFrames;
  const engine::Vec2 size = textureSheetAnimationFrameSize;
  Vec4 f;
  // Frame 5 of a 4 by 2 sheet is column 1, row 1: x from 0.25 to 0.5, y from 0.5 to 1.
  f.x = static_cast<float>(frame % tilesX) * size.x;
  f.y = static_cast<float>(frame / tilesX) * size.y;
  f.z = f.x + size.x;
  f.w = f.y + size.y;
  return f;
}

void UIParticleSystem::OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect&) {
  vh.Clear();
  if (!gameObject() || !gameObject()->activeInHierarchy() || !pSystem) return;
  const int n = pSystem->GetParticles(particles);
  const bool local = pSystem->main.simulationSpace == engine::ParticleSystemSimulationSpace::Local;
  const bool shape = pSystem->main.scalingMode == engine::ParticleSystemScalingMode::Shape;
  for (int i = 0; i < n; ++i) {
    const engine::Particle& p = particles[static_cast<size_t>(i)];
    Vec3 pos = local ? p.position : InverseTransform(p.position);
    const float angle = -p.rotation * 0.017453292f;
    const float angle90 = angle + 1.5707964f;
    const engine::Color32 colour = p.GetCurrentColor(*pSystem);
    // Half the size, since the corners lie this far to either side of the centre.
    const float s = p.GetCurrentSize(*pSystem) * 0.5f;
    // Initialize sets Hierarchy, so this applies only if the mode has been changed to Shape since.
    if (shape) {
      const float f = CanvasScaleFactor();
      pos.x /= f;
      pos.y /= f;
    }
    const Vec4 F = FrameRect(p);
    // Lower left, upper left, upper right, lower right; the positions below must keep the same
    // order.
    const engine::Vec2 uvs[4] = {{F.x, F.y}, {F.x, F.w}, {F.z, F.w}, {F.z, F.y}};
    for (int k = 0; k < 4; ++k) {
      _quad[static_cast<size_t>(k)] = engine::UIVertex::simpleVert();
      _quad[static_cast<size_t>(k)].color = colour;
      _quad[static_cast<size_t>(k)].uv0 = uvs[k];
    }
    if (angle == 0) {
      _quad[0].position = {pos.x - s, pos.y - s, 0};
      _quad[1].position = {pos.x - s, pos.y + s, 0};
      _quad[2].position = {pos.x + s, pos.y + s, 0};
      _quad[3].position = {pos.x + s, pos.y - s, 0};
    } else {
      // R and U are the quad's half-width and half-height vectors after rotation; each corner is
      // the centre plus or minus both.
      const engine::Vec2 R{std::cos(angle) * s, std::sin(angle) * s};
      const engine::Vec2 U{std::cos(angle90) * s, std::sin(angle90) * s};
      _quad[0].position = {pos.x - R.x - U.x, pos.y - R.y - U.y, 0};
      _quad[1].position = {pos.x - R.x + U.x, pos.y - R.y + U.y, 0};
      _quad[2].position = {pos.x + R.x + U.x, pos.y + R.y + U.y, 0};
      _quad[3].position = {pos.x + R.x - U.x, pos.y + R.y - U.y, 0};
    }
    vh.AddUIVertexQuad(_quad.data());
  }
}

void UIParticleSystem::Advance() {
  const double now = engine::Engine::Current().unscaledTime();
  const double dt = now - lastAdvance_;
  lastAdvance_ = now;
  if (pSystem) pSystem->Simulate(static_cast<float>(dt), false, false, true);
  // Moving particles do not touch the graphic by themselves, so without this the old mesh would
  // stay.
  SetAllDirty();
  CheckMaterial();
}

void UIParticleSystem::CheckMaterial() {
  const auto m = material();
  bool reinit = false;
  // Compared with the texture Initialize takes, so a material without one does not re-initialise
  // every frame.
  if (currentMaterial && currentTexture != (currentMaterial->mainTexture ? currentMaterial->mainTexture : engine::WhiteTexture()))
    reinit = true;
  if (m && currentMaterial && m->shaderName != currentMaterial->shaderName) reinit = true;
  if (reinit) {
    // With pSystem still set, Initialize would skip the material and texture and refresh only the
    // sheet data.
    pSystem = {};
    Initialize();
  }
}

void UIParticleSystem::Update() {
  if (!fixedTime) Advance();
}

void UIParticleSystem::LateUpdate() {
  if (fixedTime) Advance();
  // Comparing identity also catches a swapped material whose shader and texture are the same.
  if (material().get() != currentMaterial.get()) {
    pSystem = {};
    Initialize();
  }
}

}  // namespace AppFramework
