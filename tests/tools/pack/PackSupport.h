// Running the real packer on content folders made in a temporary folder, and reading what it wrote.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pack_test {

struct PackResult {
  int status = -1;
  std::string out, err;
};
PackResult RunPack(const std::vector<std::string>& args);

// A small content folder with a bundle of every asset kind, dependencies and Lua scripts.
void MakeContent(const std::filesystem::path& root, const std::string& luaMode);
void Put(const std::filesystem::path& file, const std::string& bytes);

// Every file under a folder (relative "/"-separated name -> bytes), and every entry of a zip archive.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& dir);
std::map<std::string, std::string> ReadZip(const std::filesystem::path& archive);

// The Lua sources MakeContent writes, by path under lua/.
std::map<std::string, std::string> LuaSources();

}  // namespace pack_test
