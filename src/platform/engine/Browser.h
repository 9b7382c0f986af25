// Opening an address in the system browser. Headless: each address is logged and kept in a journal
// that tests read.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Browser {
 public:
  static void OpenURL(const std::string& url);
  static std::vector<std::string> Opened();
  static void ClearJournal();
};

}  // namespace engine
