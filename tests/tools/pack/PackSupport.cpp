/*
 * Writes a sample content folder, runs the packer on it through the shell and loads the results
 * into maps from name to bytes. A test calls MakeContent first, may then change the folder with
 * Put, and hands it to RunPack. ReadTree and ReadZip return the same kind of map, so the two
 * outputs can be compared directly.
 */
#include "PackSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>

#include "BundleTestData.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace pack_test {

namespace {
// Quotes s for the shell. A single quote inside closes the string, adds an escaped quote and opens
// it again, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

PackResult RunPack(const std::vector<std::string>& args) {
  // The captured output gets a folder of its own, so it cannot turn up in a tree that a test reads
  // back.
  testing_support::TempDir io;
  std::string cmd = Quote(PACK_EXE);
  for (auto& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote((io / "out").string()) + " 2>" + Quote((io / "err").string());
  int raw = std::system(cmd.c_str());
  PackResult r;
  // -1 means the shell did not exit normally; a packer that is not found shows as the shell's own
  // status 127.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = testing_support::ReadFile(io / "out");
  r.err = testing_support::ReadFile(io / "err");
  return r;
}

void Put(const fs::path& file, const std::string& bytes) { testing_support::WriteFile(file, bytes); }

// The samples cover UTF-8 text, CRLF line ends, a file without a final newline, and the folders ui
// and UI, which differ only in case.
std::map<std::string, std::string> LuaSources() {
  return {
      {"main.lua", "-- 入口\nprint(\"你好, world\")\nreturn require(\"ui/main/login\")\n"},
      {"ui/main/login.lua", "local t = {name = \"登录\"}\r\nreturn t\r\n"},
      {"UI/X.lua", "return 'x'"},
  };
}

void MakeContent(const fs::path& root, const std::string& luaMode) {
  Put(root / "content.json",
      R"({"versionTime": 1001, "resVersion": "12", "folder": "r7", "luaMode": ")" + luaMode + R"("})");
  for (auto& a : bundle_test::SampleAssets()) Put(root / "bundles/ui/sample" / a.name, a.bytes);
  Put(root / "bundles/ui/sample/deps.json", R"(["common", "SpriteAtlas/Icons"])");
  Put(root / "bundles/common/words.txt", "common words");
  Put(root / "bundles/SpriteAtlas/Icons/icons.png", bundle_test::MakePng(32, 16, 9));
  Put(root / "bundles/SpriteAtlas/Icons/icons.atlas.json",
      R"({"texture":"icons.png","sprites":[{"name":"coin","x":0,"y":0,"width":16,"height":16},)"
      R"({"name":"gem","x":16,"y":0,"width":16,"height":16}]})");
  Put(root / "bundles/SpriteAtlas/Icons/deps.json", R"(["common"])");
  for (auto& [rel, text] : LuaSources()) Put(root / "lua" / rel, text);
}

std::map<std::string, std::string> ReadTree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().lexically_relative(dir).generic_string()] = testing_support::ReadFile(e.path());
  return out;
}

std::map<std::string, std::string> ReadZip(const fs::path& archive) {
  std::map<std::string, std::string> out;
  int code = 0;
  zip_t* za = zip_open(archive.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  EXPECT_TRUE(za) << archive << " code " << code;
  // ASSERT_TRUE needs a function returning void, so a failed open is recorded above and ended here
  // by hand.
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    EXPECT_EQ(zip_fread(f, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
    zip_fclose(f);
    out[st.name] = bytes;
  }
  // Closes the archive without writing anything back to it.
  zip_discard(za);
  return out;
}

}  // namespace pack_test
