// The script-file reader every script load goes through (require, dofile, loadfile, State::DoFile).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/LuaApi.h"

namespace luab {

// Finds script files in search folders. One reader is installed at a time; the host's loader derives
// from it to read scrambled files or Lua bundles instead.
class ScriptReader {
 public:
  ScriptReader() = default;
  virtual ~ScriptReader();  // uninstalls itself
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  // Makes this the reader of every state.
  void Install();
  static ScriptReader* Installed();

  // Adds a search folder at the end (or the front); a folder already listed is not added again.
  void AddSearchPath(const std::string& folder, bool front = false);
  void RemoveSearchPath(const std::string& folder);
  const std::vector<std::string>& SearchPaths() const { return searchPaths_; }

  // Path of fileName ("UI/Login.lua") in the first search folder that has it. Names that leave the
  // search folders (absolute, or with a ".." part) are never found.
  std::optional<std::string> FindFile(const std::string& fileName) const;
  // The bytes of a script file, nothing when there is none. The default reads FindFile's file.
  virtual std::optional<std::string> ReadFile(const std::string& fileName);
  // The text a failed load reports for a missing file.
  virtual std::string MissingFileReport(const std::string& fileName) const;

 private:
  std::vector<std::string> searchPaths_;
};

// "UI.Login" -> "UI/Login.lua".
std::string ModuleFileName(std::string_view module);
// "main" -> "main.lua"; "main.lua" stays.
std::string ScriptFileName(std::string_view name);

namespace detail {
// Installs the searcher at package.loaders[2] (dropping the file searchers after it) and replaces
// dofile and loadfile.
void InstallReaderHooks(lua_State* L);
// Loads a script file through the installed reader and pushes the chunk; false with *error otherwise.
bool LoadScriptFile(lua_State* L, const std::string& fileName, std::string* error);
}  // namespace detail

}  // namespace luab
