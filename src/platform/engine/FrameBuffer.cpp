/*
 * Keeps a screen image in one tightly packed byte array and turns all or part of it into PNG bytes
 * in memory. Drawing goes through Clear, SetPixel or the pixel vector itself; both member encoders
 * end in the free EncodePng, which hands the rows to stb and collects its output in a string.
 */
#include "platform/engine/FrameBuffer.h"

#include <algorithm>
#include <cstring>

// stb's encoder, with internal linkage so other users of stb in the same program do not clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

// A negative size becomes 0 before the multiplication, so it gives an empty buffer and not a huge
// one.
FrameBuffer::FrameBuffer(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
  Clear();
}

void FrameBuffer::Clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (pixels_.empty()) return;
  // memset can fill only with one repeated byte, so it serves just the colours whose four bytes
  // are equal; opaque black takes the longer way.
  if (r == g && g == b && b == a) {
    std::memset(pixels_.data(), r, pixels_.size());
    return;
  }
  // One pixel, then the filled part copied onto the rest, doubling each time.
  const uint8_t word[4] = {r, g, b, a};
  std::memcpy(pixels_.data(), word, 4);
  // For 5 pixels (20 bytes) done goes 4, 8, 16, 20; the last copy is cut to the 4 bytes left.
  for (size_t done = 4; done < pixels_.size();) {
    const size_t n = std::min(done, pixels_.size() - done);
    std::memcpy(pixels_.data() + done, pixels_.data(), n);
    done += n;
  }
}

void FrameBuffer::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // With width 10, the point (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  pixels_[i] = r;
  pixels_[i + 1] = g;
  pixels_[i + 2] = b;
  pixels_[i + 3] = a;
}

// The engine:: prefix is needed because the member of the same name hides the free function.
std::string FrameBuffer::EncodePng() const { return engine::EncodePng(pixels_.data(), width_, height_, 4); }

std::string FrameBuffer::EncodeRectPng(int x, int y, int width, int height) const {
  if (width < 1 || height < 1) return {};
  // Starts as zeros, so the pixels skipped below stay black.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  for (int row = 0; row < height; ++row) {
    int sy = y + row;
    if (sy < 0 || sy >= height_) continue;
    for (int col = 0; col < width; ++col) {
      int sx = x + col;
      if (sx < 0 || sx >= width_) continue;
      const uint8_t* src = &pixels_[(static_cast<size_t>(sy) * width_ + sx) * 4];
      uint8_t* dst = &rgb[(static_cast<size_t>(row) * width + col) * 3];
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  }
  return engine::EncodePng(rgb.data(), width, height, 3);
}

namespace {
// Adds each block from stb to the end of the string passed as context.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::string EncodePng(const uint8_t* pixels, int width, int height, int channels) {
  std::string out;
  if (width < 1 || height < 1 || (channels != 3 && channels != 4)) return out;
  // On failure, bytes already appended are dropped, so a caller never gets part of a PNG.
  if (!stbi_write_png_to_func(&Append, &out, width, height, channels, pixels, width * channels)) out.clear();
  return out;
}

}  // namespace engine
