// Draws triangles into the frame buffer. Positions are screen pixels with the origin at the bottom
// left (the buffer's rows run top to bottom, so y is flipped on the way in). A pixel belongs to a
// triangle when its centre lies inside it or on a top or left edge, so triangles sharing an edge
// cover each pixel once. Colours are interpolated across the triangle, the texture is sampled at
// the nearest texel (UV clamped to 0..1, v = 0 at the texture's last (bottom) row) and multiplied by the
// vertex colour; the result is blended over the buffer by its alpha.
#pragma once
#include <vector>

#include "platform/engine/FrameBuffer.h"
#include "platform/engine/ui/Mesh.h"

namespace engine {

class Texture2D;

namespace Rasterizer {

struct ScreenVertex {
  float x = 0, y = 0;  // screen pixels, y up
  Color32 color{};
  Vec2 uv{};
};

// How the covered pixels are found. Every method gives the same pixels; the default takes the
// quickest way for each triangle, the others are there so tests can hold the quick ways to the
// plain one.
enum class Method {
  Fastest,  // one-colour untextured rectangles filled whole, other triangles row by row
  Rows,     // each triangle row by row: each row's covered run found first, then filled
  Pixels,   // each pixel of a triangle's box tested on its own
};

// Draws one triangle; a missing texture counts as white.
void DrawTriangle(FrameBuffer& fb, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const Texture2D* texture, Method method = Method::Fastest);
// Draws the triangles of `indices` over `verts` in order; indices out of range skip their triangle.
void DrawMesh(FrameBuffer& fb, const std::vector<ScreenVertex>& verts, const std::vector<int>& indices,
              const Texture2D* texture, Method method = Method::Fastest);

}  // namespace Rasterizer

}  // namespace engine
