// Draws the live particles of the particle system on its object as UI quads, so particle effects
// sort and mask like the rest of the UI. The system's own renderer is turned off; the particles run
// on unscaled time (pausing the game's time scale does not stop them), advanced after each frame
// (`fixedTime`) or during it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/ui/ParticleSystem.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

class UIParticleSystem : public engine::MaskableGraphic {
 public:
  std::string TypeName() const override { return "UIParticleSystem"; }
  bool fixedTime = true;
  int maxParticleCount = 15;
  engine::Ptr<engine::GameObject> _transform;
  engine::Ptr<engine::ParticleSystem> pSystem;
  std::vector<engine::Particle> particles;
  std::array<engine::UIVertex, 4> _quad{};
  engine::Vec4 imageUV{};
  int textureSheetAnimationFrames = 0;
  engine::Vec2 textureSheetAnimationFrameSize{};
  engine::Ptr<engine::ParticleSystemRenderer> pRenderer;
  engine::Ptr<engine::Material> currentMaterial;
  engine::Ptr<engine::Texture2D> currentTexture;

  // Finds and takes over the particle system on its object; false when there is none.
  bool Initialize();
  engine::Ptr<engine::Texture2D> mainTexture() const override;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) override;

 private:
  // Advances the system by the unscaled time since the last advance, rebuilds, checks the material.
  void Advance();
  void CheckMaterial();
  engine::Vec4 FrameRect(const engine::Particle& p) const;
  engine::Vec3 InverseTransform(engine::Vec3 world) const;
  float CanvasScaleFactor() const;
  double lastAdvance_ = 0;
};

}  // namespace AppFramework
