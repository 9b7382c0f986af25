// UIPolygonUV and UIPolygon for the scripts: DrawPolygon in its forms and the shape's fields.
#include "platform/lua/Binder.h"
#include "ui/UIPolygon.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
using engine::Ptr;
using engine::Texture2D;

// Each overload gets a plain function of its own, because an overloaded member's address is
// ambiguous as a template argument; the binder then sees two distinct forms under one script name.
void DrawSides(UIPolygonUV& p, int sides) { p.DrawPolygon(sides); }
void DrawDatas(UIPolygonUV& p, std::vector<float> datas) { p.DrawPolygon(datas); }
void Draw1(UIPolygon& p, int sides) { p.DrawPolygon(sides); }
void Draw2(UIPolygon& p, int sides, std::vector<float> d) { p.DrawPolygon(sides, d); }
void Draw3(UIPolygon& p, int sides, std::vector<float> d, float r) { p.DrawPolygon(sides, d, r); }

template <class T>
Ptr<Texture2D> TextureOf(const T& p) { return p.texture(); }
template <class T>
void SetTextureOf(T& p, Ptr<Texture2D> t) { p.set_texture(t); }
// This accessor has no setter beside it, so mainTexture is registered with a getter alone, while
// texture gets both.
template <class T>
Ptr<Texture2D> DrawnOf(const T& p) { return p.mainTexture(); }

// The script receives a new list of copies, so editing its entries leaves ImgUvs as it was until
// the list is assigned back through SetUvsOf.
std::vector<engine::Vec2> UvsOf(const UIPolygonUV& p) { return {p.ImgUvs.begin(), p.ImgUvs.end()}; }
void SetUvsOf(UIPolygonUV& p, std::vector<engine::Vec2> uvs) {
  // The length is tested before the loop, so a wrong list throws with ImgUvs untouched and uvs[i]
  // stays in range.
  if (uvs.size() != 4) throw luab::ArgError(2, "four texture coordinates expected");
  for (size_t i = 0; i < 4; ++i) p.ImgUvs[i] = uvs[i];
}
}  // namespace

void Register_UIPolygon(lua_State* L) {
  luab::Class<UIPolygonUV>(L, "UIPolygonUV")
      .Base<engine::Graphic>()
      .Method<&DrawSides, &DrawDatas>("DrawPolygon")
      .Field<&UIPolygonUV::fill>("fill")
      .Field<&UIPolygonUV::sides>("sides")
      .Field<&UIPolygonUV::rotation>("rotation")
      .Field<&UIPolygonUV::VerticesDistances>("VerticesDistances")
      .Property<&UvsOf, &SetUvsOf>("ImgUvs")
      .Property<&TextureOf<UIPolygonUV>, &SetTextureOf<UIPolygonUV>>("texture")
      .Property<&DrawnOf<UIPolygonUV>>("mainTexture");
  // UIPolygon takes one to three drawing arguments and adds thickness, but exposes neither ImgUvs
  // nor mainTexture.
  luab::Class<UIPolygon>(L, "UIPolygon")
      .Base<engine::Graphic>()
      .Method<&Draw1, &Draw2, &Draw3>("DrawPolygon")
      .Field<&UIPolygon::fill>("fill")
      .Field<&UIPolygon::thickness>("thickness")
      .Field<&UIPolygon::sides>("sides")
      .Field<&UIPolygon::rotation>("rotation")
      .Field<&UIPolygon::VerticesDistances>("VerticesDistances")
      .Property<&TextureOf<UIPolygon>, &SetTextureOf<UIPolygon>>("texture");
}

}  // namespace AppFramework
