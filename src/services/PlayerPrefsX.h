// Arrays and 3D vectors kept in the engine's settings store, each as one text entry (see
// StoredArray.h for the text forms). Setting an absent or empty array stores nothing and returns
// false; reading a key that holds a damaged text raises a conversion error.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace AppFramework {

class PlayerPrefsX {
 public:
  static bool SetBoolArray(const std::string& key, const std::optional<std::vector<bool>>& boolArray);
  static bool SetIntArray(const std::string& key, const std::optional<std::vector<int>>& intArray);
  static bool SetFloatArray(const std::string& key, const std::optional<std::vector<float>>& floatArray);
  // Empty when the key is missing.
  static std::vector<bool> GetBoolArray(const std::string& key);
  static std::vector<int> GetIntArray(const std::string& key);
  static std::vector<float> GetFloatArray(const std::string& key);
  // A missing key gives defaultSize copies of defaultValue (a negative size is an error).
  static std::vector<bool> GetBoolArray(const std::string& key, bool defaultValue, int defaultSize);
  static std::vector<int> GetIntArray(const std::string& key, int defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(const std::string& key, float defaultValue, int defaultSize);

  static constexpr char kLineFeed = '\n';  // the text arrays' separator when none is given
  static bool SetStringArray(const std::string& key, char separator, const std::optional<std::vector<std::string>>& stringArray);
  static std::vector<std::string> GetStringArray(const std::string& key, char separator);
  static std::vector<std::string> GetStringArray(const std::string& key, char separator, const std::string& defaultValue,
                                                 int defaultSize);

  static bool SetVector3(const std::string& key, engine::Vec3 vector);
  // The first three floats of the key; (0, 0, 0) when it has fewer.
  static engine::Vec3 GetVector3(const std::string& key);
};

}  // namespace AppFramework
