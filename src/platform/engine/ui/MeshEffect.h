// Base of the components that rewrite the mesh of the graphic on their object: the graphic calls
// them after it builds its mesh, while they are active and enabled, and turning one on or off
// rebuilds the graphic.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/Mesh.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

class BaseMeshEffect : public Component, public IMeshModifier {
 public:
  Ptr<Graphic> graphic() const { return GetComponent<Graphic>(); }
  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }

 private:
  void Refresh() {
    if (auto g = graphic()) g->SetVerticesDirty();
  }
};

}  // namespace engine
