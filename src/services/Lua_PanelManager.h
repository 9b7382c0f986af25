// Creates UI panels from resource bundles under one of the scene's panel nodes, gives each a
// LuaBehaviour stretched over its parent, and closes them with their bundles; also makes atlases.
//
//   auto panel = panels->CreatePanel("ui/login", 2);   // under "Group_UI_Node", recorded
//   panels->Close(panel->gameObject());                  // destroyed, its bundle released
//
// Layer 3 puts a panel under "Group_Front_Node", 2 under "Group_UI_Node", anything else under
// "Group_Default_Node". Panels of layers 1 and 2 made by CreatePanel are recorded with their
// bundle; layer 3 panels and every CreatePanel2 panel are not, so CloseAll leaves them. A panel
// whose node is absent from the scene becomes a root object (with a warning). Failures are logged
// and give nothing; no call raises for a missing bundle or a wrong asset kind.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/MVC_Manager.h"
#include "platform/lua/Reference.h"
#include "services/LuaBehaviour.h"
#include "services/UIAtlas.h"

namespace AppFramework {

class Lua_PanelManager : public MVC_Manager {
 public:
  std::string TypeName() const override { return "Lua_PanelManager"; }

  engine::Ptr<LuaBehaviour> CreatePanel(const std::string& assetBundleName, int layer);
  // func receives (behaviour, panel), or nothing on failure; it is released after the call.
  void CreatePanel2(const std::string& abName, int layer, bool async, luab::FunctionRef func);
  // Destroys go; releases its bundle when it is recorded.
  void Close(const engine::Ptr<engine::GameObject>& go);
  void CloseAll();
  // func receives the atlas (nothing when the bundle holds no object template).
  void CreateAtlas(const std::string& assetBundleName, luab::FunctionRef func);
  engine::Ptr<engine::GameObject> FindTransform(const std::string& name) const;

  const std::vector<std::pair<engine::Ptr<engine::GameObject>, std::string>>& Recorded() const {
    return m_initiateDic;
  }

 protected:
  void Awake() override;

 private:
  // The copy of a loaded template parented by layer, stretched, with its behaviour; none (and the
  // error line) when the asset is missing or not a template.
  engine::Ptr<LuaBehaviour> Build(const engine::Ptr<engine::Object>& asset, const std::string& abName, int layer,
                                  bool record);
  engine::Ptr<engine::GameObject> NodeFor(int layer) const;
  void Forget(const engine::Ptr<engine::GameObject>& go);

  // In the order recorded.
  std::vector<std::pair<engine::Ptr<engine::GameObject>, std::string>> m_initiateDic;
  engine::Ptr<engine::GameObject> m_atlasNodeT, m_defaultNodeT, m_uiNodeT, m_frontNodeT;
};

}  // namespace AppFramework
