#include "script_host/MD5Tools.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace AppFramework {

std::u16string MD5Tools::MD5Encrypt(std::u16string_view text) {
  std::u16string out(text);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ SecretKey[i % SecretKey.size()]);
  return out;
}

std::u16string MD5Tools::MD5Decrypt(std::u16string_view text) { return MD5Encrypt(text); }

namespace {

bool Cont(unsigned char c) { return (c & 0xC0) == 0x80; }

// The key from each starting unit, eight bytes long: the ASCII run path scrambles a word at a time.
constexpr auto kKeyRuns = [] {
  std::array<std::array<unsigned char, 8>, 6> runs{};
  for (size_t r = 0; r < 6; ++r)
    for (size_t j = 0; j < 8; ++j) runs[r][j] = static_cast<unsigned char>(MD5Tools::SecretKey[(r + j) % 6]);
  return runs;
}();
static_assert(MD5Tools::SecretKey.size() == 6);
// What each key unit changes in the last two bytes of a multi-byte sequence: bit 6 of the unit sits
// in the lowest payload bit of the byte before last, bits 0-5 in the last byte.
constexpr auto kKeyHigh = [] {
  std::array<unsigned char, 6> bits{};
  for (size_t r = 0; r < 6; ++r) bits[r] = static_cast<unsigned char>(MD5Tools::SecretKey[r] >> 6);
  return bits;
}();
constexpr auto kKeyLow = [] {
  std::array<unsigned char, 6> bits{};
  for (size_t r = 0; r < 6; ++r) bits[r] = static_cast<unsigned char>(MD5Tools::SecretKey[r] & 0x3F);
  return bits;
}();

size_t Encode(char32_t u, char* o) {
  if (u < 0x80) {
    o[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    o[0] = static_cast<char>(0xC0 | (u >> 6));
    o[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u < 0x10000) {
    o[0] = static_cast<char>(0xE0 | (u >> 12));
    o[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    o[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  o[0] = static_cast<char>(0xF0 | (u >> 18));
  o[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
  o[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  o[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

// Bytes before the first one with its top bit set; high holds those bits of the 8 bytes at p.
size_t LeadingAscii(const unsigned char* p, uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(high)) / 8;
  } else {
    size_t k = 0;
    while (p[k] < 0x80) ++k;
    return k;
  }
}

char32_t Pair(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// The UTF-16 operation done on the UTF-8 bytes: what Utf16ToUtf8(MD5Encrypt(Utf8ToUtf16(text)))
// gives, byte for byte, without building the units. A key unit below 0x80 changes only the low seven
// bits of a unit, so a unit's encoded length and surrogate half stay; the key advances one per unit
// (two for a four-byte sequence). Like the conversions, an invalid byte becomes a scrambled U+FFFD
// (three bytes), and a surrogate pair encoded as two three-byte units comes out as one four-byte
// sequence.
std::string ScrambleUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  std::string out(n, '\0');
  char* o = out.data();
  size_t i = 0, w = 0, r = 0;  // read and write positions, key unit
  auto key = [&r](size_t ahead = 0) -> char32_t { return MD5Tools::SecretKey[r + ahead < 6 ? r + ahead : r + ahead - 6]; };
  auto advance = [&r](size_t units) { r = r + units < 6 ? r + units : r + units - 6; };  // units <= 6
  while (i < n) {
    if (i + 8 <= n) {  // a word at a time while the text is ASCII (one unit per byte)
      uint64_t word, k;
      std::memcpy(&word, s + i, 8);
      std::memcpy(&k, kKeyRuns[r].data(), 8);
      const uint64_t scrambled = word ^ k;
      std::memcpy(o + w, &scrambled, 8);  // bytes past the ASCII run are written again below
      const uint64_t high = word & 0x8080808080808080ull;
      if (!high) {
        i += 8;
        w += 8;
        advance(2);  // 8 mod 6
        continue;
      }
      const size_t ascii = LeadingAscii(s + i, high);
      i += ascii;
      w += ascii;
      r = (r + ascii) % 6;
    }
    // Sequences one by one until the next ASCII run (or to the end, under eight bytes).
    do {
      const unsigned char c = s[i];
      if ((c & 0xF0) == 0xE0 && c != 0xE0 && c != 0xED && i + 2 < n && Cont(s[i + 1]) && Cont(s[i + 2])) {
        // The common three-byte sequence (most CJK text): no overlong or surrogate form possible.
        o[w] = static_cast<char>(c);
        o[w + 1] = static_cast<char>(s[i + 1] ^ kKeyHigh[r]);
        o[w + 2] = static_cast<char>(s[i + 2] ^ kKeyLow[r]);
        i += 3;
        w += 3;
        advance(1);
      } else if (c < 0x80) {
        o[w++] = static_cast<char>(c ^ key());
        i += 1;
        advance(1);
      } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && Cont(s[i + 1])) {
        o[w++] = static_cast<char>(c ^ kKeyHigh[r]);
        o[w++] = static_cast<char>(s[i + 1] ^ kKeyLow[r]);
        i += 2;
        advance(1);
      } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && Cont(s[i + 1]) && Cont(s[i + 2]) &&
                 (c != 0xE0 || s[i + 1] >= 0xA0)) {
        const bool high = c == 0xED && s[i + 1] >= 0xA0 && s[i + 1] < 0xB0;  // U+D800..U+DBFF
        if (high && i + 5 < n && s[i + 3] == 0xED && s[i + 4] >= 0xB0 && Cont(s[i + 4]) && Cont(s[i + 5])) {
          // Two separately encoded halves of a pair: joined when written back.
          auto unit = [&](size_t at) -> char32_t { return 0xD000 | (s[at + 1] & 0x3F) << 6 | (s[at + 2] & 0x3F); };
          const char32_t cp = Pair(unit(i) ^ key(), unit(i + 3) ^ key(1));
          w += Encode(cp, o + w);
          i += 6;
          advance(2);
        } else {
          o[w++] = static_cast<char>(c);
          o[w++] = static_cast<char>(s[i + 1] ^ kKeyHigh[r]);
          o[w++] = static_cast<char>(s[i + 2] ^ kKeyLow[r]);
          i += 3;
          advance(1);
        }
      } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && Cont(s[i + 1]) && Cont(s[i + 2]) && Cont(s[i + 3]) &&
                 (c != 0xF0 || s[i + 1] >= 0x90) && (c != 0xF4 || s[i + 1] < 0x90)) {
        const char32_t cp = ((c & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F)) - 0x10000;
        w += Encode(Pair((0xD800 + (cp >> 10)) ^ key(), (0xDC00 + (cp & 0x3FF)) ^ key(1)), o + w);
        i += 4;
        advance(2);
      } else {
        // One byte in, three out: make room for the rest of the input as it stands.
        if (out.size() < w + 3 + (n - i - 1)) {
          out.resize(std::max(out.size() * 2, w + 3 + (n - i - 1)));
          o = out.data();
        }
        w += Encode(0xFFFD ^ key(), o + w);
        i += 1;
        advance(1);
      }
    } while (i < n && (s[i] >= 0x80 || i + 8 > n));
  }
  out.resize(w);
  return out;
}

}  // namespace

std::string MD5Tools::MD5Encrypt(std::string_view utf8) { return ScrambleUtf8(utf8); }

std::string MD5Tools::MD5Decrypt(std::string_view utf8) { return ScrambleUtf8(utf8); }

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
