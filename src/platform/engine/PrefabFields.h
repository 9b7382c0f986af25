// Readers of a prefab entry's fields, for component factories. An absent field gives the fallback
// (the component's default); a field of the wrong type is logged as an error naming it and gives the
// fallback too, so one bad field never stops the rest of the prefab.
//
// Shapes: flags are JSON booleans; integers are whole numbers within the member's range; floats are
// any number within the float range; vectors are arrays of 2 or 3 numbers; colours are [r, g, b, a],
// 0..1 for Color and whole numbers 0..255 for Color32; lists are arrays of one such shape, with null
// for an absent entry where the member allows one.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Mesh.h"

namespace engine {

namespace prefab_fields {

using nlohmann::json;

// Each Read converts v into out and answers true, or answers false (out untouched) for another shape.
template <class T>
bool Read(const json& v, std::vector<T>& out);
template <class T, size_t N>
bool Read(const json& v, std::array<T, N>& out);
template <class T>
bool Read(const json& v, std::optional<T>& out);

inline bool Read(const json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
bool Read(const json& v, T& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (!std::in_range<T>(u)) return false;
    out = static_cast<T>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (!std::in_range<T>(i)) return false;
    out = static_cast<T>(i);
    return true;
  }
  // Writers that keep every number as a float give whole numbers as 3.0.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max()))
      return false;
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

inline bool Read(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

inline bool Read(const json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

// Fixed-size arrays of floats, read all or nothing.
template <size_t N>
bool ReadFloats(const json& v, float (&out)[N]) {
  if (!v.is_array() || v.size() != N) return false;
  float tmp[N];
  for (size_t i = 0; i < N; ++i)
    if (!Read(v[i], tmp[i])) return false;
  for (size_t i = 0; i < N; ++i) out[i] = tmp[i];
  return true;
}

inline bool Read(const json& v, Vec2& out) {
  float f[2];
  if (!ReadFloats(v, f)) return false;
  out = {f[0], f[1]};
  return true;
}

inline bool Read(const json& v, Vec3& out) {
  float f[3];
  if (!ReadFloats(v, f)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

inline bool Read(const json& v, Color& out) {
  float f[4];
  if (!ReadFloats(v, f)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

inline bool Read(const json& v, Color32& out) {
  if (!v.is_array() || v.size() != 4) return false;
  std::uint8_t c[4];
  for (size_t i = 0; i < 4; ++i)
    if (!Read(v[i], c[i])) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

template <class T>
bool Read(const json& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  T value{};
  if (!Read(v, value)) return false;
  out = std::move(value);
  return true;
}

template <class T>
bool Read(const json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  std::vector<T> list;
  list.reserve(v.size());
  for (const auto& item : v) {
    T value{};
    if (!Read(item, value)) return false;
    list.push_back(std::move(value));
  }
  out = std::move(list);
  return true;
}

template <class T, size_t N>
bool Read(const json& v, std::array<T, N>& out) {
  if (!v.is_array() || v.size() != N) return false;
  std::array<T, N> tmp{};
  for (size_t i = 0; i < N; ++i)
    if (!Read(v[i], tmp[i])) return false;
  out = tmp;
  return true;
}

inline void LogBadField(const char* key, const char* what) {
  Log::Error(std::string("Prefab field \"") + key + "\" " + what);
}

}  // namespace prefab_fields

// The entry's field `key`, or fallback when it is absent or of the wrong type (logged).
template <class T>
T Field(const nlohmann::json& f, const char* key, T fallback) {
  if (!f.is_object() || !f.contains(key)) return fallback;
  T value = fallback;
  if (prefab_fields::Read(f[key], value)) return value;
  prefab_fields::LogBadField(key, "has the wrong type");
  return fallback;
}

// A number that must lie within [lo, hi] (an enumeration's values, say); one outside is logged and
// gives the fallback.
template <class T>
  requires std::is_arithmetic_v<T>
T FieldIn(const nlohmann::json& f, const char* key, T fallback, T lo, T hi) {
  if (!f.is_object() || !f.contains(key)) return fallback;
  T value = fallback;
  if (!prefab_fields::Read(f[key], value)) {
    prefab_fields::LogBadField(key, "has the wrong type");
    return fallback;
  }
  if (value < lo || value > hi) {
    prefab_fields::LogBadField(key, "is out of range");
    return fallback;
  }
  return value;
}

inline Vec2 Field2(const nlohmann::json& f, const char* key, Vec2 fallback) { return Field(f, key, fallback); }
inline Color FieldColor(const nlohmann::json& f, Color fallback) { return Field(f, "color", fallback); }

}  // namespace engine
