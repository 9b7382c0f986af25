// Cut-scene subtitles. The cut-scene's object is named after a row of the game's language table
// script; MovieText reads that row's cell for the selected language in a private interpreter, through
// the host's script reader (so the table can be a plain, scrambled or bundled script), splits it into
// entries and shows them one after another on a UI text, each for its own number of seconds.
//
// An entry's time is its listed time in m_secondsList, else (logged as an error) the time written
// after its '$'. An entry with no readable time is shown for kDefaultSeconds, noted in the log at
// information level.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/State.h"

namespace AppFramework {

// Receives the total subtitle time of its object's cut-scene.
class MovieTextData : public engine::Component {
 public:
  std::string TypeName() const override { return "MovieTextData"; }
  float m_time = 0;
};

class MovieText : public engine::Component {
 public:
  enum class Localizations { zH_ = 0, eN_ = 1, tW_ = 2 };
  // The language table, as the script reader names it (below the scripts' folder).
  static constexpr const char* kTableFile = "game/config/table/TbGameconfiglanguage.lua";
  static constexpr double kDefaultSeconds = 3;

  std::string TypeName() const override { return "MovieText"; }

  engine::Ptr<engine::TextMesh> Titles;
  engine::Ptr<engine::Text> Titles2;
  std::vector<std::string> m_list;
  std::vector<std::optional<std::string>> m_secondsList;
  std::string m_secondsArrray;
  int m_local = static_cast<int>(Localizations::zH_);
  int leggth = 0;

  // The selected language's cell of this object's row; nothing when the table has no such row or cell.
  std::optional<std::string> SelectLuaTable();
  // The cell split at every '#'; empty when there is no cell.
  std::vector<std::string> GetTableList();
  void SetList();
  // Pads m_secondsList with absent entries to the length of m_list.
  void SetSecondsList();
  void RefreshSubtitleAndTime();
  // Sets the MovieTextData's m_time to the sum of the listed times (absent or unreadable count 0).
  void AllTime();
  // Starts the routine that shows the entries.
  void StartDisplay();
  engine::Routine Display();

  void OpenLua();
  void CloseLua();
  bool luaOpen() const { return lua_ != nullptr; }

  // The cut-scene's data calls Display and AllTime by name.
  void Awake() override;

 private:
  // The seconds entry i stays on screen (logging as it goes).
  double SecondsOf(size_t i, const std::string& shown);
  std::unique_ptr<luab::State> lua_;
};

}  // namespace AppFramework
