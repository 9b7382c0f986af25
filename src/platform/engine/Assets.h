// Asset objects the engine hands out: textures, sprites, text assets. Loaders (resource bundles,
// web requests) create them; UI components show them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Texture2D : public Object {
 public:
  std::string TypeName() const override { return "Texture2D"; }
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, row by row, top row first (as PNG files store them)
};

class Sprite : public Object {
 public:
  std::string TypeName() const override { return "Sprite"; }
  Ptr<Texture2D> texture;
  Rect rect;  // pixels in the texture
};

class TextAsset : public Object {
 public:
  std::string TypeName() const override { return "TextAsset"; }
  std::string bytes;
  const std::string& text() const { return bytes; }
};

}  // namespace engine
