// Tests of the script-file reader hook: require, dofile and the entry file go through the installed reader.
#include <gtest/gtest.h>

#include <map>

#include "LuaTestUtil.h"
#include "platform/lua/Reader.h"
#include "support/TempDir.h"

namespace {

// A reader over an in-memory file map that records what it was asked for.
class MapReader : public luab::ScriptReader {
 public:
  std::optional<std::string> ReadFile(const std::string& fileName) override {
    asked.push_back(fileName);
    auto it = files.find(fileName);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
};

class ReaderTest : public luab_test::LuaTest {
 protected:
  void SetUp() override { reader_.Install(); }
  MapReader reader_;
};

TEST_F(ReaderTest, RequireOfModuleInSubfolderGoesThroughTheReader) {
  reader_.files["UI/Login.lua"] = "local M = {} M.title = 'login' return M";
  Run("login = require('UI.Login')");
  EXPECT_EQ(Eval("login.title"), "login");
  EXPECT_EQ(reader_.asked, std::vector<std::string>{"UI/Login.lua"});
  Run("again = require('UI.Login')");  // cached by require
  EXPECT_EQ(Eval("again == login"), "true");
  EXPECT_EQ(reader_.asked.size(), 1u);
}

TEST_F(ReaderTest, MissingModuleGivesClearError) {
  std::string err = ErrorOf("require('UI.Missing')");
  EXPECT_NE(err.find("module 'UI.Missing' not found"), std::string::npos) << err;
  EXPECT_NE(err.find("no script file 'UI/Missing.lua' in the search paths"), std::string::npos) << err;
  // no C library is searched on disk
  EXPECT_EQ(err.find(".so'"), std::string::npos) << err;
}

TEST_F(ReaderTest, ModuleWithSyntaxErrorNamesItsFile) {
  reader_.files["Broken.lua"] = "return {";
  std::string err = ErrorOf("require('Broken')");
  EXPECT_NE(err.find("error loading module 'Broken' from file 'Broken.lua'"), std::string::npos) << err;
}

TEST_F(ReaderTest, EntryFileAndDofileUseTheReader) {
  reader_.files["main.lua"] = "entered = (entered or 0) + 1";
  reader_.files["lib/util.lua"] = "return 7, 8";
  EXPECT_TRUE(lua_.DoFile("main.lua"));
  EXPECT_TRUE(lua_.DoFile("main"));
  EXPECT_EQ(Eval("entered"), "2");
  EXPECT_EQ(Eval("select('#', dofile('lib/util.lua'))"), "2");
  EXPECT_EQ(Eval("loadfile('lib/util')()"), "7");
  EXPECT_EQ(Eval("select(2, loadfile('nothing'))"),
            "cannot open nothing.lua: no script file 'nothing.lua' in the search paths (none set)");
  EXPECT_FALSE(lua_.DoFile("absent.lua"));
  EXPECT_NE(LastError().find("cannot open absent.lua"), std::string::npos);
  EXPECT_NE(ErrorOf("dofile('absent')").find("cannot open absent.lua"), std::string::npos);
}

TEST_F(ReaderTest, ErrorsInsideFilesCarryTheFileName) {
  reader_.files["main.lua"] = "\n\nerror('at line three')";
  EXPECT_FALSE(lua_.DoFile("main.lua"));
  EXPECT_NE(LastError().find("main.lua:3: at line three"), std::string::npos) << LastError();
}

TEST(ScriptReader, FindsFilesInSearchFoldersInOrder) {
  testing_support::TempDir tmp;
  testing_support::WriteFile(tmp / "a/UI/Login.lua", "return 'from a'");
  testing_support::WriteFile(tmp / "b/UI/Login.lua", "return 'from b'");
  testing_support::WriteFile(tmp / "b/only_b.lua", "return 'b only'");
  testing_support::WriteFile(tmp / "secret.lua", "return 'outside'");
  luab::ScriptReader reader;
  reader.AddSearchPath((tmp / "a").string());
  reader.AddSearchPath((tmp / "b").string());
  reader.AddSearchPath((tmp / "a").string());  // listed once
  EXPECT_EQ(reader.SearchPaths().size(), 2u);
  EXPECT_EQ(reader.ReadFile("UI/Login.lua"), "return 'from a'");
  EXPECT_EQ(reader.ReadFile("only_b.lua"), "return 'b only'");
  reader.AddSearchPath((tmp / "b").string(), true);
  reader.RemoveSearchPath((tmp / "b").string());
  reader.AddSearchPath((tmp / "b").string(), true);
  EXPECT_EQ(reader.ReadFile("UI/Login.lua"), "return 'from b'");
  // names that leave the search folders are never found
  for (const char* escape : {"../secret.lua", "UI/../../secret.lua", "/etc/passwd", ""})
    EXPECT_EQ(reader.ReadFile(escape), std::nullopt) << escape;
  EXPECT_EQ(reader.ReadFile("UI"), std::nullopt);  // a folder is not a file
}

TEST(ScriptReader, RequireReadsFromDiskThroughInstalledReader) {
  testing_support::TempDir tmp;
  testing_support::WriteFile(tmp / "lua/UI/Login.lua", "return { ok = true }");
  {
    luab::ScriptReader reader;
    reader.AddSearchPath((tmp / "lua").string());
    reader.Install();
    luab::State lua;
    EXPECT_TRUE(lua.DoString("assert(require('UI.Login').ok)"));
  }
  EXPECT_EQ(luab::ScriptReader::Installed(), nullptr);  // a destroyed reader uninstalls itself
  engine::LogCapture log;
  luab::State lua;
  EXPECT_FALSE(lua.DoString("require('UI.Login')"));
  EXPECT_TRUE(log.Contains("no script reader is installed"));
}

TEST(ScriptReader, NameMapping) {
  EXPECT_EQ(luab::ModuleFileName("UI.Login"), "UI/Login.lua");
  EXPECT_EQ(luab::ModuleFileName("main"), "main.lua");
  EXPECT_EQ(luab::ScriptFileName("main"), "main.lua");
  EXPECT_EQ(luab::ScriptFileName("main.lua"), "main.lua");
}

}  // namespace
