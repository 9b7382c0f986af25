// Opening an address in the system browser. Headless: each address is logged and kept in a journal
// that tests read.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Browser {
 public:
  // Opens only http and https addresses; anything else (file:, javascript:, intents, no scheme) is
  // refused with a logged error.
  static void OpenURL(const std::string& url);
  // "http://..." or "https://..." (the scheme in any case) with something after it.
  static bool IsWebAddress(const std::string& url);
  static std::vector<std::string> Opened();
  static void ClearJournal();
};

}  // namespace engine
