// The host's script-file reader: bundle and asset names, raw, scrambled and bundled scripts,
// modules in subfolders, and the Lua root the host starts from.
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "platform/engine/bundle/BundleWriter.h"
#include "script_host/LuaLoader.h"

namespace script_host_test {
namespace {

using AppFramework::LuaLoader;

TEST(LuaLoaderNames, BundleAndAssetOfAScript) {
  struct Case {
    const char* file;
    const char* bundle;
    const char* asset;
  };
  const Case cases[] = {
      {"ui/main/login", "lua_ui_main", "login.lua.bytes"},
      {"ui/main/login.lua", "lua_ui_main", "login.lua.bytes"},
      {"main.lua", "lua", "main.lua.bytes"},
      {"main", "lua", "main.lua.bytes"},
      {"UI/X.lua", "lua_ui", "X.lua.bytes"},
      {"/top.lua", "lua", "top.lua.bytes"},  // a "/" only at the start names no folder
      {"A/B/C/D.lua", "lua_a_b_c", "D.lua.bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(LuaLoader::BundleNameOf(c.file), c.bundle);
    EXPECT_EQ(LuaLoader::AssetNameOf(c.file), c.asset);
  }
}

TEST(LuaLoaderNames, ShortNameOfABundleFile) {
  EXPECT_EQ(LuaLoader::ShortBundleName("lua/lua_common.bundle"), "lua_common");
  EXPECT_EQ(LuaLoader::ShortBundleName("lua/LUA_UI.bundle"), "lua_ui");
  EXPECT_EQ(LuaLoader::ShortBundleName("lua/lua.bundle"), "lua");
}

class LuaLoaderTest : public LuaHostTest {
 protected:
  // A Lua bundle of scripts (asset name -> text) in the writable data folder.
  void WriteBundle(const std::string& file, const std::map<std::string, std::string>& scripts,
                   const std::string& root = "") {
    engine::BundleWriter w;
    for (const auto& [name, text] : scripts) ASSERT_TRUE(w.Add(name, engine::AssetType::TextAsset, text)) << w.error();
    auto bytes = w.Build();
    ASSERT_TRUE(bytes) << w.error();
    testing_support::WriteFile((root.empty() ? AppFramework::Util::PersistDataPath() : root) + file, *bytes);
  }
  void StartAndRun() {
    host_->InitStart();
    E().RunFrames(3);
  }
};

TEST_F(LuaLoaderTest, ScrambledScriptsAreDescrambled) {
  WriteScript("main.lua", "greeting = '你好, scripts'\nfunction Main() end\n");
  AddHost();
  StartAndRun();
  EXPECT_EQ(Eval("greeting"), "你好, scripts");
  // The same file stored plainly is not a script in this mode.
  WriteScript("plain.lua", "plainLoaded = true", true);
  EXPECT_FALSE(Run("require 'plain'"));
  EXPECT_EQ(Eval("plainLoaded"), "nil");
}

TEST_F(LuaLoaderTest, RawFilesInByteAndDebugMode) {
  struct Case {
    const char* name;
    bool byteMode;
    bool debugMode;
  };
  for (const Case& c : {Case{"byte mode", true, false}, Case{"debug mode", false, true}}) {
    SCOPED_TRACE(c.name);
    Settings().LuaByteMode = c.byteMode;
    Settings().DebugMode = c.debugMode;
    AddHost();
    // Debug mode adds no search folder of its own; give the loader one to read from.
    host_->Loader()->AddSearchPath(ScriptDir());
    WriteScript("raw.lua", "return 'raw text'", true);
    EXPECT_EQ(Eval("require 'raw'"), "raw text");
    AppFramework::AppFacade::Instance().RemoveManager<AppFramework::Lua_LuaManager>();
    E().Step();
  }
}

TEST_F(LuaLoaderTest, RequireFindsModulesInSubfolders) {
  WriteScript("main.lua", "local login = require 'ui.main.login'\nloginName = login.name\nfunction Main() end\n");
  WriteScript("ui/main/login.lua", "return { name = 'login panel' }");
  AddHost();
  StartAndRun();
  EXPECT_EQ(Eval("loginName"), "login panel");
}

TEST_F(LuaLoaderTest, MissingModuleIsAScriptErrorNamingIt) {
  AddHost();
  host_->InitStart();
  EXPECT_EQ(Eval("select(2, pcall(require, 'ui.nowhere')):find('ui/nowhere.lua', 1, true) ~= nil"), "true");
}

TEST_F(LuaLoaderTest, NamesLeavingTheSearchFoldersAreNotRead) {
  testing_support::WriteFile(AppFramework::Util::PersistDataPath() + "secret.lua", "return 'outside'");
  AddHost();
  host_->InitStart();
  EXPECT_FALSE(host_->Loader()->ReadFile("../secret.lua").has_value());
  EXPECT_FALSE(host_->Loader()->ReadFile(AppFramework::Util::PersistDataPath() + "secret.lua").has_value());
}

TEST_F(LuaLoaderTest, LuaRootIsTheWritableFolderAtTheFront) {
  AddHost();
  host_->InitStart();
  EXPECT_EQ(host_->LuaPath(), AppFramework::Util::PersistDataPath());
  ASSERT_FALSE(host_->Loader()->SearchPaths().empty());
  EXPECT_EQ(host_->Loader()->SearchPaths().front(), AppFramework::Util::PersistDataPath() + "lua");
  EXPECT_GE(LineOf("lua资源包读取 模式2 路径 " + AppFramework::Util::PersistDataPath() + "  LuaState("), 0);
}

TEST_F(LuaLoaderTest, DebugModeAddsNoSearchPath) {
  Settings().DebugMode = true;
  AddHost();
  const auto before = host_->Loader()->SearchPaths();
  host_->InitStart();
  EXPECT_EQ(host_->LuaPath(), "");
  EXPECT_EQ(host_->Loader()->SearchPaths(), before);
  EXPECT_GE(LineOf("lua资源包读取 模式1"), 0);
}

TEST_F(LuaLoaderTest, PackageFolderRootWhenLoadingFromThePackage) {
  AppFramework::Lua_LuaManager::IsLoadSAssets = [] { return true; };
  AddHost();
  host_->InitStart();
  EXPECT_EQ(host_->LuaPath(), E().device().streamingAssetsPath + "/");
  EXPECT_EQ(host_->Loader()->SearchPaths().front(), E().device().streamingAssetsPath + "/lua");
}

TEST_F(LuaLoaderTest, BundleModeReadsScriptsFromLuaBundles) {
  Settings().LuaBundleMode = true;
  WriteBundle("lua/lua.bundle", {{"main.lua.bytes",
                                  "local login = require 'ui.main.login'\n"
                                  "local x = require 'UI.X'\n"
                                  "names = login.name .. ',' .. x.name\n"
                                  "function Main() end\n"}});
  WriteBundle("lua/lua_ui_main.bundle", {{"login.lua.bytes", "return { name = 'login' }"}});
  WriteBundle("lua/lua_ui.bundle", {{"X.lua.bytes", "return { name = 'X' }"}});
  // A plain file beside the bundles is not consulted in bundle mode.
  WriteScript("main.lua", "names = 'from a file'\nfunction Main() end\n");
  auto probe = ProbeStartLuaEnd();
  AddHost();
  StartAndRun();
  EXPECT_EQ(Eval("names"), "login,X");
  EXPECT_EQ(probe->frames.size(), 1u);
  EXPECT_EQ(host_->Loader()->zipMap.count("lua_ui_main"), 1u);
  // The asset is released after reading; a second read still works.
  EXPECT_TRUE(host_->Loader()->ReadFile("ui/main/login").has_value());
  EXPECT_FALSE(host_->Loader()->ReadFile("ui/main/nothere").has_value());
  EXPECT_FALSE(host_->Loader()->ReadFile("nobundle/x").has_value());
}

TEST_F(LuaLoaderTest, BundleModeFromThePackageListsThereAndReadsTheWritableCopy) {
  Settings().LuaBundleMode = true;
  const std::string pkg = (tmp_ / "package").string();
  E().device().streamingAssetsPath = pkg;
  AppFramework::Lua_LuaManager::IsLoadSAssets = [] { return true; };
  // Listed in the package; the writable copy is the one opened. The package copy is not a bundle.
  testing_support::WriteFile(pkg + "/lua/lua.bundle", "not a bundle");
  testing_support::WriteFile(pkg + "/lua/lua_gone.bundle", "not a bundle");
  testing_support::WriteFile(pkg + "/lua/notes.txt", "");
  WriteBundle("lua/lua.bundle", {{"main.lua.bytes", "where = 'writable'\nfunction Main() end\n"}});
  WriteBundle("lua/lua_unlisted.bundle", {{"u.lua.bytes", "return 1"}});
  AddHost();
  StartAndRun();
  EXPECT_EQ(Eval("where"), "writable");
  EXPECT_EQ(host_->Loader()->zipMap.count("lua"), 1u);
  EXPECT_EQ(host_->Loader()->zipMap.count("lua_gone"), 0u);      // missing in the writable folder: skipped
  EXPECT_EQ(host_->Loader()->zipMap.count("lua_unlisted"), 0u);  // not in the package's list
}

TEST_F(LuaLoaderTest, DamagedBundleRegistersNothing) {
  Settings().LuaBundleMode = true;
  testing_support::WriteFile(AppFramework::Util::PersistDataPath() + "lua/lua_bad.bundle", "garbage");
  AddHost();
  host_->InitStart();
  EXPECT_EQ(host_->Loader()->zipMap.count("lua_bad"), 0u);
  host_->Loader()->AddBundle("lua/../../escape.bundle");
  EXPECT_TRUE(ErrorContains("not a bundle name"));
}

TEST_F(LuaLoaderTest, LoaderIsTheInstalledReaderUntilClosed) {
  AddHost();
  EXPECT_EQ(luab::ScriptReader::Installed(), host_->Loader());
  host_->Close();
  EXPECT_EQ(luab::ScriptReader::Installed(), nullptr);
}

}  // namespace
}  // namespace script_host_test
