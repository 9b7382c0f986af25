/*
 * Recolours mesh vertices by their position, swaps the spaces in a text and fits a width to a
 * text. Both gradients measure the extent first and then colour each vertex by its share of it,
 * worked out in Along. The two text components change a text or a rect only when the string calls
 * for it.
 */
#include "ui/TextEffects.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/ui/RectLayout.h"

namespace AppFramework {

namespace {
// Where p lies between low and high, 0..1; no extent gives 0.
float Along(float p, float low, float high, float offset) {
  // Written as a negation so that a NaN bound also gives 0 instead of reaching the division.
  if (!(high > low)) return 0;
  // The offset is subtracted from the share: p 5 between 0 and 10 with offset 0.2 gives 0.3.
  return engine::Clamp01((p - low) * (1 / (high - low)) - offset);
}
}  // namespace

void GradientMultiLine::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  for (size_t g = 0; g + 6 <= stream.size(); g += 6) {
    float low = stream[g].position.y, high = low;
    for (size_t k = 1; k < 6; ++k) {
      low = std::min(low, stream[g + k].position.y);
      high = std::max(high, stream[g + k].position.y);
    }
    for (size_t k = 0; k < 6; ++k) {
      auto& v = stream[g + k];
      v.color = engine::LerpColor32(bottomColor, topColor, Along(v.position.y, low, high, 0));
    }
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  if (GradientType != Type::Vertical && GradientType != Type::Horizontal) return;
  const bool vertical = GradientType == Type::Vertical;
  auto axis = [vertical](const engine::UIVertex& v) { return vertical ? v.position.y : v.position.x; };
  const auto& verts = vh.vertices();
  float low = axis(verts[0]), high = low;
  for (const auto& v : verts) {
    low = std::min(low, axis(v));
    high = std::max(high, axis(v));
  }
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    engine::UIVertex v = vh.PopulateUIVertex(i);
    v.color = engine::LerpColor32(EndColor, StartColor, Along(axis(v), low, high, Offset));
    vh.SetUIVertex(v, i);
  }
}

void NoBreakSpace::Awake() {
  text = GetComponent<engine::Text>();
  if (!text) return;
  // Weakly held: the text and this component must not keep each other alive.
  std::weak_ptr<NoBreakSpace> weak = Self<NoBreakSpace>().shared();
  text->RegisterDirtyVerticesCallback([weak] {
    auto self = weak.lock();
    // The text can outlive this component and still call back, so a destroyed or disabled one does
    // nothing.
    if (self && !self->IsDestroyed() && self->isActiveAndEnabled()) self->OnTextChange();
  });
}

void NoBreakSpace::OnDestroy() { text = {}; }

void NoBreakSpace::OnTextChange() {
  // This test also ends the recursion: SetVerticesDirty below runs the callback again, and that
  // second pass finds no ordinary space and returns.
  if (!text || text->text.find(' ') == std::string::npos) return;
  std::string out;
  out.reserve(text->text.size() + 8);
  for (char c : text->text) {
    if (c == ' ') out += no_breaking_space;
    else out.push_back(c);
  }
  text->text = std::move(out);
  text->SetVerticesDirty();
}

void TextContentSizeFitter::Update() {
  if (!m_targetText || m_targetText->text == m_old) return;
  m_old = m_targetText->text;
  auto rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  // The rect's width is the anchors' span plus the size delta.
  float span = 0;
  if (auto parent = gameObject()->parent()) span = engine::RectLayout::RectOf(parent).width * (rt->anchorMax.x - rt->anchorMin.x);
  // With a parent 400 wide and anchors at 0.25 and 0.75 the span is 200, so a preferred width of
  // 260 needs a delta of 60.
  rt->sizeDelta.x = m_targetText->preferredWidth() - span;
}

}  // namespace AppFramework
