// The framework's own texts come from the language table, which the boot library loads; the
// libraries below boot (the update pipeline and the loading panel) look texts up through here.
#pragma once
#include <string>

namespace AppFramework {

class Localization {
 public:
  using Lookup = std::string (*)(const std::string& dWord, const std::string& lkey);

  // Boot installs LocalizationManager::GetLanKeyWord; nullptr uninstalls it.
  static void SetLookup(Lookup lookup);
  // The table's text for lkey, or dWord unchanged (also while no lookup is installed).
  static std::string GetLanKeyWord(const std::string& dWord, const std::string& lkey);
};

}  // namespace AppFramework
