// The script faces of the text components: Gradient's axis and offset, StaticLocalization's key and
// HyperlinkText's link entry points.
#include "platform/lua/Binder.h"
#include "ui/HyperlinkText.h"
#include "ui/TextEffects.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
std::string HrefPattern() { return HyperlinkText::kHrefPattern; }
void ClickScript(HyperlinkText& t, engine::PointerEventData& e) { t.OnPointerClick(e); }
std::string LinkText(const HyperlinkText& t) { return t.GetHyperlinkInfo(); }
// The browser call of the iOS build; no build of this system provides it.
void OpenBrowserNative(const std::string&) { throw luab::Error("_openBrower: no native browser function in this build"); }
}  // namespace

void Register_TextEffects(lua_State* L) {
  luab::Class<Gradient>(L, "Gradient")
      .Base<engine::Component>()
      .Field<&Gradient::GradientType>("GradientType")
      .Field<&Gradient::Offset>("Offset");
  luab::Enum(L, "Gradient.Type", {{"Vertical", 0}, {"Horizontal", 1}}, luab::Expose::PathOnly);
  luab::Class<StaticLocalization>(L, "StaticLocalization")
      .Base<engine::Component>()
      .Field<&StaticLocalization::m_key>("m_key");
  luab::Class<HyperlinkText>(L, "HyperlinkText")
      .Base<engine::Text>()
      .Method<&HyperlinkText::SetVerticesDirty>("SetVerticesDirty")
      .Method<&ClickScript>("OnPointerClick")
      .Method<&HyperlinkText::AddEventFun>("AddEventFun")
      .Property<&LinkText>("GetHyperlinkInfo")
      .StaticProperty<&HrefPattern>("s_HrefRegex")
      .Static<&OpenBrowserNative>("_openBrower");
}

}  // namespace AppFramework
