#include <gtest/gtest.h>

#include <string>

#include "boot/LocalizationItem.h"
#include "boot/LocalizationManager.h"
#include "boot/LuaCommonFun.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace {

using AppFramework::LocalizationItem;
using AppFramework::LocalizationManager;
using AppFramework::LuaCommonFun;

void ClearTables() {
  LuaCommonFun::imgLanguageNameDic.clear();
  LuaCommonFun::helpCodeDic.clear();
  LocalizationManager::LocalLanguageDic.clear();
}

const char* kList =
    "id=1,enable=1,name=English,desc=x,table=EN,key=10,help=en\n"
    "\n"
    "id=2,enable=1,name=Chinese,desc=x,table=CN,key=6#40,help=zh_CN\n"
    "id=3,enable=1,name=Traditional,desc=x,table=TW=ignored,key=41,help=zh#TW\n"
    "id=4,enable=0,name=Japanese,desc=x,table=JP,key=22,help=ja\n"
    "id=5,enable=1,name=English again,desc=x,table=EN2,key=10,help=en2\n";

// Built-in resources of a test's own, in a fresh folder.
class LocalizationTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override {
    o.builtinDir = (tmp_ / "builtin").string();
    o.device.systemLanguage = systemLanguage_;
  }
  void SetUp() override {
    ClearTables();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ClearTables();
  }
  void Asset(const std::string& name, const std::string& text) {
    testing_support::WriteFile(tmp_ / "builtin" / (name + ".txt"), text);
  }
  void UseLanguage(const std::string& name) {
    systemLanguage_ = name;
    StartEngine();
  }
  std::string systemLanguage_ = "English";
};

TEST_F(LocalizationTest, LanguageKeys) {
  const std::pair<int, const char*> cases[] = {{6, "6#40"}, {40, "6#40"}, {41, "41"}, {10, "10"}, {43, "43"}};
  for (auto [code, key] : cases) EXPECT_EQ(LuaCommonFun::LanguageKey(code), key) << code;
}

TEST_F(LocalizationTest, ListMapsLanguagesToTablesAndHelpCodes) {
  Asset("LanguageList", kList);
  LuaCommonFun::GetResources();
  struct Case {
    int code;
    const char* table;
    const char* help;
  };
  const Case cases[] = {
      {10, "EN", "en"},      // the first line of a key wins
      {6, "CN", "zh_CN"},    {40, "CN", "zh_CN"},
      {41, "TW", "zh\nTW"},  // only the part up to a second "="; "#" is a line feed
      {22, "EN", "en"},      // disabled line: defaults
      {30, "EN", "en"},      // not listed: defaults
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LuaCommonFun::GetimgLanguageName(c.code), c.table);
    EXPECT_EQ(LuaCommonFun::GetSystemLanguageAIhelp(c.code), c.help);
  }
  EXPECT_EQ(log_.Count("数据格式错误："), 0);
}

TEST_F(LocalizationTest, SystemLanguageSelectsItsTable) {
  Asset("LanguageList", kList);
  const std::pair<const char*, const char*> cases[] = {
      {"English", "EN"}, {"Chinese", "CN"}, {"ChineseSimplified", "CN"}, {"ChineseTraditional", "TW"},
      {"Russian", "EN"}, {"Klingon", "EN"}};
  for (auto [language, table] : cases) {
    UseLanguage(language);
    LuaCommonFun::GetResources();
    EXPECT_EQ(LuaCommonFun::GetSystemLanguage(), table) << language;
  }
}

TEST_F(LocalizationTest, MalformedListLinesAreLoggedAndSkipped) {
  Asset("LanguageList",
        "id=1,enable=1,name=Short,table=XX,key=11\n"              // fewer than seven fields
        "id=2,enable,name=x,desc=x,table=YY,key=12,help=yy\n"     // flag without "="
        "id=3,enable=1,name=x,desc=x,table=ZZ,key,help=zz\n"      // key without "="
        "id=4,enable=1,name=x,desc=x,FR,key=14,help=fr\n"         // table name without "="
        "id=5,enable=1,name=x,desc=x,table=DE,key=15,de\n");      // help code without "="
  LuaCommonFun::GetResources();
  EXPECT_EQ(log_.Count("数据格式错误："), 5);
  EXPECT_TRUE(log_.Contains("数据格式错误：14"));
  EXPECT_TRUE(log_.Contains("数据格式错误：15"));
  EXPECT_EQ(LuaCommonFun::GetimgLanguageName(11), "EN");
  EXPECT_EQ(LuaCommonFun::GetimgLanguageName(12), "EN");
  // A bad table name still leaves the help code, and the other way round.
  EXPECT_EQ(LuaCommonFun::GetimgLanguageName(14), "EN");
  EXPECT_EQ(LuaCommonFun::GetSystemLanguageAIhelp(14), "fr");
  EXPECT_EQ(LuaCommonFun::GetimgLanguageName(15), "DE");
  EXPECT_EQ(LuaCommonFun::GetSystemLanguageAIhelp(15), "en");
}

TEST_F(LocalizationTest, MissingListGivesEnglishForEveryLanguage) {
  LuaCommonFun::GetResources();
  EXPECT_TRUE(LuaCommonFun::imgLanguageNameDic.empty());
  EXPECT_EQ(LuaCommonFun::GetimgLanguageName(6), "EN");
  EXPECT_EQ(LuaCommonFun::GetSystemLanguageAIhelp(6), "en");
  Asset("LanguageList", "");
  LuaCommonFun::GetResources();
  EXPECT_TRUE(LuaCommonFun::imgLanguageNameDic.empty());
}

TEST_F(LocalizationTest, TableLines) {
  Asset("LanguageList", kList);
  Asset("EN",
        "a=b=c\n"
        "two=first#second\n"
        "dup=one\n"
        "dup=two\n"
        "\n"
        "no separator here\n"
        "empty=\n"
        "crlf=line\r\n");
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "a"), "b");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "two"), "first\nsecond");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "dup"), "one");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "empty"), "");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "crlf"), "line");
  EXPECT_EQ(log_.Count("数据格式错误：no separator here"), 1);
  EXPECT_EQ(LocalizationManager::LocalLanguageDic.size(), 5u);
}

TEST_F(LocalizationTest, MissingKeyReturnsTheDefault) {
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("Check for Updates", "UpdateCheckVersion1"), "Check for Updates");
  Asset("LanguageList", kList);
  Asset("EN", "other=x\n");
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("Check for Updates", "UpdateCheckVersion1"), "Check for Updates");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "missing"), "");
}

TEST_F(LocalizationTest, StoredLanguageSettingOverridesTheSystemLanguage) {
  Asset("LanguageList", kList);
  Asset("EN", "hello=Hello\n");
  Asset("CN", "hello=你好\n");
  UseLanguage("ChineseSimplified");
  engine::PlayerPrefs::SetInt("LanguageSetting", 10);
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "hello"), "Hello");

  ClearTables();
  engine::PlayerPrefs::DeleteKey("LanguageSetting");
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("d", "hello"), "你好");
}

TEST_F(LocalizationTest, SecondLoadAddsOnlyNewKeys) {
  Asset("LanguageList", kList);
  Asset("EN", "a=1\n");
  LocalizationManager::InitLanguage();
  Asset("EN", "a=2\nb=3\n");
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "a"), "1");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "b"), "3");
}

TEST_F(LocalizationTest, MissingTableLeavesDefaults) {
  Asset("LanguageList", kList);
  LocalizationManager::InitLanguage();
  EXPECT_TRUE(LocalizationManager::LocalLanguageDic.empty());
}

TEST_F(LocalizationTest, ItemSetsItsTextOnTheFirstFrame) {
  LocalizationManager::LocalLanguageDic["title"] = "Title text";
  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {{"title", "Title text"}, {"missing", "unchanged"}, {"", "unchanged"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto go = E().CreateObject("label");
    auto text = go->AddComponent<engine::Text>();
    text->text = "unchanged";
    auto item = go->AddComponent<LocalizationItem>();
    item->Itemkey = c.key;
    EXPECT_EQ(text->text, "unchanged");  // not before its first frame
    E().Step();
    EXPECT_EQ(text->text, c.expected);
  }
  // Without a UI text nothing happens.
  auto bare = E().CreateObject("bare");
  bare->AddComponent<LocalizationItem>()->Itemkey = "title";
  E().Step();
}

TEST_F(LocalizationTest, ItemFromAPrefab) {
  LocalizationItem::RegisterComponentFactory();
  LocalizationManager::LocalLanguageDic["title"] = "Title text";
  testing_support::WriteFile(tmp_ / "builtin/Label.prefab.json", R"({"name":"Label","components":[
      {"type":"Text","text":"x"},{"type":"LocalizationItem","Itemkey":"title"}]})");
  auto go = E().resources().InstantiatePrefab("Label");
  ASSERT_TRUE(go);
  E().Step();
  EXPECT_EQ(go->GetComponent<engine::Text>()->text, "Title text");
}

// The shipped list and tables: every key the framework looks up is in both languages.
class ShippedTablesTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override { o.device.systemLanguage = language_; }
  void SetUp() override { ClearTables(); EngineTest::SetUp(); }
  void TearDown() override {
    EngineTest::TearDown();
    ClearTables();
  }
  std::string language_ = "English";
};

TEST_F(ShippedTablesTest, EveryFrameworkKeyIsTranslated) {
  const char* keys[] = {"UpdateCheckVersion1", "BtnCancel", "BtnSure", "NetTip", "FakeDownloadDesc",
                        "StartLogin", "NetErr", "UpdateFail", "UpdateResources", "Downloading",
                        "UpdateComplete", "Unpacking", "UnpackComplete", "UnpackFail", "NetInstable",
                        "tips_networkerror", "tips_requestaborted"};
  for (const char* language : {"English", "ChineseSimplified", "Chinese"}) {
    SCOPED_TRACE(language);
    ClearTables();
    language_ = language;
    StartEngine();
    LocalizationManager::InitLanguage();
    for (const char* key : keys) EXPECT_NE(LocalizationManager::GetLanKeyWord("<missing>", key), "<missing>") << key;
  }
  EXPECT_EQ(log_.Count("数据格式错误："), 0);
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "UpdateCheckVersion1"), "检查更新");
}

TEST_F(ShippedTablesTest, EnglishTableMatchesTheDefaults) {
  LocalizationManager::InitLanguage();
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "UpdateCheckVersion1"), "Check for Updates");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "UpdateFail"), "Download\u00a0failed.");
  EXPECT_EQ(LocalizationManager::GetLanKeyWord("", "NetTip"), "Network is unstable. Restart the game?");
}

}  // namespace
