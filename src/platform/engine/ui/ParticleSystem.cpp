/*
 * Evaluates curves and moves a list of live particles that is held to main.maxParticles. Emit
 * refuses a particle when the list is full, while the other changes trim the list from its end.
 */
#include "platform/engine/ui/ParticleSystem.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // Finds the first key at or after t: keys (0, 0) and (2, 10) give 2.5 at 0.5.
  for (size_t i = 1; i < keys.size(); ++i) {
    const auto& [t1, v1] = keys[i];
    if (t > t1) continue;
    const auto& [t0, v0] = keys[i - 1];
    return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
  }
  return keys.back().second;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // The caller sizes out beforehand; an empty vector receives nothing.
  const size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::Cap() {
  // A negative limit counts as 0.
  const size_t cap = static_cast<size_t>(std::max(main.maxParticles, 0));
  if (particles_.size() > cap) particles_.resize(cap);
}

void ParticleSystem::SetParticles(std::vector<Particle> particles) {
  particles_ = std::move(particles);
  Cap();
}

void ParticleSystem::Emit(const Particle& p) {
  if (static_cast<int>(particles_.size()) < main.maxParticles) particles_.push_back(p);
}

void ParticleSystem::Simulate(float t, bool /*withChildren*/, bool restart, bool /*fixedTimeStep*/) {
  if (restart) {
    particles_.clear();
    simulatedTime_ = 0;
  }
  // Also stops NaN. The restart has already happened, so a zero step can be used just to clear.
  if (!(t > 0)) return;
  simulatedTime_ += t;
  for (auto& p : particles_) {
    p.remainingLifetime -= t;
    p.position = p.position + p.velocity * t;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  Cap();
}

}  // namespace engine
