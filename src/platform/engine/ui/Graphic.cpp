/*
 * Builds the meshes of UI graphics and chooses the texture each is drawn with. Rebuild drives the
 * work: it compares the content with what was last built, notifies listeners, lets the subclass
 * fill the mesh, runs the object's mesh modifiers and records the new state. Image and Text plug
 * into it with their own populate, compare and record steps, which must stay in agreement.
 */
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Widgets.h"

namespace engine {

namespace {

// uv0 belongs to (x0, y0) and uv1 to the opposite corner. Indices count from start, so a quad can
// be added to a mesh that already has vertices.
void AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Color32 c) {
  const int start = vh.currentVertCount();
  vh.AddVert({x0, y0, 0}, c, {uv0.x, uv0.y});
  vh.AddVert({x0, y1, 0}, c, {uv0.x, uv1.y});
  vh.AddVert({x1, y1, 0}, c, {uv1.x, uv1.y});
  vh.AddVert({x1, y0, 0}, c, {uv1.x, uv0.y});
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}
}  // namespace

Ptr<Material> Graphic::DefaultMaterial() {
  // One instance serves every graphic without its own material, so a change to it shows in all of
  // them.
  static std::shared_ptr<Material> m = std::make_shared<Material>("UI/Default");
  return Ptr<Material>(m);
}

Ptr<Material> Graphic::material() const { return material_ ? material_ : DefaultMaterial(); }

void Graphic::set_material(const Ptr<Material>& m) {
  // Compares identity only: setting the same material again marks nothing dirty, even if its
  // properties were edited.
  if (m.get() == material_.get()) return;
  material_ = m;
  SetMaterialDirty();
}

Ptr<Texture2D> Graphic::mainTexture() const {
  auto m = material();
  return m && m->mainTexture ? m->mainTexture : WhiteTexture();
}

Vec2 Graphic::pivot() const {
  if (auto rt = const_cast<Graphic*>(this)->GetComponent<RectTransform>()) return rt->pivot;
  return {0.5f, 0.5f};
}

// The rectangle relative to the pivot, with the screen position dropped: 200x100 with pivot (0.5,
// 0) gives x -100, y 0.
Rect Graphic::GetPixelAdjustedRect() const {
  if (!gameObject()) return {};
  const Rect screen = RectLayout::RectOf(gameObject());
  const Vec2 p = pivot();
  return {-screen.width * p.x, -screen.height * p.y, screen.width, screen.height};
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  // A callback may register another: walk a copy.
  const auto callbacks = dirtyVerticesCallbacks_;
  for (auto& fn : callbacks) fn();
}

void Graphic::Rebuild(const Rect& rect) {
  // Catches fields that were assigned directly, so listeners hear of the change before the old
  // mesh is cleared.
  if (ContentChanged()) SetVerticesDirty();
  mesh_.Clear();
  OnPopulateMesh(mesh_, rect);
  if (gameObject())
    for (auto& c : gameObject()->componentList()) {
      if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
      // Each modifier receives the mesh as the previous one left it, so component order affects
      // the result.
      if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(mesh_);
    }
  builtRect_ = rect;
  builtColor_ = color;
  // Cleared last, so a dirty mark set while populating or modifying does not survive the rebuild.
  verticesDirty_ = materialDirty_ = false;
  OnRebuilt();
}

void Graphic::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  AddQuad(vh, r.x, r.y, r.x + r.width, r.y + r.height, {0, 0}, {1, 1}, color32());
}

// ---------------- Image ----------------

Ptr<Texture2D> Image::mainTexture() const {
  if (sprite && sprite->texture) return sprite->texture;
  return Graphic::mainTexture();
}

void Image::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  Vec2 uv0{0, 0}, uv1{1, 1};
  if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
    const float tw = static_cast<float>(sprite->texture->width), th = static_cast<float>(sprite->texture->height);
    uv0 = {sprite->rect.x / tw, sprite->rect.y / th};
    uv1 = {(sprite->rect.x + sprite->rect.width) / tw, (sprite->rect.y + sprite->rect.height) / th};
  }
  float x1 = r.x + r.width;
  if (type == Type::Filled) {
    // Leaves the mesh empty; modifiers still run on it.
    if (fill_ <= 0) return;
    x1 = r.x + r.width * fill_;
    uv1.x = uv0.x + (uv1.x - uv0.x) * fill_;
  }
  AddQuad(vh, r.x, r.y, x1, r.y + r.height, uv0, uv1, color32());
}

// The sprite is compared by address, so edits inside the same sprite are not seen here.
bool Image::ContentChanged() const {
  return builtFill_ != fill_ || builtSprite_ != sprite.get() || builtType_ != type;
}

void Image::OnRebuilt() {
  builtFill_ = fill_;
  builtSprite_ = sprite.get();
  builtType_ = type;
}

Ptr<Texture2D> RawImage::mainTexture() const {
  // Only a live Texture2D is used; anything else falls back to the material's texture, then to
  // white.
  if (auto t = std::dynamic_pointer_cast<Texture2D>(texture.shared()); t && !t->IsDestroyed()) return Ptr<Texture2D>(t);
  return Graphic::mainTexture();
}

// ---------------- Text ----------------

TextGenerationSettings Text::GetGenerationSettings() const {
  TextGenerationSettings s;
  s.fontSize = fontSize;
  s.color = color;
  s.alignment = alignment;
  s.richText = supportRichText;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  // The engine's iOS and macOS builds make no vertices for rich-text tags.
  Engine* engine = Engine::TryCurrent();
  // Without a current engine the platform counts as Android, which keeps the markup vertices.
  const int platform = engine ? engine->device().platform : platform_code::Android;
  s.markupVertices = platform != platform_code::IPhonePlayer && platform != platform_code::OSXEditor;
  return s;
}

Ptr<Texture2D> Text::mainTexture() const {
  // Glyph UVs are valid only in the atlas of their own size, so the size here must match the one
  // used to generate the text.
  if (Font* f = generator_.font()) return f->Atlas(fontSize > 0 ? fontSize : 1);
  return WhiteTexture();
}

void Text::OnPopulateMesh(VertexHelper& vh, const Rect& rect) {
  generator_.Populate(RenderedText(), rect, GetGenerationSettings());
  const auto& v = generator_.verts();
  // Four vertices make one quad; an incomplete group at the end is ignored.
  for (size_t i = 0; i + 3 < v.size(); i += 4) vh.AddUIVertexQuad(&v[i]);
}

bool Text::ContentChanged() const {
  return builtText_ != text || builtSize_ != fontSize || builtAlignment_ != alignment;
}

// Must record every field that ContentChanged compares; one left out would keep reporting a change
// on later rebuilds.
void Text::OnRebuilt() {
  builtText_ = text;
  builtSize_ = fontSize;
  builtAlignment_ = alignment;
}

float Text::preferredWidth() {
  // A temporary generator measures the text, so the vertices and font held by generator_ stay as
  // they were.
  TextGenerator g(Font::Default());
  return g.GetPreferredWidth(RenderedText(), GetGenerationSettings());
}

float Text::preferredHeight() {
  TextGenerator g(Font::Default());
  return g.GetPreferredHeight(RenderedText(), GetGenerationSettings());
}

}  // namespace engine
