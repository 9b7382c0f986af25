/*
 * Forwards text lookups to one installed function pointer, or returns the given word without one.
 */
#include "framework/Localization.h"

namespace AppFramework {

namespace {
Localization::Lookup g_lookup = nullptr;
}

void Localization::SetLookup(Lookup lookup) { g_lookup = lookup; }

std::string Localization::GetLanKeyWord(const std::string& dWord, const std::string& lkey) {
  return g_lookup ? g_lookup(dWord, lkey) : dWord;
}

}  // namespace AppFramework
