#include "platform/engine/Random.h"

#include <mutex>
#include <random>
#include <utility>

namespace engine {

namespace {
std::mutex g_mutex;
std::mt19937& Generator() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) {
  std::lock_guard lock(g_mutex);
  Generator().seed(seed);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::lock_guard lock(g_mutex);
  return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  std::lock_guard lock(g_mutex);
  // A closed range: pick from [0, 1] on a fine grid so both ends can come out.
  constexpr uint32_t kSteps = 1u << 24;
  float t = static_cast<float>(std::uniform_int_distribution<uint32_t>(0, kSteps)(Generator())) / kSteps;
  return min + (max - min) * t;
}

}  // namespace engine
