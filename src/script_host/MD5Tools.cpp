#include "script_host/MD5Tools.h"

namespace AppFramework {

std::u16string MD5Tools::MD5Encrypt(std::u16string_view text) {
  std::u16string out(text);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ SecretKey[i % SecretKey.size()]);
  return out;
}

std::u16string MD5Tools::MD5Decrypt(std::u16string_view text) { return MD5Encrypt(text); }

std::string MD5Tools::MD5Encrypt(std::string_view utf8) { return Utf16ToUtf8(MD5Encrypt(Utf8ToUtf16(utf8))); }

std::string MD5Tools::MD5Decrypt(std::string_view utf8) { return Utf16ToUtf8(MD5Decrypt(Utf8ToUtf16(utf8))); }

namespace {
bool Cont(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8, bool* valid) {
  std::u16string out;
  out.reserve(utf8.size());
  bool ok = true;
  auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && Cont(s[i + 1])) {
      out += static_cast<char16_t>((c & 0x1F) << 6 | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && Cont(s[i + 1]) && Cont(s[i + 2]) && (c != 0xE0 || s[i + 1] >= 0xA0)) {
      auto u = static_cast<char16_t>((c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
      if (u >= 0xD800 && u <= 0xDFFF) ok = false;  // a lone surrogate: kept, but not valid UTF-8
      out += u;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && Cont(s[i + 1]) && Cont(s[i + 2]) && Cont(s[i + 3]) &&
               (c != 0xF0 || s[i + 1] >= 0x90) && (c != 0xF4 || s[i + 1] < 0x90)) {
      char32_t cp = (c & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      i += 4;
    } else {
      out += u'\uFFFD';
      ok = false;
      i += 1;
    }
  }
  if (valid) *valid = ok;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace AppFramework
