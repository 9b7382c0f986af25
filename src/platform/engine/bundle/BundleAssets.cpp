/*
 * Decodes PNG and WAV bytes into textures and audio clips, and provides sprite lookup in atlases
 * and instantiation of prefabs. DecodePng checks signature and dimensions through PeekPngSize,
 * filters the chunks with CheckedDataChunks, and then lets stb decode. DecodeWav walks the RIFF
 * chunks; ReadFormat must accept the format before Sample turns stored values into floats. When
 * decoding is refused, `error` is set and the target texture or clip keeps its former contents.
 */
#include "platform/engine/bundle/BundleAssets.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/engine/Resources.h"

// stb's decoder, with internal linkage so other users of stb in the same program do not clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

Ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
  // Destroyed sprites test false and are skipped; of two live sprites with the same name, the
  // first in the list is returned.
  for (auto& s : sprites)
    if (s && s->name() == spriteName) return s;
  return {};
}

Ptr<GameObject> Prefab::Instantiate(const Ptr<GameObject>& parent) const {
  return Resources::Instantiate(tree, parent, source.empty() ? name() : source);
}

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(std::string_view bytes) {
  return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

// Walks the chunks up to the end marker before stb sees them. stb copies an empty image-data
// chunk that comes before any image data from a null buffer, which is undefined; such chunks carry
// nothing, so they are dropped (into `copy`), even one cut off before its checksum. stb also grows
// its buffer to an image-data chunk's stated length before reading it, so a chunk that states more
// bytes than the file holds is refused here (nullopt) rather than allocated. The walk stops at the
// first other chunk that does not fit and leaves the rest for stb to refuse.
std::optional<std::string_view> CheckedDataChunks(std::string_view bytes, std::string& copy) {
  bool copying = false;
  // The caller has already matched the signature, so size minus pos cannot wrap. `chunk` is capped
  // at what is left, which keeps this true in each round.
  size_t pos = sizeof kPngSignature;
  while (bytes.size() - pos >= 8) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    size_t length = static_cast<size_t>(p[0]) << 24 | static_cast<size_t>(p[1]) << 16 |
                    static_cast<size_t>(p[2]) << 8 | p[3];
    // The 12 extra bytes are the length, type and checksum fields of 4 bytes each, so a chunk of
    // length 13 takes 25 bytes.
    size_t chunk = std::min(bytes.size() - pos, length + 12);
    const bool data = std::memcmp(p + 4, "IDAT", 4) == 0;
    bool drop = length == 0 && data;
    if (data && length > bytes.size() - pos - 8) return std::nullopt;
    if (!drop && chunk < length + 12) break;
    // Copying starts at the first dropped chunk, with everything before it. An image without such
    // a chunk is returned as the original view and costs no allocation.
    if (drop && !copying) {
      copy.assign(bytes.substr(0, pos));
      copying = true;
    } else if (!drop && copying) {
      copy.append(bytes.substr(pos, chunk));
    }
    pos += chunk;
    if (std::memcmp(p + 4, "IEND", 4) == 0) break;
  }
  if (!copying) return bytes;
  // Appends whatever lies beyond the point where the walk stopped; pos may equal the size, for
  // which substr gives an empty view.
  copy.append(bytes.substr(pos));
  // This view points into the caller's string, which must outlive its use.
  return std::string_view(copy);
}
}  // namespace

bool PeekPngSize(std::string_view bytes, int& width, int& height, std::string& error) {
  if (!IsPng(bytes)) {
    error = "not a PNG image";
    return false;
  }
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "PNG image too large";
    return false;
  }
  int comp = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                             &height, &comp)) {
    error = std::string("unreadable PNG header (") + stbi_failure_reason() + ")";
    return false;
  }
  // The product is formed in 64 bits, so two large sides cannot overflow before the comparison.
  if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
      static_cast<long long>(width) * height > kMaxTexturePixels) {
    error = "PNG size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return false;
  }
  return true;
}

bool DecodePng(std::string_view bytes, Texture2D& into, std::string& error) {
  int w = 0, h = 0;
  // The dimensions come from the header alone, so an oversized image is refused before its pixels
  // are decoded.
  if (!PeekPngSize(bytes, w, h, error)) return false;
  std::string copy;
  auto png = CheckedDataChunks(bytes, copy);
  if (!png) {
    error = "damaged PNG image (image data runs past the end of the file)";
    return false;
  }
  int comp = 0;
  // The final 4 asks for four channels whatever the file stores, so a 2x3 image gives 24 bytes.
  // `comp` receives the file's own channel count.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()), static_cast<int>(png->size()), &w,
                                      &h, &comp, 4);
  if (!px) {
    error = std::string("damaged PNG image (") + stbi_failure_reason() + ")";
    return false;
  }
  into.width = w;
  into.height = h;
  into.pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return true;
}

namespace {
// Both readers put little-endian values together byte by byte, so alignment and host byte order do
// not matter: 44 AC 00 00 reads as 44100.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
  int encoding = 0;  // 1 integer PCM, 3 float
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  int blockAlign = 0;
};

bool ReadFormat(const unsigned char* p, uint32_t size, WavFormat& f, std::string& error) {
  if (size < 16) {
    error = "WAV format chunk too short";
    return false;
  }
  f.encoding = U16(p);
  f.channels = U16(p + 2);
  uint32_t rate = U32(p + 4);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.encoding == 0xFFFE) {  // extensible: the real encoding is the first field of the sub-format
    if (size < 40) {
      error = "WAV extensible format chunk too short";
      return false;
    }
    // The value replaces 0xFFFE, so an extensible file passes through the same encoding checks as
    // a plain one.
    f.encoding = U16(p + 24);
  }
  bool intOk = f.encoding == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  bool floatOk = f.encoding == 3 && (f.bits == 32 || f.bits == 64);
  if (!intOk && !floatOk) {
    error = "unsupported WAV encoding " + std::to_string(f.encoding) + " with " + std::to_string(f.bits) + " bits";
    return false;
  }
  if (f.channels < 1 || f.channels > 16) {
    error = "unsupported WAV channel count " + std::to_string(f.channels);
    return false;
  }
  if (rate < 1 || rate > 768000) {
    error = "unsupported WAV sample rate " + std::to_string(rate);
    return false;
  }
  f.frequency = static_cast<int>(rate);
  // Frames are counted by blockAlign but samples are stepped by bits / 8, so the two must agree: 2
  // channels of 16 bits need 4. With the channel check above, this also rules out a zero divisor
  // in DecodeWav.
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = "inconsistent WAV block size";
    return false;
  }
  return true;
}

float Sample(const unsigned char* p, const WavFormat& f) {
  switch (f.bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives 0.9921875.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.f;
    case 16: return static_cast<int16_t>(U16(p)) / 32768.f;
    case 24: {
      // The three bytes fill the top of the word so that the shift back by 8 carries the sign: FF
      // FF FF becomes -1, not 16777215.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.f;
    }
    case 32:
      if (f.encoding == 3) {
        float v;
        uint32_t u = U32(p);
        std::memcpy(&v, &u, 4);
        return v;
      }
      // Dividing as a double keeps all 32 bits until the single rounding to float.
      return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    case 64: {
      uint64_t u = static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
      double v;
      std::memcpy(&v, &u, 8);
      return static_cast<float>(v);
    }
  }
  return 0.f;
}
}  // namespace

bool DecodeWav(std::string_view bytes, AudioClip& into, std::string& error) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  WavFormat fmt;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= n) {
    const unsigned char* chunk = p + pos;
    uint32_t size = U32(chunk + 4);
    // The loop condition guarantees 8 bytes after pos, so the subtraction cannot wrap. The test
    // comes before any of the body is read.
    if (size > n - pos - 8) {
      error = "WAV chunk runs past the end of the file";
      return false;
    }
    const unsigned char* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ReadFormat(body, size, fmt, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "WAV data before its format";
        return false;
      }
      // The division drops an incomplete last frame: 10 bytes with a block size of 4 give 2
      // frames.
      size_t frames = size / static_cast<size_t>(fmt.blockAlign);
      if (frames > static_cast<size_t>(INT32_MAX)) {
        error = "WAV file too long";
        return false;
      }
      into.channels = fmt.channels;
      into.frequency = fmt.frequency;
      into.samples = static_cast<int>(frames);
      into.data.resize(frames * fmt.channels);
      size_t step = static_cast<size_t>(fmt.bits / 8);
      // Samples stay interleaved by channel as in the file. The last one read lies within frames *
      // blockAlign, which is at most `size`.
      for (size_t i = 0; i < into.data.size(); ++i) into.data[i] = Sample(body + i * step, fmt);
      return true;
    }
    // A 5-byte chunk advances pos by 14: 8 for its header, 5 for its body and 1 for padding.
    pos += 8 + static_cast<size_t>(size) + (size & 1);  // chunks are padded to an even size
  }
  error = haveFormat ? "WAV file without data" : "WAV file without format";
  return false;
}

}  // namespace engine
