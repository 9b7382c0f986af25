// The shared text helpers: blank, split and whole-text integers.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/engine/Text.h"

namespace {

using engine::IntError;

TEST(Text, TrimRemovesEveryBlankAtBothEndsOnly) {
  EXPECT_EQ(engine::Trim(" \t\r\n\v\fa b\f\v\n\r\t "), "a b");
  // With nothing but blanks there is no character to stop at from either side, so the result is
  // empty rather than one leftover blank.
  EXPECT_EQ(engine::Trim(" \t "), "");
  EXPECT_EQ(engine::Trim(""), "");
  // C2 A0 is the UTF-8 form of the no-break space. Both bytes must stay, since cutting only the
  // last would leave a broken sequence.
  EXPECT_EQ(engine::TrimView("x\xC2\xA0"), "x\xC2\xA0");  // only the ASCII blanks count
}

// A text with n separators gives n + 1 pieces, so the empty text gives one empty piece and "|a|"
// gives three.
TEST(Text, SplitKeepsEmptyPieces) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> pieces;
  };
  const Case cases[] = {
      {"", {""}}, {"a", {"a"}}, {"a|b", {"a", "b"}}, {"a||b", {"a", "", "b"}}, {"|a|", {"", "a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::Split(c.text, '|'), c.pieces) << c.text;
}

TEST(Text, ParseIntTakesTheWholeTextOrNothing) {
  struct Case {
    std::string_view text;
    std::optional<int32_t> value;
    IntError error;
  };
  // 2147483648 is well formed but one past INT32_MAX, so it reports Range, while text that is no
  // integer at all reports Format.
  const Case cases[] = {
      {"0", 0, IntError::None},
      {"-12", -12, IntError::None},
      {"+12", 12, IntError::None},
      {"2147483647", 2147483647, IntError::None},
      {"-2147483648", INT32_MIN, IntError::None},
      {"2147483648", std::nullopt, IntError::Range},
      {"", std::nullopt, IntError::Format},
      {"+", std::nullopt, IntError::Format},
      {"-", std::nullopt, IntError::Format},
      {"+-1", std::nullopt, IntError::Format},
      {"++1", std::nullopt, IntError::Format},
      {"1x", std::nullopt, IntError::Format},
      {" 1", std::nullopt, IntError::Format},
      {"1 ", std::nullopt, IntError::Format},
      {"1.5", std::nullopt, IntError::Format},
  };
  for (const auto& c : cases) {
    IntError error = IntError::None;
    EXPECT_EQ(engine::ParseInt<int32_t>(c.text, &error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
