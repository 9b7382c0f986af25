// Every file the update writes goes to a temporary file and is renamed into place, so an
// interruption at any moment leaves the old file or the new one, never part of one.
#pragma once
#include <string>
#include <string_view>

namespace AppFramework::pipeline {

// The temporary file for `path`: in the temporary folder of `path`'s folder.
std::string TempPathFor(const std::string& path);

// Writes `bytes` to the temporary file, flushes it to disk and renames it over `path` (creating
// missing folders). On failure the old file is untouched, the temporary file is removed, and
// `error` says why.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Renames a finished temporary file over `path` and makes the rename durable.
bool PromoteFile(const std::string& tempPath, const std::string& path, std::string* error = nullptr);

// Flushes a file already written (the downloads stream into their temporary file).
bool SyncFile(const std::string& path, std::string* error = nullptr);

void RemoveQuietly(const std::string& path);

// The update's temporary files live in one folder inside the writable folder whose name no list
// can hold (list names refuse it), so a temporary file never shares a name with a listed file.
inline constexpr const char* kTempFolderName = ".update~tmp";
// A fresh temporary file in `writableFolder`'s temporary folder for the download of `name`.
std::string DownloadTempPath(const std::string& writableFolder, const std::string& name);
// Removes the temporary folder and whatever a stopped run left in it.
void ClearTempFolder(const std::string& writableFolder);

// Removes everything strictly inside `folder` (links themselves, never what they point to) and
// leaves it an empty folder; a link or file in its place is removed first. "" on success, else why.
std::string EmptyFolder(const std::string& folder);

}  // namespace AppFramework::pipeline
