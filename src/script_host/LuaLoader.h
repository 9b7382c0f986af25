// The host's script-file reader: scripts come from Lua bundles (bundle mode), or from the search
// folders as raw bytes (byte or debug mode) or as scrambled text (every other build).
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Ptr.h"
#include "platform/engine/bundle/AssetBundle.h"
#include "platform/lua/Reader.h"

namespace AppFramework {

class LuaLoader : public luab::ScriptReader {
 public:
  // Installs itself as the single script-file reader; bundle mode follows AppConst.LuaBundleMode.
  LuaLoader();
  ~LuaLoader() override;

  // Opens the Lua bundle file PersistDataPath + bundleName (lower case) and registers it under its
  // short name ("lua/lua_common.bundle" -> "lua_common"). A missing or unreadable file registers nothing.
  void AddBundle(const std::string& bundleName);
  std::optional<std::string> ReadFile(const std::string& fileName) override;

  bool beZip = false;
  // Registered Lua bundles by short name.
  std::map<std::string, engine::Ptr<engine::AssetBundle>> zipMap;

  // Bundle and asset that hold a script in bundle mode: "ui/main/login" -> ("lua_ui_main", "login.lua.bytes").
  static std::string BundleNameOf(std::string_view fileName);
  static std::string AssetNameOf(std::string_view fileName);
  // The name AddBundle registers a bundle file under.
  static std::string ShortBundleName(std::string_view bundleName);

 private:
  std::optional<std::string> ReadFromBundle(const std::string& fileName);
};

}  // namespace AppFramework
