// File helpers of the engine: whole-file reads and atomic replacement.
#pragma once
#include <optional>
#include <string>

namespace engine {

std::optional<std::string> ReadFileBytes(const std::string& path);
// Writes to "<path>.tmp", flushes it to disk and renames it over path; the old file stays whole on failure.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

}  // namespace engine
