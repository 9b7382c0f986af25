/*
 * Keeps typed settings in a map in memory and mirrors them to a JSON file. The constructor loads
 * the file; setters and deletions change only the map and set dirty_, and nothing reaches the disk
 * until Save or the destructor writes the whole map. Each stored entry carries a type tag beside
 * its value, so a setting comes back with the type it was set with. The PlayerPrefs functions
 * forward to the store of the current engine.
 */
#include "platform/engine/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FileUtil.h"
#include "platform/engine/Log.h"

namespace engine {

using nlohmann::json;

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) { Reload(); }

SettingsStore::~SettingsStore() {
  if (dirty_) Save();
}

void SettingsStore::Reload() {
  auto bytes = ReadFileBytes(file_);
  if (!bytes) return;  // first run: nothing stored yet
  // With exceptions switched off by the last argument, broken text gives a discarded value instead
  // of a throw.
  json doc = json::parse(*bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Settings store " + file_ + ": not a JSON object, keeping the current values");
    return;
  }
  // Filled apart from values_, so a file that is not an object leaves the current values
  // untouched.
  std::map<std::string, Value> loaded;
  for (auto& [key, entry] : doc.items()) {
    // An entry looks like {"t": "i", "v": 5}. One bad entry costs only its own key.
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v") || !entry["t"].is_string()) {
      Log::Error("Settings store " + file_ + ": key \"" + key + "\" is malformed, skipped");
      continue;
    }
    const std::string t = entry["t"];
    const json& v = entry["v"];
    // The tag decides the type: "f" also takes a whole number such as 2, while "i" refuses 2.5.
    if (t == "i" && v.is_number_integer()) loaded[key] = v.get<int>();
    else if (t == "f" && v.is_number()) loaded[key] = v.get<float>();
    else if (t == "s" && v.is_string()) loaded[key] = v.get<std::string>();
    else Log::Error("Settings store " + file_ + ": key \"" + key + "\" has a bad value, skipped");
  }
  // Replaces the whole map, so changes not yet saved are dropped, and dirty_ is cleared to match.
  values_ = std::move(loaded);
  dirty_ = false;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Types are not converted: after SetInt("volume", 5), GetFloat("volume", 1.f) returns 1. The
  // other getters follow the same rule.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}
float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}
void SettingsStore::SetInt(const std::string& key, int v) {
  values_[key] = v;
  dirty_ = true;
}
void SettingsStore::SetFloat(const std::string& key, float v) {
  values_[key] = v;
  dirty_ = true;
}
void SettingsStore::SetString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_ = true;
}
// True for a value of any type, so a typed getter may still return its fallback.
bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key changes nothing and so causes no write.
  if (values_.erase(key)) dirty_ = true;
}
void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool SettingsStore::Save() {
  json doc = json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) doc[key] = {{"t", "i"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&v)) doc[key] = {{"t", "f"}, {"v", *f}};
    else doc[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
  }
  std::string error;
  if (!WriteFileAtomic(file_, doc.dump(1), &error)) {
    Log::Error("Settings store save failed: " + error);
    // dirty_ stays set after a failed write, so the destructor tries once more.
    return false;
  }
  dirty_ = false;
  return true;
}

namespace PlayerPrefs {
// The engine is looked up on each call, so nothing here holds on to a store.
int GetInt(const std::string& key, int fallback) { return Engine::Current().prefs().GetInt(key, fallback); }
float GetFloat(const std::string& key, float fallback) { return Engine::Current().prefs().GetFloat(key, fallback); }
std::string GetString(const std::string& key, const std::string& fallback) {
  return Engine::Current().prefs().GetString(key, fallback);
}
void SetInt(const std::string& key, int v) { Engine::Current().prefs().SetInt(key, v); }
void SetFloat(const std::string& key, float v) { Engine::Current().prefs().SetFloat(key, v); }
void SetString(const std::string& key, const std::string& v) { Engine::Current().prefs().SetString(key, v); }
bool HasKey(const std::string& key) { return Engine::Current().prefs().HasKey(key); }
void DeleteKey(const std::string& key) { Engine::Current().prefs().DeleteKey(key); }
void DeleteAll() { Engine::Current().prefs().DeleteAll(); }
void Save() { Engine::Current().prefs().Save(); }
}  // namespace PlayerPrefs

}  // namespace engine
