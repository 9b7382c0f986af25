// Puts a language-table text into the UI text of its object on the first frame.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace AppFramework {

class LocalizationItem : public engine::Component {
 public:
  std::string TypeName() const override { return "LocalizationItem"; }
  void Start() override;

  std::string Itemkey;

  // Lets prefabs carry the component: {"type": "LocalizationItem", "Itemkey": "..."}.
  static void RegisterComponentFactory();
};

}  // namespace AppFramework
