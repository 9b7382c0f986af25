/*
 * Holds small independent components that share no state: a spinner, an integer animation event, a
 * background fitter, a timed hider, a parallax layer and a sorting-order setter. Most read their
 * starting values in Awake or Start, and those that move keep working from these in Update.
 */
#include "ui/SmallComponents.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/RectLayout.h"

namespace AppFramework {

void Rotate::Start() {
  if (gameObject()) angle = gameObject()->localEulerAngles;
}

// Turns 100 degrees a second about y (2 degrees in a 0.02 s frame). The stored angle overwrites
// the object's, so rotation set elsewhere is lost.
void Rotate::Update() {
  angle.y += static_cast<float>(engine::Engine::Current().deltaTime()) * 100.f;
  if (gameObject()) gameObject()->localEulerAngles = angle;
}

void AnimatorEvent::Awake() {
  OnMessageMethod("OnAniEvent", [this](const std::string& arg) {
    int value = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    // The whole text must be one integer: "12" and "-3" pass, while "", "+5" and "12a" are logged
    // and dropped.
    if (ec != std::errc() || end != arg.data() + arg.size()) {
      engine::Log::Warning("AnimatorEvent: not an integer: " + arg);
      return;
    }
    OnAniEvent(value);
  });
}

// A raw image is read last and so overrides the sprite's size.
void BGScaler::Awake() {
  if (!isAutoSize) return;
  if (auto img = GetComponent<engine::Image>(); img && img->sprite && img->sprite->texture)
    OriginSize = {static_cast<float>(img->sprite->texture->width), static_cast<float>(img->sprite->texture->height)};
  if (auto raw = GetComponent<engine::RawImage>())
    if (auto tex = raw->mainTexture(); raw->texture && tex)
      OriginSize = {static_cast<float>(tex->width), static_cast<float>(tex->height)};
}

void BGScaler::Start() {
  engine::Ptr<engine::GameObject> root;
  if (BootCanvas) root = BootCanvas();
  if (!root) root = engine::GameObject::Find("Canvas");
  if (root) uiCanvasRT = root->GetComponent<engine::RectTransform>();
  Fit();
}

// Matches the side that would fall short and lets the other overflow. For a 1000 x 500 canvas, a
// 400 x 100 source gives 2000 x 500 and a 100 x 100 source gives 1000 x 1000. Rounding up avoids a
// gap at the edge.
engine::Vec2 BGScaler::CoverSize(engine::Vec2 canvas, engine::Vec2 origin) {
  const float W = canvas.x, H = canvas.y, w = origin.x, h = origin.y;
  if (w / h > W / H) {
    const float height = std::ceil(H);
    return {std::ceil(height / h * w), height};
  }
  const float width = std::ceil(W);
  return {width, std::ceil(width / w * h)};
}

void BGScaler::Fit() {
  if (!uiCanvasRT || !uiCanvasRT->gameObject()) return;
  const engine::Rect r = engine::RectLayout::RectOf(uiCanvasRT->gameObject());
  lastSize = {r.width, r.height};
  lastOriginSize = OriginSize;
  // A source without area cannot cover anything.
  if (!(OriginSize.x > 0) || !(OriginSize.y > 0) || !(r.width > 0) || !(r.height > 0)) return;
  if (auto rt = GetComponent<engine::RectTransform>()) rt->sizeDelta = CoverSize(lastSize, OriginSize);
}

// Each enable or disable raises the generation, which outdates waits still running. A time of 0 or
// less means no automatic hiding.
void EffectTime::OnEnable() {
  ++generation_;
  if (effectTime > 0) StartCoroutine(WaitAndHide());
}

void EffectTime::OnDisable() {
  ++generation_;
  // An object still active here means only the component was disabled; the object is then hidden
  // too.
  if (gameObject() && gameObject()->activeSelf()) gameObject()->SetActive(false);
}

engine::Routine EffectTime::WaitAndHide() {
  const long long mine = generation_;
  co_await engine::WaitForSeconds(effectTime);
  // If the object was enabled, disabled and enabled again, the first wait holds an old number and
  // does nothing.
  if (mine == generation_ && gameObject()) gameObject()->SetActive(false);
}

void Parallax::Start() {
  if (!gameObject()) return;
  const engine::Vec3 p = gameObject()->position();
  startPointX = p.x;
  startPointY = p.y;
}

// World positions on both sides: a layer nested under a moved parent follows the camera as well.
void Parallax::Update() {
  if (!gameObject() || !Cam) return;
  const engine::Vec3 cam = Cam->position();
  const float y = unlockY ? gameObject()->position().y : startPointY + cam.y * moveRate;
  // Start 5, camera 10 and rate 0.5 give x 10; rate 0 stands still and rate 1 keeps pace with the
  // camera. z is set to 0 each frame.
  gameObject()->set_position({startPointX + cam.x * moveRate, y, 0});
}

void UIDepth::Start() {
  if (!gameObject()) return;
  if (!isUI) {
    // The `true` includes inactive children, so they have the order when shown later.
    for (auto& r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = order;
    return;
  }
  auto canvas = GetComponent<engine::Canvas>();
  if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
}

}  // namespace AppFramework
