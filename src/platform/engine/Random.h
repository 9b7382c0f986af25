// The engine's random numbers, one generator shared by everything that asks.
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  // min inclusive, max exclusive; min when max <= min.
  static int Range(int min, int max);
  // Both ends inclusive; the ends may come in either order.
  static float Range(float min, float max);
};

}  // namespace engine
