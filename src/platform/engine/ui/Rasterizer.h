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

// Draws one triangle; a missing texture counts as white.
void DrawTriangle(FrameBuffer& fb, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const Texture2D* texture);
// Draws the triangles of `indices` over `verts`; indices out of range skip their triangle.
void DrawMesh(FrameBuffer& fb, const std::vector<ScreenVertex>& verts, const std::vector<int>& indices,
              const Texture2D* texture);

}  // namespace Rasterizer

}  // namespace engine
