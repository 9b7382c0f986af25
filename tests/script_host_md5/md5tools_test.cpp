// The script text scrambler: both directions, over UTF-16 units and over UTF-8 file bytes.
#include <gtest/gtest.h>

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
  std::u16string all;
  for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x10000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all += static_cast<char16_t>(cp);
    } else {
      all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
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
