// The engine's particle system, as far as the UI reads it: live particles (placed by code or
// advanced by Simulate), the main module's limits and spaces, the texture-sheet module and the
// particle renderer. The stand-in emits nothing by itself and advances only when simulated.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Material.h"
#include "platform/engine/ui/Mesh.h"

namespace engine {

// A piecewise linear curve through (time, value) keys sorted by time; constant outside them.
struct AnimationCurve {
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float t) const;
};

struct MinMaxCurve {
  float constant = 0;
  std::shared_ptr<AnimationCurve> curve;     // none: not a curve
  std::shared_ptr<AnimationCurve> curveMin;  // the lower curve of a two-curve range
};

enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };

class ParticleSystem;

struct Particle {
  Vec3 position{};
  Vec3 velocity{};
  float rotation = 0;  // degrees about the view axis
  float startLifetime = 1;
  float remainingLifetime = 1;
  float startSize = 1;
  Color32 startColor{};
  // No over-lifetime modules: the current values are the start values.
  Color32 GetCurrentColor(const ParticleSystem&) const { return startColor; }
  float GetCurrentSize(const ParticleSystem&) const { return startSize; }
};

class ParticleSystemRenderer : public Component {
 public:
  std::string TypeName() const override { return "ParticleSystemRenderer"; }
  Ptr<Material> sharedMaterial;
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    int maxParticles = 1000;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  };
  struct TextureSheetAnimationModule {
    bool enabled = false;
    int numTilesX = 1, numTilesY = 1;  // read as at least 1
    ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
    int rowIndex = 0;
    float cycleCount = 1;
    MinMaxCurve frameOverTime;
  };

  std::string TypeName() const override { return "ParticleSystem"; }
  MainModule main;
  TextureSheetAnimationModule textureSheetAnimation;

  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Copies the live particles into out (at most its size); returns how many.
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles; those beyond maxParticles are dropped.
  void SetParticles(std::vector<Particle> particles);
  void Emit(const Particle& p);
  // Advances the particles by t seconds (lifetimes run down, positions follow velocities); dead
  // ones are removed. restart clears them first.
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
  float simulatedTime() const { return simulatedTime_; }

 private:
  void Cap();
  std::vector<Particle> particles_;
  float simulatedTime_ = 0;
};

}  // namespace engine
