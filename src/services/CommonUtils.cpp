#include "services/CommonUtils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace Common {

namespace fs = std::filesystem;

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::type_index, std::vector<EnumValueInfo>>& Registry() {
  static std::map<std::type_index, std::vector<EnumValueInfo>> r;
  return r;
}

// Entries directly inside a folder, in name order.
std::vector<fs::directory_entry> Listing(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// A file copy that refuses to replace what is there.
void CopyNew(const fs::path& from, const fs::path& to) { fs::copy_file(from, to, fs::copy_options::none); }

// Tab indentation; tinyxml2's printer indents with spaces.
class TabPrinter : public tinyxml2::XMLPrinter {
 public:
  explicit TabPrinter(FILE* file) : XMLPrinter(file) {}

 protected:
  void PrintSpace(int depth) override {
    for (int i = 0; i < depth; ++i) Write("\t");
  }
};

}  // namespace

void EnumDescriptions::Store(std::type_index type, std::vector<EnumValueInfo> values) {
  std::lock_guard lock(RegistryMutex());
  Registry()[type] = std::move(values);
}

std::optional<std::vector<EnumValueInfo>> EnumDescriptions::Lookup(std::type_index type) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(type);
  if (it == Registry().end()) return std::nullopt;
  return it->second;
}

std::string CommonUtils::Describe(const std::optional<std::vector<EnumValueInfo>>& values, int64_t value) {
  if (values)
    for (const auto& v : *values)
      if (v.value == value) return v.description ? *v.description : v.name;
  return std::to_string(value);
}

std::map<int32_t, std::string> CommonUtils::Items(const std::optional<std::vector<EnumValueInfo>>& values,
                                                  const std::string& typeName) {
  if (!values) throw std::invalid_argument("GetItems: enumeration " + typeName + " has no registered values");
  std::map<int32_t, std::string> items;
  for (const auto& v : *values) {
    if (!v.description) throw std::invalid_argument("GetItems: " + v.name + " has no description");
    if (!items.emplace(static_cast<int32_t>(v.value), *v.description).second)
      throw std::invalid_argument("GetItems: " + v.name + " repeats the value " + std::to_string(v.value));
  }
  return items;
}

std::string CommonUtils::ReadTxt(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("ReadTxt: cannot open " + fileName + ": " + std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("ReadTxt: cannot read " + fileName);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

void CommonUtils::SaveTxt(const std::string& fileName, const std::string& content) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("SaveTxt: cannot create " + fileName + ": " + std::strerror(errno));
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.flush();
  if (!out) throw std::runtime_error("SaveTxt: cannot write " + fileName);
}

void CommonUtils::SaveXml(const std::string& fileName, const tinyxml2::XMLDocument& xmlDocument) {
  const fs::path parent = fs::path(fileName).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), &std::fclose);
  if (!file) throw std::runtime_error("SaveXml: cannot create " + fileName + ": " + std::strerror(errno));
  TabPrinter printer(file.get());
  xmlDocument.Print(&printer);
  if (std::ferror(file.get())) throw std::runtime_error("SaveXml: cannot write " + fileName);
  if (std::fclose(file.release()) != 0) throw std::runtime_error("SaveXml: cannot write " + fileName);
}

void CommonUtils::CreateDirectory(const std::string& sourcePath) {
  if (!fs::is_directory(sourcePath)) fs::create_directories(sourcePath);
}

void CommonUtils::DeleteFileOrDirectory(const std::string& sourcePath) {
  const auto status = fs::symlink_status(sourcePath);
  if (!fs::exists(status)) return;
  // A link is removed itself, never what it points to.
  if (fs::is_directory(status)) fs::remove_all(sourcePath);
  else fs::remove(sourcePath);
}

void CommonUtils::CopyInnerDirectory(const std::string& source, const std::string& target) {
  DeleteFileOrDirectory(target);
  fs::create_directories(target);
  for (const auto& entry : Listing(source))
    if (entry.is_regular_file()) CopyNew(entry.path(), fs::path(target) / entry.path().filename());
}

void CommonUtils::CopyDirectory(const std::string& sourcePath, const std::string& destinationPath) {
  fs::create_directories(destinationPath);
  for (const auto& entry : Listing(sourcePath)) {
    const fs::path to = fs::path(destinationPath) / entry.path().filename();
    if (entry.is_directory()) CopyDirectory(entry.path().string(), to.string());
    else CopyNew(entry.path(), to);
  }
}

void CommonUtils::CopyDirectory(const std::string& sourcePath, const std::string& destinationPath,
                                const std::vector<std::string>& ignores) {
  if (!fs::exists(sourcePath)) return;
  fs::create_directories(destinationPath);
  for (const auto& entry : Listing(sourcePath)) {
    const std::string full = entry.path().string();
    const bool skip = std::any_of(ignores.begin(), ignores.end(),
                                  [&](const std::string& text) { return full.find(text) != std::string::npos; });
    if (skip) continue;
    const fs::path to = fs::path(destinationPath) / entry.path().filename();
    if (entry.is_directory()) CopyDirectory(full, to.string());
    else CopyNew(entry.path(), to);
  }
}

void CommonUtils::ClearDirectory(const std::string& sourcePath) {
  if (!fs::is_directory(sourcePath)) return;
  for (const auto& entry : Listing(sourcePath)) {
    if (entry.is_directory() && !entry.is_symlink()) {
      if (!fs::is_empty(entry.path()))
        throw std::runtime_error("ClearDirectory: folder " + entry.path().string() + " is not empty");
      fs::remove(entry.path());
    } else {
      fs::remove(entry.path());
    }
  }
}

std::vector<std::string> CommonUtils::GetChildFolders(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& entry : GetChildFolderInfos(text)) out.push_back(entry.path().string());
  return out;
}

std::vector<fs::directory_entry> CommonUtils::GetChildFolderInfos(const std::string& text) {
  std::vector<fs::directory_entry> out;
  for (const auto& entry : Listing(text))
    if (entry.is_directory()) out.push_back(entry);
  return out;
}

}  // namespace Common
