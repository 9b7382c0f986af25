// MD5 of bytes as lower-case hexadecimal: the content hash of bundles and the file-list checksum.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string Md5Hex(std::string_view bytes);

}  // namespace engine
