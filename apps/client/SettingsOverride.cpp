#include "SettingsOverride.h"

#include <memory>
#include <nlohmann/json.hpp>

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

bool ApplySettingsOverrideText(const std::string& text, const std::string& source, std::string* error) {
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

}  // namespace client
