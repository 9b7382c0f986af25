// The script-file reader: search folders, the package searcher and the dofile/loadfile replacements.
#include "platform/lua/Reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/lua/Error.h"
#include "platform/lua/Stack.h"

namespace luab {
namespace fs = std::filesystem;

namespace {
// Routes require, dofile and loadfile to the reader that g_reader points at. The pointer is looked
// up at each load, so Install may run before or after InstallReaderHooks. A module or script name
// becomes a file name, ReadFile yields its bytes, and luaL_loadbuffer compiles them without
// running them. g_reader is shared by all states and owns nothing, so whoever installs a reader
// keeps it alive.
ScriptReader* g_reader = nullptr;

bool StaysInside(const std::string& fileName) {
  if (fileName.empty()) return false;
  fs::path p(fileName);
  // On Windows "C:x.lua" and "/x.lua" are not absolute, yet joining them to a search folder with
  // fs::path's "/" could discard that folder, so root parts are refused too.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts: "a..b.lua" passes, while "UI/../main.lua" is refused even though it
  // would resolve inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// package.loaders[2]: finds a module through the installed reader.
int Searcher(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string name = Stack<std::string>::Get(L, 1);
    std::string file = ModuleFileName(name);
    ScriptReader* reader = ScriptReader::Installed();
    if (!reader) {
      // require takes a returned string as "not found here" and adds it to its final error, hence
      // the leading newline and tab.
      lua_pushstring(L, ("\n\tno script reader is installed to read '" + file + "'").c_str());
      return 1;
    }
    auto bytes = reader->ReadFile(file);
    if (!bytes) {
      lua_pushstring(L, ("\n\t" + reader->MissingFileReport(file)).c_str());
      return 1;
    }
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), ("@" + file).c_str()) != 0) {
      std::string msg = lua_tostring(L, -1);
      lua_pop(L, 1);
      // Thrown rather than returned as a string, because require would take a string for a missing
      // module and hide the syntax error.
      throw Error("error loading module '" + name + "' from file '" + file + "':\n\t" + msg);
    }
    return 1;
  });
}

int DoFileFunction(lua_State* L) {
  // Leaves the compiled chunk on the stack. The strings are gone before lua_call runs, so a Lua
  // error that jumps out of the script skips no destructor here.
  detail::Protect(L, [L] {
    std::string file = ScriptFileName(Stack<std::string_view>::Get(L, 1));
    std::string error;
    if (!detail::LoadScriptFile(L, file, &error)) throw Error(error);
    return 0;
  });
  int base = lua_gettop(L);  // the chunk
  lua_call(L, 0, LUA_MULTRET);
  // The results replace the chunk from its index up. With the chunk at 2 and three results the top
  // is 4, giving 4 - 2 + 1 = 3; with no results, 1 - 2 + 1 = 0.
  return lua_gettop(L) - base + 1;
}

int LoadFileFunction(lua_State* L) {
  return detail::Protect(L, [L] {
    std::string file = ScriptFileName(Stack<std::string_view>::Get(L, 1));
    std::string error;
    if (detail::LoadScriptFile(L, file, &error)) return 1;
    lua_pushnil(L);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
  });
}

}  // namespace

ScriptReader::~ScriptReader() {
  // A reader that was already replaced by another Install must not clear its successor.
  if (g_reader == this) g_reader = nullptr;
}

void ScriptReader::Install() { g_reader = this; }
ScriptReader* ScriptReader::Installed() { return g_reader; }

void ScriptReader::AddSearchPath(const std::string& folder, bool front) {
  // Folders are compared as plain text, and a listed folder keeps its place even when front is
  // true.
  if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) != searchPaths_.end()) return;
  if (front) searchPaths_.insert(searchPaths_.begin(), folder);
  else searchPaths_.push_back(folder);
}

void ScriptReader::RemoveSearchPath(const std::string& folder) {
  searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), folder), searchPaths_.end());
}

std::optional<std::string> ScriptReader::FindFile(const std::string& fileName) const {
  if (!StaysInside(fileName)) return std::nullopt;
  for (const auto& folder : searchPaths_) {
    fs::path p = fs::path(folder) / fileName;
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a folder that can't be
    // examined is skipped and the search goes on.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::optional<std::string> ScriptReader::ReadFile(const std::string& fileName) {
  auto path = FindFile(fileName);
  if (!path) return std::nullopt;
  // Binary mode keeps the bytes exact; text mode on Windows would alter line ends and damage
  // precompiled chunks.
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file gives an empty string, not nullopt, so it loads as an empty chunk instead of
  // being reported missing.
  return std::move(out).str();
}

std::string ScriptReader::MissingFileReport(const std::string& fileName) const {
  std::string text = "no script file '" + fileName + "' in the search paths";
  if (searchPaths_.empty()) return text + " (none set)";
  text += ":";
  for (const auto& folder : searchPaths_) text += " '" + folder + "'";
  return text;
}

std::string ModuleFileName(std::string_view module) {
  std::string file(module);
  std::replace(file.begin(), file.end(), '.', '/');
  return file + ".lua";
}

std::string ScriptFileName(std::string_view name) {
  std::string file(name);
  // The size test comes first because size() - 4 would wrap around for shorter names. The match is
  // case-sensitive: "Main.LUA" becomes "Main.LUA.lua". Other dots stay, unlike in ModuleFileName.
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".lua") != 0) file += ".lua";
  return file;
}

namespace detail {

void InstallReaderHooks(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  lua_pushcfunction(L, Searcher);
  lua_rawseti(L, -2, 2);
  // Native modules come only from package.preload: no C library is loaded from a file.
  for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 2);
  lua_pushcfunction(L, DoFileFunction);
  lua_setglobal(L, "dofile");
  lua_pushcfunction(L, LoadFileFunction);
  lua_setglobal(L, "loadfile");
}

// Pushes one value on success and leaves the stack as it was on failure. error must not be null,
// as each failure path writes to it.
bool LoadScriptFile(lua_State* L, const std::string& fileName, std::string* error) {
  ScriptReader* reader = ScriptReader::Installed();
  if (!reader) {
    *error = "cannot open " + fileName + ": no script reader is installed";
    return false;
  }
  std::optional<std::string> bytes;
  // ReadFile is virtual and an override may throw; the exception becomes an ordinary load failure
  // with its text in *error.
  try {
    bytes = reader->ReadFile(fileName);
  } catch (const std::exception& e) {
    *error = "cannot read " + fileName + ": " + e.what();
    return false;
  }
  if (!bytes) {
    *error = "cannot open " + fileName + ": " + reader->MissingFileReport(fileName);
    return false;
  }
  if (luaL_loadbuffer(L, bytes->data(), bytes->size(), ("@" + fileName).c_str()) != 0) {
    *error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace luab
