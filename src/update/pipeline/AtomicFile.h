// Every file the update writes goes to a temporary file beside it and is renamed into place, so an
// interruption at any moment leaves the old file or the new one, never part of one.
#pragma once
#include <string>
#include <string_view>

namespace AppFramework::pipeline {

// The temporary file beside `path`.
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

}  // namespace AppFramework::pipeline
