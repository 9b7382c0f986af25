/*
 * Makes a uniquely named folder that lives as long as its object, and reads and writes whole files
 * as raw bytes.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "clienttest-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so tmpl holds the real folder name only after this
  // call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Removal needs owner rights on the folder, which a test may have taken away; the error_code
  // overloads do not throw from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path SourceDir() {
  if (const char* s = std::getenv("CLIENT_SOURCE_DIR")) return s;
  return std::filesystem::current_path();
}

}  // namespace testing_support
