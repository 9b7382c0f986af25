// Small value types of the engine: vectors, colours, rectangles.
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  // Exact comparison of the floats, without a tolerance; a NaN member makes a value unequal even
  // to itself.
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float f) const { return {x * f, y * f, z * f}; }
  static Vec3 One() { return {1, 1, 1}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// NaN is tested first because std::clamp would hand it back unchanged.
inline float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
// t is not clamped, so values outside 0..1 extrapolate: Lerp(10, 20, 1.5) gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
