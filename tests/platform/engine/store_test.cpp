// Settings store: typed values, atomic save, surviving a crash mid-save and broken files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

TEST(SettingsStore, ValuesRoundTripThroughTheFile) {
  TempDir tmp;
  auto file = (tmp / "prefs.json").string();
  {
    SettingsStore s(file);
    s.SetInt("i", 7);
    s.SetFloat("f", 0.5f);
    s.SetString("s", "中文|x");
    s.SetString("gone", "y");
    s.DeleteKey("gone");
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(file);
  EXPECT_EQ(s.GetInt("i"), 7);
  EXPECT_FLOAT_EQ(s.GetFloat("f"), 0.5f);
  EXPECT_EQ(s.GetString("s"), "中文|x");
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_EQ(s.GetInt("s", -1), -1) << "a text read as an integer gives the fallback";
}

TEST(SettingsStore, CrashMidSaveLeavesTheOldFileReadable) {
  TempDir tmp;
  auto file = (tmp / "prefs.json").string();
  {
    SettingsStore s(file);
    s.SetString("LangType", "English");
    ASSERT_TRUE(s.Save());
  }
  // A crash during the next save leaves a half-written temporary file beside the store.
  testing_support::WriteFile(file + ".tmp", "{\"LangType\": {\"t\":\"s\",\"v\":\"Chi");
  SettingsStore s(file);
  EXPECT_EQ(s.GetString("LangType"), "English");
}

TEST(SettingsStore, BrokenFileIsLoggedAndKeepsLastGoodValues) {
  TempDir tmp;
  auto file = (tmp / "prefs.json").string();
  testing_support::WriteFile(file, "{\"a\": {\"t\":\"i\",\"v\":1}, \"b\": 5}");
  LogCapture log;
  SettingsStore s(file);
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_TRUE(log.Contains("key \"b\" is malformed"));
  EXPECT_TRUE(log.Contains(file));
  testing_support::WriteFile(file, "not json");
  s.Reload();
  EXPECT_EQ(s.GetInt("a"), 1) << "the store keeps its last good contents";
  EXPECT_TRUE(log.Contains("not a JSON object"));
}

TEST(SettingsStore, SaveIntoUnwritableFolderFailsCleanly) {
  // A folder where the temporary file must go: refused for every user, root included.
  LogCapture log;
  TempDir tmp;
  auto dir = tmp / "ro";
  std::filesystem::create_directories(dir);
  auto file = (dir / "prefs.json").string();
  {
    SettingsStore s(file);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
  }
  auto blocker = dir / "prefs.json.tmp";
  std::filesystem::create_directories(blocker / "inside");
  {
    SettingsStore s(file);
    s.SetInt("a", 2);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains("Settings store save failed"));
    EXPECT_EQ(SettingsStore(file).GetInt("a"), 1) << "the saved file is untouched";
    EXPECT_TRUE(std::filesystem::is_directory(blocker / "inside"));
    std::filesystem::remove_all(blocker);
  }  // the store saves its change as it goes, now that the folder takes it
  EXPECT_EQ(SettingsStore(file).GetInt("a"), 2);
}
