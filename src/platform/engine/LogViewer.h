// The in-game log viewer, a facility of the device build: a panel that lists the log. The headless
// engine keeps only whether it has been opened, and how often.
#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {

class LogViewer : public Component {
 public:
  std::string TypeName() const override { return "LogViewer"; }
  void Open() {
    open_ = true;
    ++openCount_;
  }
  void Close() { open_ = false; }
  bool isOpen() const { return open_; }
  int openCount() const { return openCount_; }

 private:
  bool open_ = false;
  int openCount_ = 0;
};

}  // namespace engine
