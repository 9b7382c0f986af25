// A list of sprites the scripts look up by name. The name table is built once, on the first lookup
// that misses it, and dropped when the component is destroyed. With two sprites of one name the
// first in the list wins.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace AppFramework {

class UIAtlas : public engine::Component {
 public:
  std::string TypeName() const override { return "UIAtlas"; }

  engine::Ptr<engine::Sprite> GetSprite(const std::string& key);

  std::vector<engine::Ptr<engine::Sprite>> sprites;
  bool isInit() const { return _isInit; }

  void OnDestroy() override;

 private:
  bool _isInit = false;
  std::optional<std::map<std::string, engine::Ptr<engine::Sprite>>> _dic;
};

}  // namespace AppFramework
