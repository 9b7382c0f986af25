// Asset kinds served from resource bundles beside the engine's textures, sprites and text assets,
// and the decoders that turn stored bytes into them.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Material.h"

namespace engine {

// Sprites cut from one texture, looked up by name.
class SpriteAtlas : public Object {
 public:
  std::string TypeName() const override { return "SpriteAtlas"; }
  int spriteCount() const { return static_cast<int>(sprites.size()); }
  Ptr<Sprite> GetSprite(const std::string& spriteName) const;

  Ptr<Texture2D> texture;
  std::vector<Ptr<Sprite>> sprites;  // in the order the atlas lists them
};

class AudioClip : public Object {
 public:
  std::string TypeName() const override { return "AudioClip"; }
  float length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.f; }

  int channels = 0;
  int frequency = 0;          // sample frames per second
  int samples = 0;            // sample frames per channel
  std::vector<float> data;    // interleaved, -1..1, samples * channels values
};

// A prefab as its object tree (the JSON that built-in prefabs use); instantiated on demand.
class Prefab : public Object {
 public:
  std::string TypeName() const override { return "Prefab"; }
  Ptr<GameObject> Instantiate(const Ptr<GameObject>& parent = {}) const;

  nlohmann::json tree;
  std::string source;  // bundle and asset, for error lines
};

// Decoders. Each returns false with `error` set when the bytes are not of that kind.
bool DecodePng(std::string_view bytes, Texture2D& into, std::string& error);
bool DecodeWav(std::string_view bytes, AudioClip& into, std::string& error);
// Cheap header check of a PNG (size without decoding the pixels).
bool PeekPngSize(std::string_view bytes, int& width, int& height, std::string& error);

// Largest texture side accepted from a bundle, so a small file cannot ask for gigabytes of pixels.
inline constexpr int kMaxTextureSide = 16384;
inline constexpr long long kMaxTexturePixels = 8192LL * 8192LL;

}  // namespace engine
