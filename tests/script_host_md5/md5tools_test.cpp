// The script text scrambler: both directions, over UTF-16 units and over UTF-8 file bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "script_host/MD5Tools.h"

using AppFramework::MD5Tools;
using AppFramework::Utf16ToUtf8;
using AppFramework::Utf8ToUtf16;

namespace {

const std::string kTexts[] = {
    "",
    "a",
    "local t = {}\r\nfor i = 1, 10 do t[i] = i end\nreturn t\n",
    "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c",        // 你好，世界
    "-- \xe7\x99\xbb\xe5\xbd\x95 \xf0\x9f\x98\x80 caf\xc3\xa9 \x7f end",  // 登录, an emoji, é, DEL
    std::string("nul\0inside", 10),
};

// UTF-16 units of every code point from first on, surrogates left out; above U+FFFF every step-th.
std::u16string CodePoints(char32_t first, char32_t step) {
  std::u16string units;
  for (char32_t cp = first; cp <= 0x10FFFF; cp += (cp < 0x10000 ? 1 : step)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      units += static_cast<char16_t>(cp);
    } else {
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return units;
}

TEST(MD5ToolsTest, ScramblingTwiceGivesTheTextBack) {
  for (const std::string& text : kTexts) {
    std::string scrambled = MD5Tools::MD5Encrypt(text);
    if (!text.empty()) {
      EXPECT_NE(scrambled, text);
    }
    EXPECT_EQ(scrambled.size(), text.size()) << "each character keeps its UTF-8 length";
    EXPECT_EQ(MD5Tools::MD5Decrypt(scrambled), text);
    EXPECT_EQ(MD5Tools::MD5Encrypt(scrambled), text);

    std::u16string units = Utf8ToUtf16(text);
    std::u16string once = MD5Tools::MD5Encrypt(units);
    EXPECT_EQ(once.size(), units.size());
    EXPECT_EQ(MD5Tools::MD5Decrypt(once), units);
  }
}

TEST(MD5ToolsTest, UnitIIsCombinedWithKeyUnitIModSix) {
  std::u16string text(13, u'A');
  auto out = MD5Tools::MD5Encrypt(text);
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(out[i], u'A' ^ MD5Tools::SecretKey[i % 6]) << i;
  EXPECT_EQ(out[0], out[6]);
  EXPECT_EQ(out[6], out[12]);
  EXPECT_EQ(MD5Tools::MD5Encrypt(std::u16string()), u"");
}

TEST(MD5ToolsTest, EveryCodePointSurvivesAsUtf8File) {
  // The scrambled form of valid text is valid text, so storing it as UTF-8 loses nothing.
  const std::u16string all = CodePoints(1, 97);
  std::string file = Utf16ToUtf8(all);
  std::string scrambled = MD5Tools::MD5Encrypt(file);
  bool valid = false;
  auto read = Utf8ToUtf16(scrambled, &valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(read, MD5Tools::MD5Encrypt(all));
  EXPECT_EQ(MD5Tools::MD5Decrypt(scrambled), file);
}

TEST(MD5ToolsTest, UnpairedSurrogatesAreCarriedAsUnits) {
  const std::u16string units = {u'a', 0xD800, u'b', 0xDFFF, 0xDBFF, 0xDC00, 0xDC00};
  bool valid = true;
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(units), &valid), units);
  EXPECT_FALSE(valid);  // lone surrogates are not UTF-8 text
}

TEST(MD5ToolsTest, InvalidUtf8ReadsAsReplacementCharacters) {
  bool valid = true;
  EXPECT_EQ(Utf8ToUtf16("caf\xe9!", &valid), u"caf\uFFFD!");
  EXPECT_FALSE(valid);
  EXPECT_EQ(Utf8ToUtf16("\xc0\xaf\xf8", &valid), u"\uFFFD\uFFFD\uFFFD");  // overlong, out of range
  EXPECT_EQ(Utf8ToUtf16("\xe4\xbd", &valid), u"\uFFFD\uFFFD");           // cut short
  EXPECT_TRUE((Utf8ToUtf16("ok", &valid), valid));
}

// The file path works on the UTF-8 bytes; it must give what scrambling the UTF-16 units of the
// decoded text and encoding them again gives, for every input.
std::string ThroughUnits(std::string_view bytes) { return Utf16ToUtf8(MD5Tools::MD5Encrypt(Utf8ToUtf16(bytes))); }

// "" when the byte path agrees with the unit path on text, else where they part (large texts stay readable).
std::string Disagreement(const std::string& text) {
  const std::string bytes = MD5Tools::MD5Encrypt(text), units = ThroughUnits(text);
  if (bytes == units) return "";
  size_t at = 0;
  while (at < bytes.size() && at < units.size() && bytes[at] == units[at]) ++at;
  auto hex = [](const std::string& s, size_t from) {
    std::string out;
    static const char* const kDigits = "0123456789abcdef";
    for (size_t i = from; i < s.size() && i < from + 12; ++i) {
      out += kDigits[static_cast<unsigned char>(s[i]) >> 4];
      out += kDigits[static_cast<unsigned char>(s[i]) & 15];
      out += ' ';
    }
    return out;
  };
  const size_t from = at < 6 ? 0 : at - 6;
  return "output byte " + std::to_string(at) + ": bytes path " + hex(bytes, from) + "| units path " + hex(units, from) +
         "| input " + hex(text, from);
}

// A deterministic mix of every kind of sequence, valid or not.
std::string Mixed(uint32_t seed, size_t pieces) {
  static const char* const kPieces[] = {
      "a", "local x = 1\n", "\t", "" /* NUL */, "\x7f",
      "\xc2\x80", "\xdf\xbf", "\xc3\xa9", "\xd0\x96",                        // 2 bytes: U+0080, U+07FF, é, Ж
      "\xe0\xa0\x80", "\xe4\xbd\xa0", "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xbf\xbf",  // 3 bytes
      "\xf0\x90\x80\x80", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf",                // 4 bytes
      "\xed\xa0\x80", "\xed\xaf\xbf", "\xed\xb0\x80", "\xed\xbf\xbf",            // lone surrogate halves
      "\xed\xa0\xbd\xed\xb8\x80",                                                 // both halves, apart
      "\x80", "\xbf", "\xc0\xaf", "\xc1", "\xe0\x80\x80", "\xf0\x80\x80\x80", "\xf4\x90\x80\x80",
      "\xf5", "\xff", "\xe4\xbd", "\xf0\x9f\x98", "\xc3",                           // invalid, cut short
  };
  std::string out;
  uint32_t x = seed;
  for (size_t i = 0; i < pieces; ++i) {
    x = x * 1664525u + 1013904223u;
    const char* p = kPieces[(x >> 8) % std::size(kPieces)];
    if (p[0] == '\0') out += '\0';
    else out += p;
  }
  return out;
}

TEST(MD5ToolsTest, BytePathMatchesTheUnitPath) {
  const std::string allCodePoints = Utf16ToUtf8(CodePoints(0, 61));
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"ASCII", "local t = {}\r\nfor i = 1, 10 do t[i] = i end\nreturn t\n -- 0123456789abcdef"},
      {"mixed scripts", "caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8 \xe4\xbd\xa0\xe5\xa5\xbd \xd9\x85\xd8\xb1 \xe0\xa4\xa8"},
      {"emoji", "\xf0\x9f\x98\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd x \xf0\x9f\x87\xa8\xf0\x9f\x87\xb3"},
      {"every code point", allCodePoints},
      {"invalid bytes", "ok\xff\xfe\x80 \xc0\xaf \xe0\x80\x80 \xf8\x88\x80\x80\x80 \xed\xa0\x80 end\xe4"},
      {"surrogate halves", "\xed\x9f\xbf\xed\xb0\x80|\xed\xa0\xbd\xed\xb8\x80|\xed\xa0\x80\xed\xa0\x80\xed\xb0\x80|\xed\xb0\x80\xed\xa0\x80"},
      {"large mixed text", Mixed(7, 200000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Disagreement(c.text), "");
    EXPECT_EQ(MD5Tools::MD5Decrypt(c.text), MD5Tools::MD5Encrypt(c.text));
  }
  // Short texts from every starting key unit and word alignment.
  for (uint32_t seed = 1; seed <= 20000; ++seed) {
    const std::string text = std::string(seed % 11, 'q') + Mixed(seed, seed % 9);
    ASSERT_EQ(Disagreement(text), "") << seed;
  }
}

TEST(MD5ToolsTest, KeyAdvancesOncePerUtf16Unit) {
  const auto& key = MD5Tools::SecretKey;
  struct Case {
    const char* name;
    std::string text;
    size_t aAt;      // where the trailing 'A' lands in the output
    size_t keyUnit;  // the key unit it is combined with
  };
  const Case cases[] = {
      {"ASCII", "xyzA", 3, 3},
      {"two bytes", "\xc3\xa9" "A", 2, 1},
      {"three bytes", "\xe4\xbd\xa0" "A", 3, 1},
      {"four bytes are two units", "\xf0\x9f\x98\x80" "A", 4, 2},
      {"an invalid byte is one unit, three bytes out", "\xff" "A", 3, 1},
      {"halves apart are two units, four bytes out", "\xed\xa0\xbd\xed\xb8\x80" "A", 4, 2},
      {"seven units", "abcdef" "\xc3\xa9" "A", 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = MD5Tools::MD5Encrypt(c.text);
    ASSERT_EQ(out.size(), c.aAt + 1);
    EXPECT_EQ(static_cast<unsigned char>(out[c.aAt]), 'A' ^ key[c.keyUnit]);
  }
}

TEST(MD5ToolsTest, KeyAndIvTextsHaveEightCharacters) {
  EXPECT_EQ(MD5Tools::MD5Key.size(), 8u);
  EXPECT_EQ(MD5Tools::MD5IV.size(), 8u);
}

TEST(MD5ToolsTest, KeyHasSixUnitsThatEachChangeTheText) {
  ASSERT_EQ(MD5Tools::SecretKey.size(), 6u);
  for (char16_t k : MD5Tools::SecretKey) {
    EXPECT_NE(k, 0);
    EXPECT_LT(k, 0x80);
  }
}

}  // namespace
