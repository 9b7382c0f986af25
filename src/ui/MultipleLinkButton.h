// Underlines every line of the text on its object with an image child ("underline0", ...), rebuilt
// when the text's character count changes, and dims them to 70 % alpha while pressed. A click on
// the object's button calls `ClickEvent` when it is set. A rebuild removes only the underlines it
// made (and frees their textures); the press restores the exact pixels it dimmed.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

struct UnderlineProperty {
  engine::Color _color;
  engine::Vec3 _position{};  // start of the line, text's local space
  float _width = 0;
  float _height = 0;
  engine::Vec2 _privot{};
};

class MultipleLinkButton : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
 public:
  std::string TypeName() const override { return "MultipleLinkButton"; }
  static constexpr float kPressedAlpha = 0.7f;

  engine::Ptr<engine::Text> _text;
  int _curCharacterCount = 0;
  std::vector<engine::Ptr<engine::Image>> _lines;
  bool _isInitUnderline = false;

  const std::function<void()>& ClickEvent() const { return _clickEvent; }
  void set_ClickEvent(std::function<void()> fn) { _clickEvent = std::move(fn); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;

  std::vector<UnderlineProperty> GetUnderlinePropertys() const;
  void CreateUnderLines(const std::vector<UnderlineProperty>& list);
  // Cursor distance from character idx to the last one reached before the cursor steps back (the
  // end of its line).
  static float GetWidth(int idx, const std::vector<engine::UICharInfo>& info);
  static engine::Vec2 GetTextAnchorPivot(engine::TextAnchor anchor);

 private:
  void RemoveLines();
  std::function<void()> _clickEvent;
  // The pixels of each line's texture before the press dimmed them; empty while not pressed.
  std::vector<std::vector<uint8_t>> pressedFrom_;
};

}  // namespace AppFramework
