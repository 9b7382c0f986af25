// Cut-scene subtitles: the language table read through the installed script reader, the cell's
// entries shown one after another on the simulated clock, and the logged times.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/Reader.h"
#include "ScriptFixture.h"
#include "support/TempDir.h"
#include "ui/MovieText.h"
#include "ui/SubtitleCell.h"

namespace ui_tween_test {
namespace {

using AppFramework::MovieText;
using AppFramework::MovieTextData;

TEST(SubtitleCell, SplitTextAndTimes) {
  const struct {
    const char* cell;
    std::vector<std::string> entries;
  } splits[] = {
      {"A$2#B$3", {"A$2", "B$3"}},
      {"", {""}},
      {"#", {"", ""}},
      {"one##three$", {"one", "", "three$"}},
  };
  for (const auto& c : splits) EXPECT_EQ(AppFramework::SubtitleCell::Split(c.cell), c.entries) << c.cell;

  EXPECT_EQ(AppFramework::SubtitleCell::TextOf("say$1.5$2"), "say");
  EXPECT_EQ(AppFramework::SubtitleCell::TextOf("plain"), "plain");
  EXPECT_EQ(AppFramework::SubtitleCell::WrittenTime("say$1.5$2"), std::optional<std::string_view>("1.5$2"));
  EXPECT_EQ(AppFramework::SubtitleCell::WrittenTime("plain"), std::nullopt);

  const struct {
    const char* text;
    std::optional<double> seconds;
  } numbers[] = {
      {"2", 2},    {"2.5", 2.5}, {" 3 ", 3}, {"+1", 1},   {"-1", -1},        {"1e1", 10},
      {"", {}},    {"abc", {}},  {"2,5", {}}, {"1.5$2", {}}, {"inf", {}}, {"nan", {}}, {"1e999", {}},
  };
  for (const auto& c : numbers) EXPECT_EQ(AppFramework::SubtitleCell::ParseSeconds(c.text), c.seconds) << c.text;
}

class Subtitles : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    reader_.AddSearchPath((tmp_ / "lua").string());
    reader_.Install();
    scene_ = engine::GameObject::Create("cg_intro");
    text_ = engine::GameObject::Create("subtitle")->AddComponent<engine::Text>();
    movie_ = scene_->AddComponent<MovieText>();
    movie_->Titles2 = text_;
    data_ = scene_->AddComponent<MovieTextData>();
  }
  // The language table: a decoy row first, then the cut-scene's own.
  void WriteTable(const std::string& zh, const std::string& en = "E1$1") {
    testing_support::WriteFile(tmp_ / "lua" / MovieText::kTableFile,
                               "return {\n"
                               "  [1] = {key = 'cg_other', zH_ = 'wrong$9', eN_ = 'wrong$9', tW_ = 'wrong$9'},\n"
                               "  [2] = {key = 'cg_intro', zH_ = '" + zh + "', eN_ = '" + en + "', tW_ = 'T$1'},\n"
                               "}\n");
  }
  // The text shown after each of `frames` frames, recorded when it changes: "A@0 B@2".
  std::string Timeline(int frames) {
    std::string out, last = text_->text;
    out = last + "@0";
    for (int i = 0; i < frames; ++i) {
      E().Step();
      if (text_->text != last) {
        last = text_->text;
        char at[32];
        std::snprintf(at, sizeof at, "%g", E().time());
        out += " " + last + "@" + at;
      }
    }
    return out;
  }

  luab::ScriptReader reader_;
  engine::Ptr<engine::GameObject> scene_;
  engine::Ptr<engine::Text> text_;
  engine::Ptr<MovieText> movie_;
  engine::Ptr<MovieTextData> data_;
};

TEST_F(Subtitles, EntriesShowForTheirWrittenTimesAndEachMissingListedTimeIsLogged) {
  WriteTable("A$2#B$3");
  movie_->RefreshSubtitleAndTime();
  EXPECT_EQ(movie_->m_list, (std::vector<std::string>{"A$2", "B$3"}));
  ASSERT_EQ(movie_->m_secondsList.size(), 2u);
  EXPECT_FALSE(movie_->m_secondsList[0] || movie_->m_secondsList[1]);
  EXPECT_TRUE(log_.Contains("语言表当前CG字幕:A$2#B$3"));
  EXPECT_FALSE(movie_->luaOpen()) << "the private interpreter lives only while the table is read";

  scene_->SendMessage("Display", "");  // the cut-scene starts it by name
  EXPECT_EQ(text_->text, "A");
  EXPECT_EQ(Timeline(48), "A@0 B@2");  // 6 s: B stays after the routine ends
  EXPECT_EQ(log_.Count("CG：cg_intro;A：这条未设置字幕时间"), 1);
  EXPECT_EQ(log_.Count("CG：cg_intro;B：这条未设置字幕时间"), 1);
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 2);
}

TEST_F(Subtitles, ListedTimesWinWithoutErrors) {
  WriteTable("A$2#B$3");
  movie_->RefreshSubtitleAndTime();
  movie_->m_secondsList = {"1", "1"};
  log_.Clear();
  movie_->StartDisplay();
  EXPECT_EQ(Timeline(24), "A@0 B@1");
  EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(Subtitles, LanguageColumnAndOnlyTheObjectsRow) {
  WriteTable("Z$1", "E1$1#E2$1");
  movie_->m_local = static_cast<int>(MovieText::Localizations::eN_);
  EXPECT_EQ(movie_->GetTableList(), (std::vector<std::string>{"E1$1", "E2$1"}));
  movie_->m_local = 2;
  EXPECT_EQ(movie_->SelectLuaTable(), std::optional<std::string>("T$1"));
  movie_->m_local = 7;  // no such column
  EXPECT_EQ(movie_->SelectLuaTable(), std::nullopt);
  scene_->set_name("cg_missing");
  movie_->m_local = 0;
  EXPECT_TRUE(movie_->GetTableList().empty());
  EXPECT_TRUE(log_.Contains("no subtitles for cg_missing"));
}

TEST_F(Subtitles, EntriesWithoutAReadableTimeUseTheDefaultAndSayItAtInformationLevel) {
  WriteTable("NoTime#Bad$soon#Last$1");
  movie_->RefreshSubtitleAndTime();
  movie_->m_secondsList[2] = "x";  // listed but not a number
  movie_->StartDisplay();
  ASSERT_EQ(MovieText::kDefaultSeconds, 3);
  EXPECT_EQ(Timeline(80), "NoTime@0 Bad@3 Last@6");
  int infos = 0;
  for (const auto& line : log_.Lines())
    if (line.level == engine::LogLevel::Info && line.text.find("no readable subtitle time") != std::string::npos) ++infos;
  EXPECT_EQ(infos, 3);
}

TEST_F(Subtitles, AllTimeSumsTheListedTimes) {
  movie_->m_secondsList = {"2", std::nullopt, "1.5"};
  scene_->SendMessage("AllTime", "");
  EXPECT_FLOAT_EQ(data_->m_time, 3.5f);
  movie_->m_secondsList = {"2", "junk"};
  movie_->AllTime();
  EXPECT_FLOAT_EQ(data_->m_time, 2.f);
}

TEST_F(Subtitles, BrokenOrMissingTablesGiveNoSubtitles) {
  EXPECT_TRUE(movie_->GetTableList().empty());
  EXPECT_TRUE(log_.Contains("cannot open"));
  testing_support::WriteFile(tmp_ / "lua" / MovieText::kTableFile, "return 42");
  EXPECT_TRUE(movie_->GetTableList().empty());
  testing_support::WriteFile(tmp_ / "lua" / MovieText::kTableFile, "error('broken table')");
  EXPECT_TRUE(movie_->GetTableList().empty());
  EXPECT_TRUE(log_.Contains("broken table"));
  testing_support::WriteFile(tmp_ / "lua" / MovieText::kTableFile, "return {{key = 'cg_intro', zH_ = {}}, 'row'}");
  EXPECT_EQ(movie_->SelectLuaTable(), std::nullopt);
  EXPECT_FALSE(movie_->luaOpen());
}

TEST_F(Subtitles, ScriptsDriveTheComponent) {
  WriteTable("S1$1#S2$2");
  luab::Push(L(), movie_);
  lua_setglobal(L(), "movie");
  Run("movie:RefreshSubtitleAndTime(); n = #movie.m_list; first = movie.m_list[1]");
  EXPECT_EQ(Eval("n"), "2");
  EXPECT_EQ(Eval("first"), "S1$1");
  Run("movie.m_secondsList = {'4', '5'}; movie.m_local = MovieText.Localizations.eN_; movie.leggth = 3");
  EXPECT_EQ(movie_->m_secondsList, (std::vector<std::optional<std::string>>{"4", "5"}));
  EXPECT_EQ(movie_->m_local, 1);
  EXPECT_EQ(Eval("movie.Titles2.text"), "");
  Run("data = movie.gameObject; movie = nil; data = nil");
}

}  // namespace
}  // namespace ui_tween_test
