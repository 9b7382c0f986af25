#include "PanelView.h"

#include "platform/engine/GameObject.h"

namespace client {

void PanelView::Frame() {
  if (!seen_) {
    auto node = engine::GameObject::Find("Group_Default_Node");
    if (node) view_ = node->GetComponent<AppFramework::Lua_AppView>();
    if (!view_) return;
    seen_ = true;
  }
  if (!view_) {  // closed once the scripts started
    console_.EndStatus();
    return;
  }
  const auto& v = *view_;
  text_ = v.m_dataDescT ? v.m_dataDescT->text : v.message;
  const float progress = v.barSlider ? v.barSlider->value() : 0.f;
  std::string prompt;
  if (v.tipTf && v.tipTf->activeInHierarchy() && v.tipContentTx) prompt = v.tipContentTx->text;
  console_.SetStatus(text_, progress, prompt);
}

}  // namespace client
