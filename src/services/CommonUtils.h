// File and folder helpers of the framework: enumeration descriptions, UTF-8 text and XML files,
// folder copies, clearing and listing. No script binding.
//
// Every failure of the file system (a missing path where one is needed, a file in the way, no
// permission) is raised to the caller as an exception and nothing is logged. A partial copy stays
// as far as it got. Folder listings are in name order.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "services/EnumDescriptions.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Common {

class CommonUtils {
 public:
  // ---- enumerations ----
  // The value's description; its name when it has none; its number when it has no name.
  template <class E>
    requires std::is_enum_v<E>
  static std::string GetDescription(E value) {
    return Describe(EnumDescriptions::Values<E>(), static_cast<int64_t>(value));
  }
  // Every value (as a 32-bit integer) to its description, sorted by value. Throws when E is not
  // registered, a value has no description, or two names share a value.
  template <class E>
    requires std::is_enum_v<E>
  static std::map<int32_t, std::string> GetItems() {
    return Items(EnumDescriptions::Values<E>(), typeid(E).name());
  }

  // ---- text and XML files ----
  // The file as UTF-8 text, without a leading byte-order mark.
  static std::string ReadTxt(const std::string& fileName);
  // Creates or truncates the file; UTF-8 without a byte-order mark.
  static void SaveTxt(const std::string& fileName, const std::string& content);
  // Creates the folder when missing; UTF-8 without a byte-order mark, one tab per level.
  static void SaveXml(const std::string& fileName, const tinyxml2::XMLDocument& xmlDocument);

  // ---- folders ----
  static void CreateDirectory(const std::string& sourcePath);
  // A file is deleted, a folder with everything in it; a path naming nothing is left alone.
  static void DeleteFileOrDirectory(const std::string& sourcePath);
  // Makes target afresh with copies of the files directly inside source (not its subfolders).
  static void CopyInnerDirectory(const std::string& source, const std::string& target);
  // Copies the tree; a file already present at the destination makes the copy fail.
  static void CopyDirectory(const std::string& sourcePath, const std::string& destinationPath);
  // Nothing when sourcePath is missing; entries directly inside it whose full path contains one of
  // the ignore texts are skipped (subfolders below them are copied whole).
  static void CopyDirectory(const std::string& sourcePath, const std::string& destinationPath,
                            const std::vector<std::string>& ignores);
  // Deletes the files and empty subfolders directly inside; a non-empty subfolder fails there.
  static void ClearDirectory(const std::string& sourcePath);
  // Full paths of the folders directly inside; throws when the path is missing.
  static std::vector<std::string> GetChildFolders(const std::string& text);
  static std::vector<std::filesystem::directory_entry> GetChildFolderInfos(const std::string& text);

 private:
  static std::string Describe(const std::optional<std::vector<EnumValueInfo>>& values, int64_t value);
  static std::map<int32_t, std::string> Items(const std::optional<std::vector<EnumValueInfo>>& values,
                                              const std::string& typeName);
};

}  // namespace Common
