/*
 * Finds the text of a script by its name, either in bundles opened beforehand or in loose files.
 * AddBundle stores each opened bundle in zipMap under a short lower-case name; when beZip is set,
 * ReadFile derives a name of the same form from the script's folder to find it. A bundle must
 * therefore be added before the scripts of its folder are read.
 */
#include "script_host/LuaLoader.h"

#include <filesystem>

#include "framework/AppConst.h"
#include "platform/engine/Assets.h"
#include "platform/engine/FileUtil.h"
#include "platform/engine/Log.h"
#include "platform/engine/bundle/BundleFormat.h"
#include "script_host/MD5Tools.h"
#include "script_host/Util.h"

namespace AppFramework {
namespace fs = std::filesystem;

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void RemoveAll(std::string& s, std::string_view part) {
  // An empty part would be found at every position while erasing nothing, so without this check
  // the loop would never end.
  if (part.empty()) return;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}

}  // namespace

LuaLoader::LuaLoader() {
  Install();
  beZip = AppConst::LuaBundleMode();
}

LuaLoader::~LuaLoader() {
  // The bundles were opened for this loader alone.
  for (auto& [name, bundle] : zipMap)
    if (bundle) bundle->Unload(false);
}

// "UI/Login/View.lua" gives "lua_ui_login"; "main.lua" and "/main.lua" have no folder and give
// plain "lua".
std::string LuaLoader::BundleNameOf(std::string_view fileName) {
  std::string name = "lua";
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos && slash > 0) {
    std::string folder(fileName.substr(0, slash));
    for (char& c : folder)
      if (c == '/') c = '_';
    name += "_" + folder;
  }
  return engine::ToLowerAscii(name);
}

// "UI/View" and "UI/View.lua" both give "View.lua.bytes"; unlike the bundle name, the case is
// kept.
std::string LuaLoader::AssetNameOf(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
  if (!EndsWith(name, ".lua")) name += ".lua";
  return name + ".bytes";
}

std::string LuaLoader::ShortBundleName(std::string_view bundleName) {
  std::string name(bundleName);
  RemoveAll(name, "lua/");
  RemoveAll(name, AppConst::ExtName);
  return engine::ToLowerAscii(name);
}

void LuaLoader::AddBundle(const std::string& bundleName) {
  const std::string relative = engine::ToLowerAscii(bundleName);
  // Only names of files below the data folder are opened.
  if (!engine::IsValidBundleName(relative)) {
    engine::Log::Error("LuaLoader.AddBundle: not a bundle name: " + bundleName);
    return;
  }
  const std::string path = Util::PersistDataPath() + relative;
  std::error_code ec;
  // A missing file is passed over without a log entry, and a bundle already stored under the name
  // stays in use.
  if (!fs::is_regular_file(path, ec)) return;
  auto bytes = engine::ReadFileBytes(path);
  if (!bytes) return;
  auto bundle = engine::AssetBundle::LoadFromMemory(std::move(*bytes), path);
  if (!bundle) return;
  auto& slot = zipMap[ShortBundleName(bundleName)];
  // If loading handed back the very bundle in the slot, unloading it would close the one about to
  // be stored.
  if (slot && slot.get() != bundle.get()) slot->Unload(false);
  slot = bundle;
}

std::optional<std::string> LuaLoader::ReadFromBundle(const std::string& fileName) {
  auto found = zipMap.find(BundleNameOf(fileName));
  if (found == zipMap.end() || !found->second) return std::nullopt;
  auto asset = found->second->LoadAsset<engine::TextAsset>(AssetNameOf(fileName));
  if (!asset) return std::nullopt;
  std::string bytes = asset->bytes;
  asset->Destroy();  // the script's text is not kept twice
  return bytes;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
  // There is no fallback: a script absent from its bundle is not looked for as a loose file.
  if (beZip) return ReadFromBundle(fileName);
  auto path = FindFile(fileName);
  if (!path) return std::nullopt;
  auto bytes = engine::ReadFileBytes(*path);
  if (!bytes) return std::nullopt;
  // In either mode the loose file is returned as read; otherwise it goes through MD5Decrypt.
  if (AppConst::LuaByteMode() || AppConst::DebugMode()) return bytes;
  return MD5Tools::MD5Decrypt(std::string_view(*bytes));
}

}  // namespace AppFramework
