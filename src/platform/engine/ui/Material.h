// Materials of UI graphics: a shader name, a main texture and named float and vector properties.
// The rasterizer reads only the main texture; the properties are for the components that set them.
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/ui/Mesh.h"

namespace engine {

class Material : public Object {
 public:
  explicit Material(std::string shader = "UI/Default") : shaderName(std::move(shader)) {}
  std::string TypeName() const override { return "Material"; }

  std::string shaderName;
  nlohmann::json properties = nlohmann::json::object();  // a bundle's stored fields but the shader name
  Ptr<Texture2D> mainTexture;

  // A new material with this one's shader, texture and properties.
  Ptr<Material> Clone() const;

  // A property exists once set, stored, or declared by the shader's property list.
  bool HasProperty(const std::string& name) const;
  void DeclareProperty(const std::string& name) { declared_[name] = true; }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetVector(const std::string& name, Vec4 v) { vectors_[name] = v; }
  Vec4 GetVector(const std::string& name) const;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> vectors_;
  std::map<std::string, bool> declared_;
};

// The engine's shared 1x1 opaque white texture, drawn when a graphic has none.
Ptr<Texture2D> WhiteTexture();
// A texture of the given size filled with one colour.
Ptr<Texture2D> MakeTexture(int width, int height, Color32 fill);
// The texel at (x, y) counted from the bottom left (pixels are stored top row first); coordinates
// are clamped into the texture.
Color32 TexelAt(const Texture2D& t, int x, int y);
void SetTexel(Texture2D& t, int x, int y, Color32 c);

}  // namespace engine
