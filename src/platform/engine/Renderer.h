// Renderers and text meshes of scene objects outside the UI. The headless engine draws none of them; their sorting
// settings are state that components set and tests read.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {

class Renderer : public Component {
 public:
  std::string TypeName() const override { return "Renderer"; }
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
};

class MeshRenderer : public Renderer {
 public:
  std::string TypeName() const override { return "MeshRenderer"; }
};

// Text drawn in the scene as a mesh (outside the UI).
class TextMesh : public Component {
 public:
  std::string TypeName() const override { return "TextMesh"; }
  std::string text;
};

}  // namespace engine
