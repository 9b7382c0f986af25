// The screen as the engine last drew it: a screen-sized image of 8-bit RGBA pixels, row 0 at the top.
// Captures read it; drawing code writes it. A new buffer is cleared to opaque black.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameBuffer {
 public:
  FrameBuffer(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA bytes, width * height * 4, rows top to bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

  void Clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255);
  // Writes the pixel at (x, y); a point outside the buffer is ignored.
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

  // The whole screen as a PNG file (RGBA).
  std::string EncodePng() const;
  // The part of the screen from (x, y) with the given size as a PNG file of RGB pixels; pixels outside
  // the screen are black. Width and height below 1 give an empty text.
  std::string EncodeRectPng(int x, int y, int width, int height) const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// PNG file of an image: channels 3 (RGB) or 4 (RGBA), rows top to bottom. Empty on failure.
std::string EncodePng(const uint8_t* pixels, int width, int height, int channels);

}  // namespace engine
