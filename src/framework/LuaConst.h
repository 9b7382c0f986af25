// Folder settings the Lua binding layer reads when it opens the interpreter.
#pragma once
#include <string>

namespace AppFramework {

class LuaConst {
 public:
  static const std::string& luaDir();         // project data folder + "/Lua"
  static const std::string& bindingLuaDir();  // project data folder + the binding layer's script folder
  static const std::string& osDir();          // "Android"
  static const std::string& luaResDir();      // "<writable data folder>/<osDir>/Lua"
  static const std::string& zbsDir();         // luaResDir + "/mobdebug/"
  static constexpr bool openLuaSocket = true;
  static constexpr bool openLuaDebugger = false;
  // Tests: compute the folders again from the current engine on next use.
  static void Reset();
};

}  // namespace AppFramework
