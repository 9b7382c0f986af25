// Components that change how a UI text looks: colour gradients over its mesh, no-break spaces, a
// width that follows a text, and a localisation key the scripts read.
#pragma once
#include <string>

#include "platform/engine/ui/MeshEffect.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

// A vertical gradient across every glyph (each group of six stream vertices): bottom colour at the
// glyph's lowest vertex, top colour at its highest. A glyph of no height takes the bottom colour.
class GradientMultiLine : public engine::BaseMeshEffect {
 public:
  std::string TypeName() const override { return "GradientMultiLine"; }
  engine::Color32 topColor{255, 255, 255, 255};
  engine::Color32 bottomColor{0, 0, 0, 255};
  void ModifyMesh(engine::VertexHelper& vh) override;
};

// One gradient across the whole mesh, from `EndColor` at the bottom (left) to `StartColor` at the
// top (right), shifted down by `Offset`. A mesh of no extent on the axis takes `EndColor`.
class Gradient : public engine::BaseMeshEffect {
 public:
  enum class Type { Vertical = 0, Horizontal = 1 };
  std::string TypeName() const override { return "Gradient"; }
  Type GradientType = Type::Vertical;
  float Offset = 0;
  engine::Color32 StartColor{255, 255, 255, 255};
  engine::Color32 EndColor{0, 0, 0, 255};
  void setStartColor(const engine::Color& c) { StartColor = engine::ToColor32(c); }
  void setEndColor(const engine::Color& c) { EndColor = engine::ToColor32(c); }
  void ModifyMesh(engine::VertexHelper& vh) override;
};

// Replaces the ordinary spaces of the text on its object by no-break spaces whenever the text's
// vertices are marked dirty, so lines never wrap at a space.
class NoBreakSpace : public engine::Component {
 public:
  std::string TypeName() const override { return "NoBreakSpace"; }
  static constexpr const char* no_breaking_space = "\u00A0";
  engine::Ptr<engine::Text> text;
  void Awake() override;
  void OnDestroy() override;
  void OnTextChange();
};

// Keeps its object's width equal to the preferred width of `m_targetText`, checked each frame.
class TextContentSizeFitter : public engine::Component {
 public:
  std::string TypeName() const override { return "TextContentSizeFitter"; }
  engine::Ptr<engine::Text> m_targetText;
  std::string m_old;
  void Update() override;
};

// A localisation key for the text on its object; the scripts interpret it.
class StaticLocalization : public engine::Component {
 public:
  std::string TypeName() const override { return "StaticLocalization"; }
  std::string m_key;
};

}  // namespace AppFramework
