#include "platform/engine/ui/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Assets.h"

namespace engine {

namespace Rasterizer {

namespace {

// In buffer coordinates (y down).
struct P {
  float x, y;
};

float Edge(P a, P b, P p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Top-left rule for a clockwise-on-screen (positive area, y down) triangle.
bool TopLeft(P a, P b) { return (a.y == b.y && b.x > a.x) || (b.y < a.y); }

inline uint8_t Mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

void DrawTriangle(FrameBuffer& fb, const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc,
                  const Texture2D* texture) {
  const int W = fb.width(), H = fb.height();
  if (W <= 0 || H <= 0) return;
  const ScreenVertex* v[3] = {&va, &vb, &vc};
  P p[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
    p[i] = {v[i]->x, static_cast<float>(H) - v[i]->y};
  }
  float area = Edge(p[0], p[1], p[2]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(p[1], p[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  const float fx0 = std::min({p[0].x, p[1].x, p[2].x}), fx1 = std::max({p[0].x, p[1].x, p[2].x});
  const float fy0 = std::min({p[0].y, p[1].y, p[2].y}), fy1 = std::max({p[0].y, p[1].y, p[2].y});
  const int x0 = std::max(0, static_cast<int>(std::floor(fx0))), x1 = std::min(W - 1, static_cast<int>(std::ceil(fx1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(fy0))), y1 = std::min(H - 1, static_cast<int>(std::ceil(fy1)));
  if (x0 > x1 || y0 > y1) return;

  const bool tl0 = TopLeft(p[1], p[2]), tl1 = TopLeft(p[2], p[0]), tl2 = TopLeft(p[0], p[1]);
  // A single opaque white texel changes nothing: skip the sampling.
  const bool hasTexture = texture && texture->width > 0 && texture->height > 0 &&
                          texture->pixels.size() >= static_cast<size_t>(texture->width) * texture->height * 4 &&
                          !(texture->width == 1 && texture->height == 1 && texture->pixels[0] == 255 &&
                            texture->pixels[1] == 255 && texture->pixels[2] == 255 && texture->pixels[3] == 255);
  const bool flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  const float inv = 1.f / area;
  uint8_t* pixels = fb.pixels().data();
  // Edge values step by constants along a row: E(x + 1) = E(x) - dy.
  const float a0 = -(p[2].y - p[1].y), a1 = -(p[0].y - p[2].y), a2 = -(p[1].y - p[0].y);
  for (int y = y0; y <= y1; ++y) {
    const P start{x0 + 0.5f, y + 0.5f};
    float w0 = Edge(p[1], p[2], start), w1 = Edge(p[2], p[0], start), w2 = Edge(p[0], p[1], start);
    // The row's span inside all three edges, widened by a pixel each way; the exact test below
    // still decides every pixel.
    int kmin = 0, kmax = x1 - x0;
    bool empty = false;
    for (auto [w, a] : {std::pair{w0, a0}, std::pair{w1, a1}, std::pair{w2, a2}}) {
      if (a > 0) kmin = std::max(kmin, static_cast<int>(std::ceil(-w / a)) - 1);
      else if (a < 0) kmax = std::min(kmax, static_cast<int>(std::floor(w / -a)) + 1);
      else if (w < 0) empty = true;
    }
    if (empty || kmin > kmax) continue;
    w0 += a0 * kmin;
    w1 += a1 * kmin;
    w2 += a2 * kmin;
    for (int x = x0 + kmin; x <= x0 + kmax; ++x, w0 += a0, w1 += a1, w2 += a2) {
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
      const float b0 = w0 * inv, b1 = w1 * inv, b2 = w2 * inv;
      Color32 col = v[0]->color;
      if (!flat) {
        auto mix = [&](uint8_t a, uint8_t b, uint8_t cc) {
          return static_cast<uint8_t>(std::clamp(std::lround(a * b0 + b * b1 + cc * b2), 0L, 255L));
        };
        col = {mix(v[0]->color.r, v[1]->color.r, v[2]->color.r), mix(v[0]->color.g, v[1]->color.g, v[2]->color.g),
               mix(v[0]->color.b, v[1]->color.b, v[2]->color.b), mix(v[0]->color.a, v[1]->color.a, v[2]->color.a)};
      }
      if (hasTexture) {
        const float u = std::clamp(v[0]->uv.x * b0 + v[1]->uv.x * b1 + v[2]->uv.x * b2, 0.f, 1.f);
        const float t = std::clamp(v[0]->uv.y * b0 + v[1]->uv.y * b1 + v[2]->uv.y * b2, 0.f, 1.f);
        const int tx = std::min(texture->width - 1, static_cast<int>(u * texture->width));
        const int ty = texture->height - 1 - std::min(texture->height - 1, static_cast<int>(t * texture->height));
        const uint8_t* s = &texture->pixels[(static_cast<size_t>(ty) * texture->width + tx) * 4];
        col = {Mul(col.r, s[0]), Mul(col.g, s[1]), Mul(col.b, s[2]), Mul(col.a, s[3])};
      }
      if (col.a == 0) continue;
      uint8_t* d = &pixels[(static_cast<size_t>(y) * W + x) * 4];
      if (col.a == 255) {
        d[0] = col.r;
        d[1] = col.g;
        d[2] = col.b;
        d[3] = 255;
      } else {
        const int a = col.a, na = 255 - a;
        d[0] = static_cast<uint8_t>((col.r * a + d[0] * na + 127) / 255);
        d[1] = static_cast<uint8_t>((col.g * a + d[1] * na + 127) / 255);
        d[2] = static_cast<uint8_t>((col.b * a + d[2] * na + 127) / 255);
        d[3] = static_cast<uint8_t>(a + (d[3] * na + 127) / 255);
      }
    }
  }
}

void DrawMesh(FrameBuffer& fb, const std::vector<ScreenVertex>& verts, const std::vector<int>& indices,
              const Texture2D* texture) {
  const int n = static_cast<int>(verts.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    DrawTriangle(fb, verts[static_cast<size_t>(a)], verts[static_cast<size_t>(b)], verts[static_cast<size_t>(c)],
                 texture);
  }
}

}  // namespace Rasterizer

}  // namespace engine
