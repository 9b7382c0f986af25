/*
 * Reads a movie's subtitles from a script table and shows them one after another.
 * RefreshSubtitleAndTime fills m_list from the row whose key is the scene object's name and pads
 * m_secondsList to match by index. Display and AllTime, also started by messages of those names,
 * use the lists as they stand, so new table text counts only after a refresh. Each table read uses
 * a Lua state of its own, opened and closed within SelectLuaTable.
 */
#include "ui/MovieText.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/lua/Reader.h"
#include "ui/SubtitleCell.h"

namespace AppFramework {

namespace {
// An m_local outside 0 to 2 has no column, so SelectLuaTable returns nothing.
const char* ColumnOf(int local) {
  switch (local) {
    case 0: return "zH_";
    case 1: return "eN_";
    case 2: return "tW_";
    default: return nullptr;
  }
}

// The value at idx as text (strings, and numbers in Lua's text form); nothing for other kinds.
std::optional<std::string> TextAt(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER) return std::nullopt;
  lua_pushvalue(L, idx);  // tolstring converts numbers in place: work on a copy
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  // Copied before the pop, since the characters belong to the Lua value.
  std::string out(s, len);
  lua_pop(L, 1);
  return out;
}
}  // namespace

void MovieText::Awake() {
  OnMessageMethod("Display", [this](const std::string&) { StartDisplay(); });
  OnMessageMethod("AllTime", [this](const std::string&) { AllTime(); });
}

void MovieText::OpenLua() { lua_ = std::make_unique<luab::State>(); }

void MovieText::CloseLua() {
  if (!lua_) return;
  if (lua_->IsOpen() && lua_gettop(lua_->L()) != 0)
    engine::Log::Warning("MovieText: the table reader left " + std::to_string(lua_gettop(lua_->L())) + " values on its stack");
  lua_.reset();
}

std::optional<std::string> MovieText::SelectLuaTable() {
  OpenLua();
  std::optional<std::string> cell;
  const std::string name = gameObject() ? gameObject()->name() : std::string();
  lua_State* L = lua_->L();
  std::string error;
  if (!luab::detail::LoadScriptFile(L, kTableFile, &error)) {
    engine::Log::Warning("MovieText: " + error);
  } else if (lua_->PCall(0, 1)) {
    if (lua_istable(L, -1)) {
      // An absolute index: the keys and rows pushed below would shift a relative one.
      const int rows = lua_gettop(L);
      lua_pushnil(L);
      while (lua_next(L, rows) != 0) {
        if (lua_istable(L, -1)) {
          lua_getfield(L, -1, "key");
          const auto key = TextAt(L, -1);
          lua_pop(L, 1);
          // The first match ends the search even when its column is missing. lua_next has no fixed
          // order, so keys must be unique for a predictable result.
          if (key && *key == name) {
            if (const char* column = ColumnOf(m_local)) {
              lua_getfield(L, -1, column);
              cell = TextAt(L, -1);
              lua_pop(L, 1);
            }
            if (cell) engine::Log::Info("语言表当前CG字幕:" + *cell);
            lua_pop(L, 2);  // the row and its key
            break;
          }
        }
        // Drops the value but leaves the key, which lua_next needs for the next step.
        lua_pop(L, 1);
      }
    } else {
      engine::Log::Warning(std::string("MovieText: ") + kTableFile + " did not return a table");
    }
    lua_settop(L, 0);
  }
  CloseLua();
  return cell;
}

std::vector<std::string> MovieText::GetTableList() {
  auto cell = SelectLuaTable();
  if (!cell) {
    engine::Log::Warning("MovieText: no subtitles for " + (gameObject() ? gameObject()->name() : std::string()));
    return {};
  }
  return SubtitleCell::Split(*cell);
}

void MovieText::SetList() {
  m_list.clear();
  for (auto& entry : GetTableList()) m_list.push_back(std::move(entry));
}

void MovieText::SetSecondsList() {
  while (m_secondsList.size() < m_list.size()) m_secondsList.emplace_back();
}

void MovieText::RefreshSubtitleAndTime() {
  // The list comes first, since SetSecondsList pads to its length. It only adds: going from five
  // entries to three leaves five times.
  SetList();
  SetSecondsList();
}

void MovieText::AllTime() {
  double total = 0;
  // Unset and unreadable times add nothing: 2, unset and 3 give 5.
  for (const auto& s : m_secondsList)
    if (s)
      if (auto v = SubtitleCell::ParseSeconds(*s)) total += *v;
  if (auto data = GetComponent<MovieTextData>()) data->m_time = static_cast<float>(total);
}

void MovieText::StartDisplay() { StartCoroutine(Display()); }

// A set time wins; only an unset one falls back to the time written in the entry. A set but
// unreadable time goes straight to kDefaultSeconds, and a negative result becomes 0.
double MovieText::SecondsOf(size_t i, const std::string& shown) {
  const std::string name = gameObject() ? gameObject()->name() : std::string();
  const std::string entry = i < m_list.size() ? m_list[i] : std::string();
  std::optional<double> seconds;
  if (!m_secondsList.empty() && i < m_secondsList.size() && m_secondsList[i]) {
    seconds = SubtitleCell::ParseSeconds(*m_secondsList[i]);
  } else {
    engine::Log::Error("CG：" + name + ";" + shown + "：这条未设置字幕时间");
    if (auto written = SubtitleCell::WrittenTime(entry)) seconds = SubtitleCell::ParseSeconds(*written);
  }
  if (!seconds) {
    engine::Log::Info("CG：" + name + ";" + shown + "：no readable subtitle time, shown for " +
                      std::to_string(static_cast<int>(kDefaultSeconds)) + " s");
    seconds = kDefaultSeconds;
  }
  return std::max(0.0, *seconds);
}

engine::Routine MovieText::Display() {
  for (size_t i = 0; i < m_list.size(); ++i) {
    // An own copy, as m_list may be refilled during the wait below; its size is read again at each
    // step.
    const std::string shown(SubtitleCell::TextOf(m_list[i]));
    if (Titles2) Titles2->text = shown;
    co_await engine::WaitForSeconds(SecondsOf(i, shown));
  }
}

}  // namespace AppFramework
