/*
 * Looks sprites up through a name table filled on demand, and registers the component under its
 * type name during static initialisation.
 */
#include "services/UIAtlas.h"

#include "platform/engine/Resources.h"

namespace AppFramework {

namespace {
const bool kFactory = (engine::ComponentRegistry::Register("UIAtlas",
                                                           [](engine::GameObject& go, const nlohmann::json&) {
                                                             return engine::Ptr<engine::Component>(
                                                                 go.AddComponent<UIAtlas>());
                                                           }),
                       true);
}

engine::Ptr<engine::Sprite> UIAtlas::GetSprite(const std::string& key) {
  (void)kFactory;
  if (!_dic) {
    _dic.emplace();
    _isInit = false;
  }
  if (auto found = _dic->find(key); found != _dic->end()) return found->second;
  // The list was already read, so a miss is final: sprites added afterwards stay unknown until
  // OnDestroy drops the table.
  if (_isInit) return {};
  _isInit = true;
  // emplace leaves an existing key alone, which keeps the first of two equal names.
  for (const auto& sprite : sprites)
    if (sprite) _dic->emplace(sprite->name(), sprite);
  auto found = _dic->find(key);
  return found == _dic->end() ? engine::Ptr<engine::Sprite>() : found->second;
}

void UIAtlas::OnDestroy() {
  _dic.reset();
  _isInit = false;
}

}  // namespace AppFramework
