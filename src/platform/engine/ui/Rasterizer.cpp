#include "platform/engine/ui/Rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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

// A single opaque white texel changes nothing: such a texture is not sampled.
bool Sampled(const Texture2D* texture) {
  return texture && texture->width > 0 && texture->height > 0 &&
         texture->pixels.size() >= static_cast<size_t>(texture->width) * texture->height * 4 &&
         !(texture->width == 1 && texture->height == 1 && texture->pixels[0] == 255 && texture->pixels[1] == 255 &&
           texture->pixels[2] == 255 && texture->pixels[3] == 255);
}

// One triangle ready to draw: clockwise in buffer coordinates, with its pixel box clipped to the
// buffer. Edge i runs from p[i + 1] to p[i + 2]; its value at a pixel centre is positive inside and
// changes by a[i] from one pixel to the next along a row.
struct Tri {
  const ScreenVertex* v[3];
  P p[3];
  float inv;
  float a[3];
  bool tl[3];
  int x0, x1, y0, y1;
  bool flat;
  bool exact;  // every edge value met inside the box is exact in float
};

// The largest power of two that divides f (f != 0).
double LowBit(float f) {
  int e = 0;
  const float m = std::frexp(std::fabs(f), &e);
  const auto mantissa = static_cast<uint32_t>(m * 16777216.f);  // 24 bits, exact
  return std::ldexp(1.0, e - 24 + std::countr_zero(mantissa));
}

// Whether every edge value the pixel loop computes inside the box, and every step on the way, is
// exact in float. Then the values do not depend on the order they are computed in, so a row's
// span can be found by arithmetic and walked from any end with the same result: all coordinates
// lie on a grid of q (pixel centres need q <= 1/2), the values on a grid of q * q, and a value on
// that grid below 2^24 * q * q is representable.
bool ExactEdges(const Tri& t) {
  double q = 0.5;
  for (const P& p : t.p)
    for (float f : {p.x, p.y})
      if (f != 0) q = std::min(q, LowBit(f));
  if (q < 0x1p-40) return false;
  const double limit = 16777216.0 * q * q;
  const double cx[2] = {t.x0 + 0.5, t.x1 + 0.5}, cy[2] = {t.y0 + 0.5, t.y1 + 0.5};
  for (int i = 0; i < 3; ++i) {
    const P a = t.p[(i + 1) % 3], b = t.p[(i + 2) % 3];
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double rx = std::max(std::fabs(cx[0] - a.x), std::fabs(cx[1] - a.x));
    const double ry = std::max(std::fabs(cy[0] - a.y), std::fabs(cy[1] - a.y));
    if (std::fabs(dx) >= limit || std::fabs(dy) >= limit || rx >= limit || ry >= limit) return false;
    if (std::fabs(dx) * ry >= limit || std::fabs(dy) * rx >= limit) return false;
    if (std::fabs(dy) * (t.x1 - t.x0) >= limit) return false;
    // The value is affine over the box: its largest size is at a corner.
    for (double x : cx)
      for (double y : cy)
        if (std::fabs(dx * (y - a.y) - dy * (x - a.x)) >= limit) return false;
  }
  return true;
}

// False when the triangle covers no pixel of the buffer.
bool Prepare(const FrameBuffer& fb, const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc,
             Tri& t) {
  const int W = fb.width(), H = fb.height();
  if (W <= 0 || H <= 0) return false;
  t.v[0] = &va;
  t.v[1] = &vb;
  t.v[2] = &vc;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(t.v[i]->x) || !std::isfinite(t.v[i]->y)) return false;
    t.p[i] = {t.v[i]->x, static_cast<float>(H) - t.v[i]->y};
  }
  float area = Edge(t.p[0], t.p[1], t.p[2]);
  if (area == 0) return false;
  if (area < 0) {
    std::swap(t.p[1], t.p[2]);
    std::swap(t.v[1], t.v[2]);
    area = -area;
  }
  const P* p = t.p;
  const float fx0 = std::min({p[0].x, p[1].x, p[2].x}), fx1 = std::max({p[0].x, p[1].x, p[2].x});
  const float fy0 = std::min({p[0].y, p[1].y, p[2].y}), fy1 = std::max({p[0].y, p[1].y, p[2].y});
  t.x0 = std::max(0, static_cast<int>(std::floor(fx0)));
  t.x1 = std::min(W - 1, static_cast<int>(std::ceil(fx1)));
  t.y0 = std::max(0, static_cast<int>(std::floor(fy0)));
  t.y1 = std::min(H - 1, static_cast<int>(std::ceil(fy1)));
  if (t.x0 > t.x1 || t.y0 > t.y1) return false;
  for (int i = 0; i < 3; ++i) {
    const P a = p[(i + 1) % 3], b = p[(i + 2) % 3];
    t.tl[i] = TopLeft(a, b);
    // E(x + 1) = E(x) - dy.
    t.a[i] = -(b.y - a.y);
  }
  t.inv = 1.f / area;
  t.flat = t.v[0]->color == t.v[1]->color && t.v[1]->color == t.v[2]->color;
  t.exact = ExactEdges(t);
  return true;
}

// The edge values at the first pixel centre of row y.
void RowStart(const Tri& t, int y, float w[3]) {
  const P start{t.x0 + 0.5f, y + 0.5f};
  for (int i = 0; i < 3; ++i) w[i] = Edge(t.p[(i + 1) % 3], t.p[(i + 2) % 3], start);
}

// Shades one covered pixel from its edge values and blends it over `d`.
inline void ShadePixel(const Tri& t, const Texture2D* texture, float w0, float w1, float w2, uint8_t* d) {
  const float b0 = w0 * t.inv, b1 = w1 * t.inv, b2 = w2 * t.inv;
  const ScreenVertex* const* v = t.v;
  Color32 col = v[0]->color;
  if (!t.flat) {
    auto mix = [&](uint8_t a, uint8_t b, uint8_t cc) {
      return static_cast<uint8_t>(std::clamp(std::lround(a * b0 + b * b1 + cc * b2), 0L, 255L));
    };
    col = {mix(v[0]->color.r, v[1]->color.r, v[2]->color.r), mix(v[0]->color.g, v[1]->color.g, v[2]->color.g),
           mix(v[0]->color.b, v[1]->color.b, v[2]->color.b), mix(v[0]->color.a, v[1]->color.a, v[2]->color.a)};
  }
  if (texture) {
    const float u = std::clamp(v[0]->uv.x * b0 + v[1]->uv.x * b1 + v[2]->uv.x * b2, 0.f, 1.f);
    const float s = std::clamp(v[0]->uv.y * b0 + v[1]->uv.y * b1 + v[2]->uv.y * b2, 0.f, 1.f);
    const int tx = std::min(texture->width - 1, static_cast<int>(u * texture->width));
    const int ty = texture->height - 1 - std::min(texture->height - 1, static_cast<int>(s * texture->height));
    const uint8_t* texel = &texture->pixels[(static_cast<size_t>(ty) * texture->width + tx) * 4];
    col = {Mul(col.r, texel[0]), Mul(col.g, texel[1]), Mul(col.b, texel[2]), Mul(col.a, texel[3])};
  }
  if (col.a == 0) return;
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

// `n` pixels from `d` blended with one colour, as ShadePixel would: opaque colours are stored,
// others mixed. The alpha channel mixes like a colour of 255: a + (d * (255 - a) + 127) / 255.
void FillSpan(uint8_t* d, int n, Color32 col) {
  if (col.a == 0 || n <= 0) return;
  if (col.a == 255) {
    const uint8_t word[4] = {col.r, col.g, col.b, 255};
    for (int i = 0; i < n; ++i) std::memcpy(d + 4 * i, word, 4);
    return;
  }
  const uint16_t a = col.a, na = static_cast<uint16_t>(255 - a);
  const uint16_t c0 = static_cast<uint16_t>(col.r * a + 127), c1 = static_cast<uint16_t>(col.g * a + 127),
                 c2 = static_cast<uint16_t>(col.b * a + 127), c3 = static_cast<uint16_t>(255 * a + 127);
  // Every sum stays below 65536, so the division by 255 works on 16-bit lanes.
  for (int i = 0; i < n; ++i) {
    uint8_t* q = d + 4 * i;
    q[0] = static_cast<uint8_t>(static_cast<uint16_t>(c0 + q[0] * na) / 255);
    q[1] = static_cast<uint8_t>(static_cast<uint16_t>(c1 + q[1] * na) / 255);
    q[2] = static_cast<uint8_t>(static_cast<uint16_t>(c2 + q[2] * na) / 255);
    q[3] = static_cast<uint8_t>(static_cast<uint16_t>(c3 + q[3] * na) / 255);
  }
}

// Every pixel of the box tested on its own, stepping the edge values along each row. This is
// the definition the other ways of drawing reproduce; it is used as it stands where the edge
// values are not exact.
void DrawPixels(FrameBuffer& fb, const Tri& t, const Texture2D* texture) {
  const int W = fb.width();
  uint8_t* pixels = fb.pixels().data();
  const float a0 = t.a[0], a1 = t.a[1], a2 = t.a[2];
  for (int y = t.y0; y <= t.y1; ++y) {
    float w[3];
    RowStart(t, y, w);
    float w0 = w[0], w1 = w[1], w2 = w[2];
    // The row's span inside all three edges, widened by a pixel each way; the exact test below
    // still decides every pixel.
    int kmin = 0, kmax = t.x1 - t.x0;
    bool empty = false;
    for (auto [wi, ai] : {std::pair{w0, a0}, std::pair{w1, a1}, std::pair{w2, a2}}) {
      if (ai > 0) kmin = std::max(kmin, static_cast<int>(std::ceil(-wi / ai)) - 1);
      else if (ai < 0) kmax = std::min(kmax, static_cast<int>(std::floor(wi / -ai)) + 1);
      else if (wi < 0) empty = true;
    }
    if (empty || kmin > kmax) continue;
    w0 += a0 * kmin;
    w1 += a1 * kmin;
    w2 += a2 * kmin;
    for (int x = t.x0 + kmin; x <= t.x0 + kmax; ++x, w0 += a0, w1 += a1, w2 += a2) {
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if ((w0 == 0 && !t.tl[0]) || (w1 == 0 && !t.tl[1]) || (w2 == 0 && !t.tl[2])) continue;
      ShadePixel(t, texture, w0, w1, w2, &pixels[(static_cast<size_t>(y) * W + x) * 4]);
    }
  }
}

// The covered pixels of one row of an exact triangle, as offsets kb..ke from the box's left
// column; false when there are none. Each edge admits a run of pixels open to one side; its end
// is found by division and then checked against the edge test itself.
bool RowSpan(const Tri& t, const float w[3], int& kb, int& ke) {
  int lo = 0, hi = t.x1 - t.x0;
  for (int i = 0; i < 3; ++i) {
    const double wi = w[i], ai = t.a[i];
    const bool tl = t.tl[i];
    auto in = [&](int k) {
      const double e = wi + ai * k;  // exact: both lie on the grid the values were checked on
      return e > 0 || (e == 0 && tl);
    };
    if (ai == 0) {
      if (!in(0)) return false;
      continue;
    }
    const double cross = std::clamp(-wi / ai, -2.0, hi + 2.0);
    if (ai > 0) {
      int k = static_cast<int>(std::ceil(cross));
      while (k > lo && in(k - 1)) --k;
      while (k <= hi && !in(k)) ++k;
      lo = std::max(lo, k);
    } else {
      int k = static_cast<int>(std::floor(cross));
      while (k < hi && in(k + 1)) ++k;
      while (k >= lo && !in(k)) --k;
      hi = std::min(hi, k);
    }
    if (lo > hi) return false;
  }
  kb = lo;
  ke = hi;
  return true;
}

void DrawRows(FrameBuffer& fb, const Tri& t, const Texture2D* texture) {
  const int W = fb.width();
  uint8_t* pixels = fb.pixels().data();
  const bool solid = t.flat && !texture;
  for (int y = t.y0; y <= t.y1; ++y) {
    float w[3];
    RowStart(t, y, w);
    int kb = 0, ke = 0;
    if (!RowSpan(t, w, kb, ke)) continue;
    uint8_t* row = &pixels[(static_cast<size_t>(y) * W + t.x0) * 4];
    if (solid) {
      FillSpan(row + 4 * kb, ke - kb + 1, t.v[0]->color);
      continue;
    }
    float w0 = w[0] + t.a[0] * kb, w1 = w[1] + t.a[1] * kb, w2 = w[2] + t.a[2] * kb;
    for (int k = kb; k <= ke; ++k, w0 += t.a[0], w1 += t.a[1], w2 += t.a[2])
      ShadePixel(t, texture, w0, w1, w2, row + 4 * k);
  }
}

void Draw(FrameBuffer& fb, const Tri& t, const Texture2D* texture, Method method) {
  if (method == Method::Pixels || !t.exact) DrawPixels(fb, t, texture);
  else DrawRows(fb, t, texture);
}

// Two exact triangles of one colour, untextured, that split an axis-aligned rectangle along a
// diagonal cover the pixels whose centres lie in it, its left and top edges included and its
// right and bottom edges not (the shared diagonal goes to one triangle only). Fills them and
// returns true; false when the pair is not such a rectangle.
bool FillRectangle(FrameBuffer& fb, const ScreenVertex* const q[6]) {
  const Color32 col = q[0]->color;
  for (int i = 1; i < 6; ++i)
    if (!(q[i]->color == col)) return false;
  Tri t1, t2;
  if (!Prepare(fb, *q[0], *q[1], *q[2], t1) || !Prepare(fb, *q[3], *q[4], *q[5], t2)) return false;
  if (!t1.exact || !t2.exact) return false;
  const P* pts[6] = {&t1.p[0], &t1.p[1], &t1.p[2], &t2.p[0], &t2.p[1], &t2.p[2]};
  float left = pts[0]->x, right = left, top = pts[0]->y, bottom = top;
  for (const P* p : pts) {
    left = std::min(left, p->x);
    right = std::max(right, p->x);
    top = std::min(top, p->y);
    bottom = std::max(bottom, p->y);
  }
  // Corners numbered by (x is right) + 2 * (y is bottom); each triangle holds three distinct
  // ones, and the corners they lack must be opposite.
  int missing[2] = {6, 6};
  for (int tri = 0; tri < 2; ++tri) {
    int seen = 0;
    for (int i = 0; i < 3; ++i) {
      const P& p = *pts[tri * 3 + i];
      if ((p.x != left && p.x != right) || (p.y != top && p.y != bottom)) return false;
      const int corner = (p.x == right) + 2 * (p.y == bottom);
      if (seen & (1 << corner)) return false;
      seen |= 1 << corner;
      missing[tri] -= corner;
    }
  }
  if ((missing[0] ^ missing[1]) != 3) return false;
  if (col.a == 0) return true;
  const int W = fb.width(), H = fb.height();
  auto first = [](float edge, int size) {
    return static_cast<int>(std::clamp(std::ceil(static_cast<double>(edge) - 0.5), 0.0, static_cast<double>(size)));
  };
  const int xb = first(left, W), xe = first(right, W), yb = first(top, H), ye = first(bottom, H);
  uint8_t* pixels = fb.pixels().data();
  for (int y = yb; y < ye; ++y) FillSpan(&pixels[(static_cast<size_t>(y) * W + xb) * 4], xe - xb, col);
  return true;
}

}  // namespace

void DrawTriangle(FrameBuffer& fb, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                  const Texture2D* texture, Method method) {
  Tri t;
  if (!Prepare(fb, a, b, c, t)) return;
  Draw(fb, t, Sampled(texture) ? texture : nullptr, method);
}

void DrawMesh(FrameBuffer& fb, const std::vector<ScreenVertex>& verts, const std::vector<int>& indices,
              const Texture2D* texture, Method method) {
  const int n = static_cast<int>(verts.size());
  const Texture2D* sampled = Sampled(texture) ? texture : nullptr;
  auto valid = [&](size_t i) { return indices[i] >= 0 && indices[i] < n; };
  for (size_t i = 0; i + 2 < indices.size();) {
    if (method == Method::Fastest && !sampled && i + 5 < indices.size()) {
      bool all = true;
      const ScreenVertex* q[6];
      for (size_t k = 0; k < 6; ++k) {
        all = all && valid(i + k);
        if (all) q[k] = &verts[static_cast<size_t>(indices[i + k])];
      }
      if (all && FillRectangle(fb, q)) {
        i += 6;
        continue;
      }
    }
    if (valid(i) && valid(i + 1) && valid(i + 2)) {
      Tri t;
      if (Prepare(fb, verts[static_cast<size_t>(indices[i])], verts[static_cast<size_t>(indices[i + 1])],
                  verts[static_cast<size_t>(indices[i + 2])], t))
        Draw(fb, t, sampled, method);
    }
    i += 3;
  }
}

}  // namespace Rasterizer

}  // namespace engine
