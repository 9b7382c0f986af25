/*
 * Turns the settings asset's JSON text into a GameSettingsAsset and caches the result. Get() loads
 * the text, FromJsonText() parses it, and FromJson() runs one typed Read() overload per entry of
 * the GAME_SETTINGS_FIELDS list. Errors are logged and leave defaults in place: one bad field
 * loses only itself, while malformed text or a non-object loses the whole asset. ToJson() walks
 * the same list in the other direction.
 */
#include "framework/GameSettingsAsset.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace AppFramework {

namespace {

using json = nlohmann::json;
constexpr const char* kAssetName = "GameSettingsAsset";

void BadField(const std::string& source, const char* field, const char* expected) {
  engine::Log::Error(std::string("GameSettingsAsset: ") + source + ": field \"" + field + "\" must be " + expected +
                     "; using its default");
}

// Each reader leaves the value unchanged when the member is missing or has the wrong type.
void ReadText(const json& doc, const char* field, std::string& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end() || it->is_null()) return;  // null is an unset text
  if (!it->is_string()) return BadField(source, field, "a text");
  out = it->get<std::string>();
}

// Returns true only when out was written; both bounds are inclusive. A missing member fails
// silently, while a wrong type or an out-of-range number is logged. A value written as 1.0 is a
// float to the parser and is rejected.
bool ReadInt64(const json& doc, const char* field, long long lo, long long hi, long long& out, const std::string& source,
               const char* expected) {
  auto it = doc.find(field);
  if (it == doc.end()) return false;
  if (it->is_number_integer()) {
    long long v = 0;
    bool fits = true;
    // The parser stores non-negative integers as unsigned. Comparing with hi before the cast keeps
    // 18446744073709551615 from wrapping to -1 and passing as a small number. The cast of hi needs
    // hi to be non-negative, as it is for each caller here.
    if (it->is_number_unsigned()) {
      auto u = it->get<unsigned long long>();
      fits = u <= static_cast<unsigned long long>(hi);
      v = fits ? static_cast<long long>(u) : 0;
    } else {
      v = it->get<long long>();
    }
    if (fits && v >= lo && v <= hi) {
      out = v;
      return true;
    }
  }
  BadField(source, field, expected);
  return false;
}

// For example, 3000000000 is above 2147483647, so it is logged and out keeps its default.
void ReadInt(const json& doc, const char* field, int32_t& out, const std::string& source) {
  long long v = 0;
  if (ReadInt64(doc, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, source,
                "a 32-bit integer"))
    out = static_cast<int32_t>(v);
}

// The value is cast without checking that it has a name, so the range from lo to hi must have no
// gaps.
template <class E>
void ReadEnum(const json& doc, const char* field, E& out, int lo, int hi, const std::string& source) {
  const std::string expected = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  long long v = 0;
  if (ReadInt64(doc, field, lo, hi, v, source, expected.c_str())) out = static_cast<E>(v);
}

void ReadFlag(const json& doc, const char* field, bool& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  // Strict: 0, 1 and null are logged as errors, not converted.
  if (!it->is_boolean()) return BadField(source, field, "true or false");
  out = it->get<bool>();
}

// Integers are accepted too. The range test is written as a negated "<=" so that NaN, which fails
// every comparison, is rejected along with values such as 1e39.
void ReadFloat(const json& doc, const char* field, float& out, const std::string& source) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  // A number past the float range would turn into infinity.
  if (!it->is_number() || !(std::fabs(it->get<double>()) <= std::numeric_limits<float>::max()))
    return BadField(source, field, "a number within the 32-bit float range");
  out = static_cast<float>(it->get<double>());
}

// One reader per field type; the enums' ranges are their named values.
void Read(const json& doc, const char* field, std::string& out, const std::string& source) {
  ReadText(doc, field, out, source);
}
void Read(const json& doc, const char* field, int32_t& out, const std::string& source) {
  ReadInt(doc, field, out, source);
}
void Read(const json& doc, const char* field, bool& out, const std::string& source) {
  ReadFlag(doc, field, out, source);
}
void Read(const json& doc, const char* field, float& out, const std::string& source) {
  ReadFloat(doc, field, out, source);
}
void Read(const json& doc, const char* field, GameMode& out, const std::string& source) {
  // GameMode runs from Develop1 (0) to TaiWanTest (8), so 9 is logged and ignored. A new mode
  // needs a higher bound here.
  ReadEnum(doc, field, out, 0, 8, source);
}
void Read(const json& doc, const char* field, PlatformSet& out, const std::string& source) {
  ReadEnum(doc, field, out, 1, 6, source);
}
void Read(const json& doc, const char* field, SDKType& out, const std::string& source) {
  ReadEnum(doc, field, out, 1, 6, source);
}

// Enums are written as plain numbers, the form ReadEnum() accepts, so written settings can be read
// back.
template <class T>
json Written(const T& value) {
  if constexpr (std::is_enum_v<T>) return static_cast<int>(value);
  else return value;
}

// The file the engine's resources would read for the asset, for error lines.
std::string AssetFile(const engine::Resources& res) {
  namespace fs = std::filesystem;
  // The first existing file wins, in this order. If there is none, the .json name is reported. The
  // error_code overload keeps a file system error from throwing.
  for (const char* suffix : {".txt", ".json", ""}) {
    fs::path p = fs::path(res.root()) / (std::string(kAssetName) + suffix);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return (fs::path(res.root()) / (std::string(kAssetName) + ".json")).string();
}

}  // namespace

GameSettingsAsset GameSettingsAsset::FromJson(const json& doc, const std::string& source) {
  GameSettingsAsset a;
  if (!doc.is_object()) {
    engine::Log::Error("GameSettingsAsset: " + source + ": the asset is not a JSON object; using default settings");
    return a;
  }
// The field's own name becomes the JSON key and its type selects the Read() overload. Renaming a
// field therefore changes the key, and a field of a new type needs its own overload above. Members
// of the document that are not in the list are ignored.
#define GAME_SETTINGS_READ(member, type, def, accessor, ACCESS) Read(doc, #member, a.member, source);
  GAME_SETTINGS_FIELDS(GAME_SETTINGS_READ)
#undef GAME_SETTINGS_READ
  return a;
}

GameSettingsAsset GameSettingsAsset::FromJsonText(const std::string& text, const std::string& source) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    engine::Log::Error("GameSettingsAsset: " + source + ": malformed JSON at byte " + std::to_string(e.byte) +
                       "; using default settings");
    return GameSettingsAsset{};
  } catch (const json::exception& e) {  // a number too large for any type, say
    engine::Log::Error("GameSettingsAsset: " + source + ": malformed JSON (" + e.what() + "); using default settings");
    return GameSettingsAsset{};
  }
  return FromJson(doc, source);
}

json GameSettingsAsset::ToJson() const {
  json doc = json::object();
#define GAME_SETTINGS_WRITE(member, type, def, accessor, ACCESS) doc[#member] = Written(member);
  GAME_SETTINGS_FIELDS(GAME_SETTINGS_WRITE)
#undef GAME_SETTINGS_WRITE
  return doc;
}

// The result is cached even when it holds only defaults: a first call without an engine keeps them
// after one appears, until Reset(). The error is thus logged once, not on each access.
GameSettingsAsset& GameSettingsAsset::Get() {
  if (Instance) return *Instance;
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) {
    engine::Log::Error(std::string("GameSettingsAsset: no engine to load \"") + kAssetName + "\" from; using default settings");
    Instance = std::make_unique<GameSettingsAsset>();
    return *Instance;
  }
  // Found before loading, so that a missing asset and a parse error name the same path.
  const std::string file = AssetFile(eng->resources());
  std::optional<std::string> text = eng->resources().LoadText(kAssetName);
  if (!text) {
    engine::Log::Error("GameSettingsAsset: " + file + ": the built-in settings asset is missing; using default settings");
    Instance = std::make_unique<GameSettingsAsset>();
  } else {
    Instance = std::make_unique<GameSettingsAsset>(FromJsonText(*text, file));
  }
  return *Instance;
}

// References returned by Get() dangle after this.
void GameSettingsAsset::Reset() { Instance.reset(); }

}  // namespace AppFramework
