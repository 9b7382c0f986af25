/*
 * On Start, looks Itemkey up in the shared language dictionary and writes the text found into the
 * Text component of the same object; the dictionary must be filled by then, as the lookup is not
 * repeated here.
 */
#include "boot/LocalizationItem.h"

#include "boot/LocalizationManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

void LocalizationItem::Start() {
  if (Itemkey.empty()) return;
  auto it = LocalizationManager::LocalLanguageDic.find(Itemkey);
  if (it == LocalizationManager::LocalLanguageDic.end()) return;
  if (auto text = GetComponent<engine::Text>()) text->text = it->second;
}

void LocalizationItem::RegisterComponentFactory() {
  engine::ComponentRegistry::Register("LocalizationItem", [](engine::GameObject& go, const nlohmann::json& f) {
    auto item = go.AddComponent<LocalizationItem>();
    // Without a string "Itemkey" the key stays empty and Start leaves the text alone.
    if (auto key = f.find("Itemkey"); key != f.end() && key->is_string()) item->Itemkey = key->get<std::string>();
    return engine::Ptr<engine::Component>(item);
  });
}

}  // namespace AppFramework
