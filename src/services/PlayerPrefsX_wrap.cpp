// PlayerPrefsX for the scripts. A separator is a text of one character; a conversion error or a
// negative default size reaches the calling script as a script error.
#include <optional>

#include "platform/lua/Binder.h"
#include "services/Extensions.h"
#include "services/PlayerPrefsX.h"
#include "services/StoredArray.h"

namespace AppFramework {

namespace {
using X = PlayerPrefsX;
using Texts = std::vector<std::string>;

// The size is in bytes, so an empty text and a character of several UTF-8 bytes, such as é, are
// both refused. arg is the separator's place in the script call: 2, right after the key.
char SeparatorOf(const std::string& s, int arg) {
  if (s.size() != 1) throw luab::ArgError(arg, "separator must be one character");
  return s[0];
}

// Conversion errors of a damaged stored text become script errors.
template <class F>
auto Reading(F f) {
  try {
    return f();
  } catch (const StoredArray::ConversionError& e) {
    throw luab::Error(std::string("PlayerPrefsX: ") + e.what());
  } catch (const std::invalid_argument& e) {
    // LoadOr's message for a negative size already starts with the class name, so no prefix is
    // added as it is above.
    throw luab::Error(e.what());
  }
}

// The digit in these names is the number of script arguments: 1 for the key alone, 3 when a
// default value and size follow.
std::vector<bool> GetBools1(const std::string& k) { return Reading([&] { return X::GetBoolArray(k); }); }
std::vector<bool> GetBools3(const std::string& k, bool d, int n) { return Reading([&] { return X::GetBoolArray(k, d, n); }); }
std::vector<int> GetInts1(const std::string& k) { return Reading([&] { return X::GetIntArray(k); }); }
std::vector<int> GetInts3(const std::string& k, int d, int n) { return Reading([&] { return X::GetIntArray(k, d, n); }); }
std::vector<float> GetFloats1(const std::string& k) { return Reading([&] { return X::GetFloatArray(k); }); }
std::vector<float> GetFloats3(const std::string& k, float d, int n) {
  return Reading([&] { return X::GetFloatArray(k, d, n); });
}

bool SetTexts2(const std::string& k, std::optional<Texts> a) { return X::SetStringArray(k, X::kLineFeed, a); }
bool SetTexts3(const std::string& k, const std::string& sep, std::optional<Texts> a) {
  return X::SetStringArray(k, SeparatorOf(sep, 2), a);
}
// The forms without a default convert no elements and have no size to refuse, so they do without
// Reading.
Texts GetTexts1(const std::string& k) { return X::GetStringArray(k, X::kLineFeed); }
Texts GetTexts2(const std::string& k, const std::string& sep) { return X::GetStringArray(k, SeparatorOf(sep, 2)); }
// The second text is the default value here, while in the two-argument form it is the separator.
// Passing both takes the four-argument form.
Texts GetTexts3(const std::string& k, const std::string& d, int n) {
  return Reading([&] { return X::GetStringArray(k, X::kLineFeed, d, n); });
}
Texts GetTexts4(const std::string& k, const std::string& sep, const std::string& d, int n) {
  // Checked outside Reading, so a bad separator leaves as an argument error without meeting the
  // handlers there.
  const char c = SeparatorOf(sep, 2);
  return Reading([&] { return X::GetStringArray(k, c, d, n); });
}
engine::Vec3 GetVector(const std::string& k) { return Reading([&] { return X::GetVector3(k); }); }
}  // namespace

// The bool, int, float and vector setters are bound directly because Store already turns standard
// exceptions into false. Getters that can raise conversion or size errors must be bound through
// their Reading wrappers.
void Register_PlayerPrefsX(lua_State* L) {
  luab::Class<PlayerPrefsX>(L, "PlayerPrefsX")
      .Static<&X::SetBoolArray>("SetBoolArray")
      .Static<&X::SetIntArray>("SetIntArray")
      .Static<&X::SetFloatArray>("SetFloatArray")
      .Static<&GetBools1, &GetBools3>("GetBoolArray")
      .Static<&GetInts1, &GetInts3>("GetIntArray")
      .Static<&GetFloats1, &GetFloats3>("GetFloatArray")
      .Static<&SetTexts2, &SetTexts3>("SetStringArray")
      .Static<&GetTexts1, &GetTexts2, &GetTexts3, &GetTexts4>("GetStringArray")
      .Static<&X::SetVector3>("SetVector3")
      .Static<&GetVector>("GetVector3");
}

}  // namespace AppFramework
