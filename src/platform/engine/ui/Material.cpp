/*
 * Stores the named properties of UI materials and gives access to texture pixels. Floats, vectors,
 * declared names and stored JSON fields are kept apart, and only the existence check looks at all
 * of them. The texel functions turn coordinates counted from the bottom into rows stored from the
 * top, four bytes per texel.
 */
#include "platform/engine/ui/Material.h"

#include <algorithm>
#include <memory>

namespace engine {

// True does not mean a getter has a value: a name that is only declared or stored still reads as
// zero.
bool Material::HasProperty(const std::string& name) const {
  if (name == "_MainTex") return true;
  return floats_.count(name) || vectors_.count(name) || declared_.count(name) || properties.contains(name);
}

// The property containers are copied, so later changes stay separate, but both materials refer to
// the same texture.
Ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shaderName);
  m->properties = properties;
  m->mainTexture = mainTexture;
  m->floats_ = floats_;
  m->vectors_ = vectors_;
  m->declared_ = declared_;
  return Ptr<Material>(m);
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

Vec4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vec4{} : it->second;
}

Ptr<Texture2D> MakeTexture(int width, int height, Color32 fill) {
  auto t = std::make_shared<Texture2D>();
  // Negative sizes become 0 and give an empty pixel buffer.
  t->width = std::max(width, 0);
  t->height = std::max(height, 0);
  t->pixels.resize(static_cast<size_t>(t->width) * t->height * 4);
  for (size_t i = 0; i + 3 < t->pixels.size(); i += 4) {
    t->pixels[i] = fill.r;
    t->pixels[i + 1] = fill.g;
    t->pixels[i + 2] = fill.b;
    t->pixels[i + 3] = fill.a;
  }
  return Ptr<Texture2D>(t);
}

Ptr<Texture2D> WhiteTexture() {
  static std::shared_ptr<Texture2D> white = MakeTexture(1, 1, {255, 255, 255, 255}).shared();
  return Ptr<Texture2D>(white);
}

Color32 TexelAt(const Texture2D& t, int x, int y) {
  // An empty texture or a short buffer gives the default colour, opaque white.
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4) return {};
  x = std::clamp(x, 0, t.width - 1);
  // In a texture 4 high, y 0 reads stored row 3.
  y = t.height - 1 - std::clamp(y, 0, t.height - 1);
  const uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void SetTexel(Texture2D& t, int x, int y, Color32 c) {
  // Outside coordinates are dropped, not clamped as in TexelAt, which would paint over the edge
  // texels.
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  if (t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4) return;
  uint8_t* p = &t.pixels[(static_cast<size_t>(t.height - 1 - y) * t.width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

}  // namespace engine
