/*
 * Reads the language list into two static maps, from language key to table name and to help-desk
 * code, and answers lookups by system-language number. LanguageKey turns the number into the key
 * text used by the list, so both sides must spell keys alike. The text helpers here also serve the
 * reading of the language tables.
 */
#include "boot/LuaCommonFun.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SystemLanguage.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

void Register_LuaCommonFun(lua_State* L);

namespace {
// The comma expression calls Add while static objects are initialised; the true only gives the
// constant a value.
const bool kBindingAdded = (LuaBinder::Add("AppFramework.LuaCommonFun", &Register_LuaCommonFun), true);
}  // namespace

std::map<std::string, std::string> LuaCommonFun::imgLanguageNameDic;
std::map<std::string, std::string> LuaCommonFun::helpCodeDic;

namespace localization_detail {

// Empty pieces are kept and there is at least one piece: "a,,b" gives "a", "", "b", and an empty
// text gives one empty piece. Field positions therefore stay fixed when a field is blank.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (auto& line : Split(text, '\n')) {
    // The carriage return goes first, so that a line holding nothing else counts as empty and is
    // skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::string UnescapeLineFeeds(std::string text) {
  for (char& c : text)
    if (c == '#') c = '\n';
  return text;
}

}  // namespace localization_detail

namespace {
using namespace localization_detail;

constexpr size_t kListFields = 7;
// These positions must stay below kListFields, because the field count is the only check made
// before indexing.
constexpr size_t kEnabledField = 1, kTableField = 4, kKeyField = 5, kHelpField = 6;

// The value of a "name=value" field: between the first and the second "="; none without "=".
bool FieldValue(const std::string& field, std::string& value) {
  auto parts = Split(field, '=');
  if (parts.size() < 2) return false;
  value = parts[1];
  return true;
}

void FormatError(const std::string& what) { engine::Log::Error("数据格式错误：" + what); }
}  // namespace

std::string LuaCommonFun::LanguageKey(int langCode) {
  if (langCode == static_cast<int>(engine::SystemLanguage::Chinese) ||
      langCode == static_cast<int>(engine::SystemLanguage::ChineseSimplified))
    return "6#40";
  return std::to_string(langCode);
}

void LuaCommonFun::GetResources() {
  auto text = engine::Engine::Current().resources().LoadText("LanguageList");
  if (!text) return;
  for (const auto& line : Lines(*text)) {
    auto fields = Split(line, ',');
    std::string enabled, key;
    // The list needs seven fields with a flag and a key; anything less names no language.
    if (fields.size() < kListFields || !FieldValue(fields[kEnabledField], enabled) ||
        !FieldValue(fields[kKeyField], key)) {
      FormatError(line);
      continue;
    }
    // A language whose flag is not "1" is left out without an error, so lookups for it give the
    // fallback.
    if (enabled != "1") continue;
    std::string value;
    // Table name and help code are stored independently: if one is malformed it is logged and the
    // other is still kept. Only the values are unescaped; the key keeps its "#", so a list key
    // "6#40" matches LanguageKey.
    if (FieldValue(fields[kTableField], value))
      imgLanguageNameDic.try_emplace(key, UnescapeLineFeeds(value));
    else
      FormatError(key);
    if (FieldValue(fields[kHelpField], value))
      helpCodeDic.try_emplace(key, UnescapeLineFeeds(value));
    else
      FormatError(key);
  }
}

std::string LuaCommonFun::GetimgLanguageName(int _langCode) {
  auto it = imgLanguageNameDic.find(LanguageKey(_langCode));
  return it != imgLanguageNameDic.end() ? it->second : "EN";
}

std::string LuaCommonFun::GetSystemLanguage() { return GetimgLanguageName(engine::SystemLanguageCode()); }

std::string LuaCommonFun::GetSystemLanguageAIhelp(int _langCode) {
  auto it = helpCodeDic.find(LanguageKey(_langCode));
  return it != helpCodeDic.end() ? it->second : "en";
}

}  // namespace AppFramework
