// The loading panel on the terminal: each frame, while the panel's view exists, its status text,
// progress bar and restart prompt go to the console's status line.
#pragma once
#include <string>

#include "Console.h"
#include "platform/engine/Ptr.h"
#include "update/Lua_AppView.h"

namespace client {

class PanelView {
 public:
  explicit PanelView(Console& console) : console_(console) {}

  void Frame();
  // The text the panel shows now (empty before the panel exists).
  const std::string& text() const { return text_; }

 private:
  Console& console_;
  engine::Ptr<AppFramework::Lua_AppView> view_;
  bool seen_ = false;
  std::string text_;
};

}  // namespace client
