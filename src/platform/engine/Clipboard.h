// The system clipboard's text (one per process).
#pragma once
#include <string>

namespace engine {

class Clipboard {
 public:
  static std::string Get();
  static void Set(const std::string& text);
};

}  // namespace engine
