/*
 * Supplies MessageBody's out-of-line text helpers: readable type names, number text and the shared
 * word for an absent value.
 */
#include "framework/MessageBody.h"

#include <cxxabi.h>

#include <cstdlib>

namespace AppFramework {
namespace detail {

// Falls back to the raw name if demangling fails. AppFramework::View becomes AppFramework.View.
// The demangled buffer comes from malloc, so it is released with free, which accepts null.
std::string TypeNameText(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Scripts and logs show dotted class paths.
  for (size_t pos; (pos = out.find("::")) != std::string::npos;) out.replace(pos, 2, ".");
  return out;
}

// Narrowing first keeps a float short: 0.1f gives 0.1, not 0.10000000149011612.
std::string FloatText(double v, bool single) {
  char buf[64];
  auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace detail

const std::string& MessageBody::Null() {
  static const std::string null = "null";
  return null;
}

}  // namespace AppFramework
