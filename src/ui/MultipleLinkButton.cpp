/*
 * Measures the laid-out text line by line and turns each line into a thin, solid-coloured image
 * child. Update waits until the text generator has produced a line, then passes the measurements
 * of GetUnderlinePropertys to CreateUnderLines, which drops the old images first. The press
 * handlers work on the pixels of those images: `pressedFrom_` runs parallel to `_lines`, index by
 * index, so both are cleared together.
 */
#include "ui/MultipleLinkButton.h"

#include <memory>

#include "platform/engine/ui/Material.h"

namespace AppFramework {

void MultipleLinkButton::Start() {
  _text = GetComponent<engine::Text>();
  auto button = GetComponent<engine::Button>();
  if (!button) button = gameObject()->AddComponent<engine::Button>();
  // The listener holds a weak pointer, so the button does not keep this component alive. The
  // IsDestroyed test covers a component that is destroyed but still referenced elsewhere.
  std::weak_ptr<MultipleLinkButton> weak = Self<MultipleLinkButton>().shared();
  button->AddListener([weak] {
    auto self = weak.lock();
    if (self && !self->IsDestroyed() && self->_clickEvent) self->_clickEvent();
  });
}

void MultipleLinkButton::Update() {
  if (!_text) return;
  const auto& gen = _text->cachedTextGenerator();
  if (!_isInitUnderline) {
    // No lines yet means the text has not been laid out; the flag stays false and the next frame
    // tries again.
    if (gen.lineCount() < 1) return;
    _isInitUnderline = true;
    _curCharacterCount = gen.characterCount();
    CreateUnderLines(GetUnderlinePropertys());
    return;
  }
  if (gen.characterCount() != _curCharacterCount) {
    _curCharacterCount = gen.characterCount();
    CreateUnderLines(GetUnderlinePropertys());
  }
}

std::vector<UnderlineProperty> MultipleLinkButton::GetUnderlinePropertys() const {
  std::vector<UnderlineProperty> out;
  if (!_text) return out;
  const auto& gen = _text->cachedTextGenerator();
  const auto& chars = gen.characters();
  for (const auto& line : gen.lines()) {
    if (line.startCharIdx < 0 || line.startCharIdx >= static_cast<int>(chars.size())) continue;
    const engine::UICharInfo& c = chars[static_cast<size_t>(line.startCharIdx)];
    UnderlineProperty p;
    p._color = _text->color;
    // Integer division: font size 24 gives a height of 2, while size 9 gives 0 and is raised to 1
    // so that the line stays visible.
    const int h = _text->fontSize / 10;
    p._height = static_cast<float>(h == 0 ? 1 : h);
    p._width = GetWidth(line.startCharIdx, chars);
    // The cursor's y less the line height is the foot of the line: y 50 with height 30 gives 20.
    p._position = {c.cursorPos.x, c.cursorPos.y - line.height, 0};
    p._privot = GetTextAnchorPivot(_text->alignment);
    out.push_back(p);
  }
  return out;
}

// Walks on while the cursor does not move left, so equal positions do not end the line. Cursor
// positions 0, 10, 25, 0 from index 0 give 25; an index out of range gives 0.
float MultipleLinkButton::GetWidth(int idx, const std::vector<engine::UICharInfo>& info) {
  if (idx < 0 || idx >= static_cast<int>(info.size())) return 0;
  size_t at = static_cast<size_t>(idx);
  while (at + 1 < info.size() && info[at + 1].cursorPos.x >= info[at].cursorPos.x) ++at;
  return info[at].cursorPos.x - info[static_cast<size_t>(idx)].cursorPos.x;
}

// Anchors count row by row, three to a row, from left top: 0 gives (0, 1) and 5 gives (1, 0.5).
// The value must lie in 0 to 8, as it indexes both arrays.
engine::Vec2 MultipleLinkButton::GetTextAnchorPivot(engine::TextAnchor anchor) {
  const int a = static_cast<int>(anchor);
  const float x[] = {0, 0.5f, 1}, y[] = {1, 0.5f, 0};
  return {x[a % 3], y[a / 3]};
}

// The texture goes before the sprite because it is reached through it. Clearing the saved pixels
// too means that after a rebuild during a press, the release finds nothing to restore on the new,
// undimmed lines.
void MultipleLinkButton::RemoveLines() {
  for (auto& line : _lines) {
    if (line.IsNull()) continue;
    if (line->sprite) {
      engine::Destroy(line->sprite->texture);
      engine::Destroy(line->sprite);
    }
    line->sprite = {};
    if (auto go = line->gameObject()) engine::Destroy(go);
  }
  _lines.clear();
  pressedFrom_.clear();
}

void MultipleLinkButton::CreateUnderLines(const std::vector<UnderlineProperty>& list) {
  RemoveLines();
  if (!gameObject()) return;
  // Lines hang from the text's pivot; each sits with its left bottom corner at its position.
  engine::Vec2 textPivot{0.5f, 0.5f};
  if (auto rt = GetComponent<engine::RectTransform>()) textPivot = rt->pivot;
  for (size_t i = 0; i < list.size(); ++i) {
    const UnderlineProperty& p = list[i];
    auto go = engine::GameObject::Create("underline" + std::to_string(i), gameObject());
    auto rt = go->AddComponent<engine::RectTransform>();
    auto image = go->AddComponent<engine::Image>();
    // Keeps the underline from taking pointer hits.
    image->raycastTarget = false;
    rt->pivot = p._privot;
    // The casts drop fractions (57.8 becomes 57), so the sizes below are read back from the
    // texture to match its pixels.
    auto texture = engine::MakeTexture(static_cast<int>(p._width), static_cast<int>(p._height), engine::ToColor32(p._color));
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    image->sprite = engine::Ptr<engine::Sprite>(sprite);
    rt->sizeDelta = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    rt->anchorMin = rt->anchorMax = textPivot;
    // The anchored position places the pivot, hence the added share of the size: x 10, pivot 0.5
    // and width 100 give 60, which leaves the left edge at 10.
    rt->anchoredPosition = {p._position.x + p._privot.x * rt->sizeDelta.x, p._position.y + p._privot.y * rt->sizeDelta.y};
    _lines.push_back(image);
  }
}

void MultipleLinkButton::OnPointerDown(engine::PointerEventData&) {
  if (!pressedFrom_.empty()) return;  // already dimmed
  for (auto& line : _lines) {
    engine::Texture2D* t = line && line->sprite && line->sprite->texture ? line->sprite->texture.get() : nullptr;
    // A line without a texture still gets an empty entry, to keep the indexes aligned.
    pressedFrom_.push_back(t ? t->pixels : std::vector<uint8_t>{});
    if (!t) continue;
    // Starts at byte 3 and steps by 4 to touch alpha alone; 255 becomes 178. The fraction is lost,
    // so the release copies the old bytes back instead of dividing.
    for (size_t i = 3; i < t->pixels.size(); i += 4)
      t->pixels[i] = static_cast<uint8_t>(t->pixels[i] * kPressedAlpha);
    line->SetVerticesDirty();
  }
}

void MultipleLinkButton::OnPointerUp(engine::PointerEventData&) {
  if (pressedFrom_.empty()) return;
  for (size_t i = 0; i < _lines.size() && i < pressedFrom_.size(); ++i) {
    auto& line = _lines[i];
    if (!line || !line->sprite || !line->sprite->texture) continue;
    line->sprite->texture->pixels = pressedFrom_[i];
    line->SetVerticesDirty();
  }
  pressedFrom_.clear();
}

void MultipleLinkButton::OnDestroy() {
  RemoveLines();
  _clickEvent = {};
}

}  // namespace AppFramework
