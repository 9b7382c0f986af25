/*
 * Lays the fields of a JSON object over the settings asset's own JSON and makes the result the
 * shared instance. The file variant reads the bytes and hands them to the text variant, which
 * checks depth, shape and field names before the asset reader builds a separate asset. That
 * instance is replaced last, so a refused patch leaves the settings in use untouched. The startup
 * check reads the settings in force and therefore belongs after an override.
 */
#include "SettingsOverride.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "framework/AppConst.h"
#include "framework/GameSettingsAsset.h"
#include "platform/engine/FileUtil.h"
#include "platform/engine/Log.h"

namespace client {

using AppFramework::GameSettingsAsset;
using json = nlohmann::json;

bool ApplySettingsOverride(const std::string& file, std::string* error) {
  auto bytes = engine::ReadFileBytes(file);
  if (!bytes) {
    *error = file + ": cannot be read";
    return false;
  }
  return ApplySettingsOverrideText(*bytes, file, error);
}

// Counts open brackets in one pass without recursion, skipping those inside strings: {"a":[1]}
// gives 2, {"a":"[["} gives 1.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

bool ApplySettingsOverrideText(const std::string& text, const std::string& source, std::string* error) {
  // Settings are flat; a deep nesting is refused before the parser's recursion meets it.
  if (NestingDepth(text) > kMaxSettingsDepth) {
    *error = source + ": nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels";
    return false;
  }
  // With exceptions off, malformed text yields a discarded value, which fails the object test
  // below.
  json patch = json::parse(text, nullptr, false);
  if (!patch.is_object()) {
    *error = source + ": not a JSON object";
    return false;
  }
  json merged = GameSettingsAsset::Get().ToJson();
  for (auto& [key, value] : patch.items()) {
    if (!merged.contains(key)) {
      *error = source + ": unknown settings field \"" + key + "\"";
      return false;
    }
    // The value replaces the field whole; nothing is merged inside it.
    merged[key] = value;
  }
  // The asset reader logs a wrong kind of value and keeps the default: here that is a refusal.
  std::string firstError;
  GameSettingsAsset asset;
  {
    engine::LogCapture capture;
    asset = GameSettingsAsset::FromJson(merged, source);
    for (const auto& line : capture.Lines())
      if (line.level == engine::LogLevel::Error && firstError.empty()) firstError = line.text;
  }
  if (!firstError.empty()) {
    *error = firstError;
    return false;
  }
  GameSettingsAsset::Instance = std::make_unique<GameSettingsAsset>(std::move(asset));
  return true;
}

bool CheckStartupSettings(std::string* error) {
  std::string why;
  if (!AppFramework::AppConst::IsPlainFolderName(AppFramework::AppConst::AppName(), &why)) {
    *error = "AppName " + why + ": the writable folder is one plain folder name below the data folder";
    return false;
  }
  return true;
}

}  // namespace client
