// LuaBehaviour and UIAtlas for the scripts: AddClick, RemoveClick, ClearClick, OnClick,
// OnClickEvent; GetSprite and the sprites list (a table of sprites).
#include <string>
#include <vector>

#include "platform/lua/Binder.h"
#include "services/LuaBehaviour.h"
#include "services/SceneObjects_wrap.h"
#include "services/UIAtlas.h"

namespace AppFramework {

namespace {
using GoPtr = engine::Ptr<engine::GameObject>;
void AddClick(LuaBehaviour& b, GoPtr go, luab::FunctionRef f) { b.AddClick(go, std::move(f)); }
void RemoveClick(LuaBehaviour& b, GoPtr go) { b.RemoveClick(go); }
void ClearClick(LuaBehaviour& b) { b.ClearClick(); }
void OnClick(LuaBehaviour& b) { b.OnClick(); }
void OnClickEvent(LuaBehaviour& b, GoPtr go) { b.OnClickEvent(go); }
GoPtr BehaviourObject(const LuaBehaviour& b) { return b.gameObject(); }

engine::Ptr<engine::Sprite> GetSprite(UIAtlas& a, const std::string& key) { return a.GetSprite(key); }
int GetSprites(UIAtlas& a, lua_State* L) {
  lua_createtable(L, static_cast<int>(a.sprites.size()), 0);
  for (size_t i = 0; i < a.sprites.size(); ++i) {
    luab::Push(L, a.sprites[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
void SetSprites(UIAtlas& a, std::vector<engine::Ptr<engine::Sprite>> list) { a.sprites = std::move(list); }
}  // namespace

void Register_LuaBehaviour(lua_State* L) {
  Register_SceneObjects(L);
  luab::Class<LuaBehaviour>(L, "AppFramework.LuaBehaviour")
      .Method<&AddClick>("AddClick")
      .Method<&RemoveClick>("RemoveClick")
      .Method<&ClearClick>("ClearClick")
      .Method<&OnClick>("OnClick")
      .Method<&OnClickEvent>("OnClickEvent")
      .Property<&BehaviourObject>("gameObject");
  luab::Class<UIAtlas>(L, "AppFramework.UIAtlas")
      .Method<&GetSprite>("GetSprite")
      .Property<&GetSprites, &SetSprites>("sprites");
}

}  // namespace AppFramework
