/*
 * Reads a content folder into a checked Content value and throws Error at the first thing it
 * refuses. ReadContent takes content.json first, because its Lua mode decides which script paths
 * are acceptable, then the bundles, then the scripts. Both trees go through ListFiles, which
 * passes each file name through CheckName and returns a sorted list. Only the JSON files are
 * opened here: assets and scripts are recorded as paths, and the release builder loads them later
 * through ReadBytes.
 */
#include "Content.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/FileUtil.h"
#include "platform/engine/bundle/BundleFormat.h"
#include "script_host/MD5Tools.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace pack {

std::string ReadBytes(const fs::path& path) {
  auto bytes = engine::ReadFileBytes(path.string());
  if (!bytes) throw Error(path.string() + ": cannot be read");
  return *bytes;
}

namespace {

// A version or folder text becomes a path segment and sits in "v<version>:<folder>#..." lists.
bool IsPlainSegment(const std::string& s) {
  if (s.empty() || s == "." || s == ".." || s.size() > 64) return false;
  // '/', ':' and '#' are outside the set, so a value can neither add a path level nor split a list
  // entry: "1.2_b" passes, "a/b" does not. Since '.' is allowed, "." and ".." had to be refused by
  // name above.
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

ContentSpec ReadSpec(const fs::path& root) {
  fs::path file = root / "content.json";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw Error(file.string() + ": missing (every content folder has one)");
  // The false argument turns off parse exceptions; malformed JSON comes back as a discarded value
  // and is refused below with the file's name.
  json j = json::parse(ReadBytes(file), nullptr, false);
  auto fail = [&](const std::string& why) { return Error(file.string() + ": " + why); };
  if (j.is_discarded() || !j.is_object()) throw fail("not a JSON object");
  // Runs before the required keys are looked up, so a misspelling such as "resversion" is reported
  // as an unknown key rather than as a missing "resVersion".
  for (auto& [key, value] : j.items())
    if (key != "versionTime" && key != "resVersion" && key != "folder" && key != "luaMode")
      throw fail("unknown key \"" + key + "\" (known: versionTime, resVersion, folder, luaMode)");

  ContentSpec spec;
  // The range is checked as long long, before the value is narrowed to int32_t: 2147483647 passes
  // and 2147483648 is refused instead of wrapping. 1.5 fails the integer test.
  if (!j.contains("versionTime") || !j["versionTime"].is_number_integer() || j["versionTime"].get<long long>() < 0 ||
      j["versionTime"].get<long long>() > INT32_MAX)
    throw fail("\"versionTime\" must be a whole number from 0 to 2147483647");
  spec.versionTime = static_cast<int32_t>(j["versionTime"].get<long long>());
  // Pairs each key with the field it fills, so both texts are required and follow the same rule.
  for (auto [key, out] : {std::pair{"resVersion", &spec.resVersion}, std::pair{"folder", &spec.folder}}) {
    if (!j.contains(key) || !j[key].is_string() || !IsPlainSegment(j[key].get<std::string>()))
      throw fail(std::string("\"") + key + "\" must be a text of letters, digits, '.', '_' or '-'");
    *out = j[key].get<std::string>();
  }
  // A missing or non-text luaMode ends in the same refusal as an unknown word. The key is
  // therefore required, even though ContentSpec starts out as Text.
  std::string mode = j.contains("luaMode") && j["luaMode"].is_string() ? j["luaMode"].get<std::string>() : "";
  if (mode == "text") spec.luaMode = LuaMode::Text;
  else if (mode == "raw") spec.luaMode = LuaMode::Raw;
  else if (mode == "bundle") spec.luaMode = LuaMode::Bundle;
  else throw fail("\"luaMode\" must be \"text\", \"raw\" or \"bundle\"");
  return spec;
}

// A name that ends up in a bundle table, a file name or a "files.txt" line.
void CheckName(const std::string& rel, const std::string& shown) {
  // Only the validity flag matters here; the converted text is dropped.
  bool utf8 = false;
  AppFramework::Utf8ToUtf16(rel, &utf8);
  if (!utf8) throw Error(shown + ": name is not UTF-8");
  // '|' separates the fields of a "files.txt" line, so a name holding one would shift the MD5 and
  // size after it.
  if (!engine::IsValidBundleName(rel) || rel.find('|') != std::string::npos)
    throw Error(shown + ": name refused (no \"..\", absolute paths, backslashes, '|' or control characters)");
}

// Regular files under dir, "/"-separated and sorted; symbolic links are refused, not followed.
std::vector<std::string> ListFiles(const fs::path& dir, const std::string& shownDir) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder is an empty list, not an error, so content without bundles/ or without lua/
  // is accepted.
  if (!fs::exists(dir, ec)) return out;
  if (!fs::is_directory(dir, ec)) throw Error(shownDir + ": not a folder");
  // Passing ec keeps a failed step from throwing, but it also ends the loop. The check of ec after
  // the loop is what tells a complete listing from one cut short.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = it->path().lexically_relative(dir).generic_string();
    // Must come before the next two tests, which follow links and would report the type of the
    // target.
    if (it->is_symlink()) throw Error(shownDir + "/" + rel + ": symbolic links are not packed");
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) throw Error(shownDir + "/" + rel + ": not a regular file");
    CheckName(rel, shownDir + "/" + rel);
    out.push_back(rel);
  }
  if (ec) throw Error(shownDir + ": cannot be listed (" + ec.message() + ")");
  // Directory iteration has no fixed order. Sorting gives the assets of a bundle the same order on
  // every run, which equal output bytes depend on.
  std::sort(out.begin(), out.end());
  return out;
}

// Lowers each name so that it matches the keys in ReadBundles, which checks that the bundles exist
// once it has collected them all. An empty list is fine.
std::vector<std::string> ReadDeps(const fs::path& file, const std::string& shown) {
  json j = json::parse(ReadBytes(file), nullptr, false);
  if (j.is_discarded() || !j.is_array()) throw Error(shown + ": must be a JSON list of bundle names");
  std::vector<std::string> deps;
  for (auto& d : j) {
    if (!d.is_string()) throw Error(shown + ": must be a JSON list of bundle names");
    std::string name = engine::ToLowerAscii(d.get<std::string>());
    CheckName(name, shown + " entry \"" + d.get<std::string>() + "\"");
    deps.push_back(name);
  }
  return deps;
}

// Expects a name already in lower case. These names belong to files the release writes itself;
// plain "lua" is included because it would be a file where the lua/ folder has to go. "luascripts"
// stays allowed, as the prefix test includes the slash.
bool Reserved(const std::string& bundle) {
  return bundle == "streamingassets" || bundle == "lua" || bundle.rfind("lua/", 0) == 0 || bundle == "files.txt" ||
         bundle == "versiontime.txt";
}

std::vector<BundleSource> ReadBundles(const fs::path& root) {
  std::map<std::string, BundleSource> bundles;
  for (auto& rel : ListFiles(root / "bundles", "bundles")) {
    auto slash = rel.rfind('/');
    if (slash == std::string::npos)
      throw Error("bundles/" + rel + ": files directly under bundles/ belong to no bundle (use bundles/<name>/)");
    // The last slash splits folder from file: "SpriteAtlas/icons/a.png" is asset "a.png" of bundle
    // "spriteatlas/icons".
    std::string dir = rel.substr(0, slash), file = rel.substr(slash + 1);
    std::string name = engine::ToLowerAscii(dir);
    // The first file of a folder creates the entry and later ones find it again. The folder
    // comparison below then catches two folders whose names differ only in case, such as "UI" and
    // "ui".
    auto [it, fresh] = bundles.try_emplace(name);
    BundleSource& b = it->second;
    if (fresh) {
      b.name = name;
      b.dir = root / "bundles" / dir;
    } else if (b.dir != root / "bundles" / dir) {
      throw Error("bundles/" + dir + ": bundle name \"" + name + "\" is also used by another folder (names ignore case)");
    }
    // deps.json never becomes an asset, and a folder holding nothing else still makes a bundle,
    // with no assets.
    if (file == "deps.json") b.dependencies = ReadDeps(root / "bundles" / rel, "bundles/" + rel);
    else b.assets.push_back(file);
  }
  // A second pass is needed because a dependency or a folder clash can involve any bundle,
  // including one listed later.
  std::vector<BundleSource> out;
  for (auto& [name, b] : bundles) {
    if (Reserved(name)) throw Error("bundles/" + name + ": bundle name \"" + name + "\" is reserved");
    // A bundle is a file in the release, so no other bundle may sit in a folder of that name.
    for (auto& [other, ob] : bundles)
      if (other.rfind(name + "/", 0) == 0)
        throw Error("bundles/" + name + ": bundle \"" + name + "\" would also be the folder of bundle \"" + other + "\"");
    for (auto& d : b.dependencies)
      if (!bundles.count(d)) throw Error("bundles/" + name + "/deps.json: no bundle named \"" + d + "\"");
    // Only the value is moved out. The map key stays, so the name checks for the remaining bundles
    // still see this one.
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<LuaSource> ReadLua(const fs::path& root, LuaMode mode) {
  std::vector<LuaSource> out;
  for (auto& rel : ListFiles(root / "lua", "lua")) {
    // Five characters is the shortest name with something before the extension, "a.lua". The
    // comparison respects case, so "a.LUA" is refused.
    if (rel.size() < 5 || rel.compare(rel.size() - 4, 4, ".lua") != 0)
      throw Error("lua/" + rel + ": only .lua files belong under lua/");
    if (mode == LuaMode::Bundle && rel.find(engine::kBundleFileExtension) != std::string::npos)
      throw Error("lua/" + rel + ": a path holding \"" + engine::kBundleFileExtension +
                  "\" cannot be found again in a Lua bundle");
    out.push_back({rel, root / "lua" / rel});
  }
  return out;
}

}  // namespace

Content ReadContent(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) throw Error(root.string() + ": not a folder");
  Content c;
  c.root = root;
  c.spec = ReadSpec(root);
  c.bundles = ReadBundles(root);
  c.lua = ReadLua(root, c.spec.luaMode);
  return c;
}

}  // namespace pack
