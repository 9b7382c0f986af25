/*
 * Turns each array into one text for the engine's settings store and rebuilds the array from that
 * text on reading. The setters all end in Store, which formats and joins the elements; the bool,
 * int and float getters go through Load or LoadOr, which check the key and hand the text to a
 * StoredArray reader. Vectors travel as float arrays. Failures differ by direction: an exception
 * in a setter becomes a logged warning and false, while one in a getter reaches the caller.
 */
#include "services/PlayerPrefsX.h"

#include <exception>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "services/StoredArray.h"

namespace AppFramework {

namespace {
namespace SA = StoredArray;

template <class T, class Format>
bool Store(const std::string& key, const std::optional<std::vector<T>>& values, char separator, Format format) {
  // An entry already under the key survives this return: after {1, 2}, storing an empty array
  // still leaves 1 and 2 to be read back.
  if (!values || values->empty()) return false;
  try {
    std::vector<std::string> parts;
    parts.reserve(values->size());
    for (const auto& v : *values) parts.push_back(format(v));
    // Every element is formatted and joined before the store is touched, so an exception from
    // either step leaves the old entry as it was.
    engine::PlayerPrefs::SetString(key, SA::Join(parts, separator));
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("PlayerPrefsX: could not store " + key + ": " + e.what());
    return false;
  }
}

template <class T, class Read>
std::vector<T> Load(const std::string& key, Read read) {
  if (!engine::PlayerPrefs::HasKey(key)) return {};
  return read(engine::PlayerPrefs::GetString(key));
}

template <class T, class Read>
std::vector<T> LoadOr(const std::string& key, const T& defaultValue, int defaultSize, Read read) {
  if (engine::PlayerPrefs::HasKey(key)) return read(engine::PlayerPrefs::GetString(key));
  // Tested before the cast below, which would turn -1 into a huge unsigned count. A present key
  // has returned by now, so its default size is not checked.
  if (defaultSize < 0) throw std::invalid_argument("PlayerPrefsX: negative default size for " + key);
  return std::vector<T>(static_cast<size_t>(defaultSize), defaultValue);
}

std::vector<std::string> Texts(const std::string& text, char separator) { return SA::Split(text, separator); }
}  // namespace

bool PlayerPrefsX::SetBoolArray(const std::string& key, const std::optional<std::vector<bool>>& a) {
  return Store(key, a, SA::kSeparator, SA::FormatBool);
}
bool PlayerPrefsX::SetIntArray(const std::string& key, const std::optional<std::vector<int>>& a) {
  return Store(key, a, SA::kSeparator, SA::FormatInt);
}
bool PlayerPrefsX::SetFloatArray(const std::string& key, const std::optional<std::vector<float>>& a) {
  return Store(key, a, SA::kSeparator, SA::FormatFloat);
}

std::vector<bool> PlayerPrefsX::GetBoolArray(const std::string& key) { return Load<bool>(key, SA::ReadBools); }
std::vector<int> PlayerPrefsX::GetIntArray(const std::string& key) { return Load<int>(key, SA::ReadInts); }
std::vector<float> PlayerPrefsX::GetFloatArray(const std::string& key) { return Load<float>(key, SA::ReadFloats); }

std::vector<bool> PlayerPrefsX::GetBoolArray(const std::string& key, bool d, int n) { return LoadOr(key, d, n, SA::ReadBools); }
std::vector<int> PlayerPrefsX::GetIntArray(const std::string& key, int d, int n) { return LoadOr(key, d, n, SA::ReadInts); }
std::vector<float> PlayerPrefsX::GetFloatArray(const std::string& key, float d, int n) {
  return LoadOr(key, d, n, SA::ReadFloats);
}

// Nothing here records which separator was used, so the getter must be given the same one.
bool PlayerPrefsX::SetStringArray(const std::string& key, char separator, const std::optional<std::vector<std::string>>& a) {
  return Store(key, a, separator, [](const std::string& s) { return s; });
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const std::string& key, char separator) {
  if (!engine::PlayerPrefs::HasKey(key)) return {};
  return Texts(engine::PlayerPrefs::GetString(key), separator);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const std::string& key, char separator,
                                                      const std::string& defaultValue, int defaultSize) {
  return LoadOr<std::string>(key, defaultValue, defaultSize, [separator](const std::string& t) { return Texts(t, separator); });
}

bool PlayerPrefsX::SetVector3(const std::string& key, engine::Vec3 v) {
  return SetFloatArray(key, std::vector<float>{v.x, v.y, v.z});
}

engine::Vec3 PlayerPrefsX::GetVector3(const std::string& key) {
  const auto f = GetFloatArray(key);
  // A missing key arrives here as an empty array. The test keeps f[2] in bounds; floats after the
  // third are ignored.
  if (f.size() < 3) return {};
  return {f[0], f[1], f[2]};
}

}  // namespace AppFramework
