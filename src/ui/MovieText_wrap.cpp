// MovieText and MovieTextData for the scripts.
#include "platform/lua/Binder.h"
#include "ui/MovieText.h"
#include "ui/UiBindings.h"

namespace AppFramework {

// Binds the steps that prepare the entries and the fields they work on. StartDisplay, Display and
// AllTime, which show the entries and add up their time, get no script name here.
void Register_MovieText(lua_State* L) {
  luab::Class<MovieText>(L, "MovieText")
      .Base<engine::Component>()
      .Method<&MovieText::RefreshSubtitleAndTime>("RefreshSubtitleAndTime")
      .Method<&MovieText::SetList>("SetList")
      .Method<&MovieText::GetTableList>("GetTableList")
      .Method<&MovieText::SetSecondsList>("SetSecondsList")
      .Field<&MovieText::Titles>("Titles")
      .Field<&MovieText::Titles2>("Titles2")
      .Field<&MovieText::m_list>("m_list")
      .Field<&MovieText::m_secondsList>("m_secondsList")
      .Field<&MovieText::m_secondsArrray>("m_secondsArrray")
      .Field<&MovieText::m_local>("m_local")
      .Field<&MovieText::leggth>("leggth");
  // These numbers repeat MovieText::Localizations by hand, so both must change together; m_local
  // is a plain int that holds one of them.
  luab::Enum(L, "MovieText.Localizations", {{"zH_", 0}, {"eN_", 1}, {"tW_", 2}}, luab::Expose::PathOnly);
  luab::Class<MovieTextData>(L, "MovieTextData").Base<engine::Component>().Field<&MovieTextData::m_time>("m_time");
}

}  // namespace AppFramework
