// Per-install key-value settings (integers, floats, texts) in one file, replaced atomically on save.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  explicit SettingsStore(std::string file);
  ~SettingsStore();

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes a temporary file beside the store and renames it over the old one; false on failure.
  bool Save();
  // Re-reads the file; a missing file is an empty store, a broken one is logged and ignored.
  void Reload();
  const std::string& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  std::string file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

// Static access to the current engine's store, the way scripts and managers reach it.
namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0.f);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int v);
void SetFloat(const std::string& key, float v);
void SetString(const std::string& key, const std::string& v);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
