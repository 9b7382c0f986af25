// Bodies compressed as HTTP servers send them, for test servers that compress their replies.
#pragma once
#include <string>

namespace testing_support {

enum class Encoding { Gzip, Deflate };  // "deflate" in HTTP is the zlib format
std::string Compress(const std::string& bytes, Encoding encoding);
inline const char* EncodingName(Encoding e) { return e == Encoding::Gzip ? "gzip" : "deflate"; }

}  // namespace testing_support
