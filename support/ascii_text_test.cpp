#include "support/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrell {
namespace {

// Only A to Z and a to z change; the bytes of UTF-8 and code-page characters stay, whatever the
// locale.
TEST(AsciiTextTest, CaseChangesTouchOnlyTheAsciiLetters) {
  const std::string mixed = "Ab@[`{z9 \xC3\xA9\xC3\x89\xFF";
  EXPECT_EQ(UpperAscii(mixed), "AB@[`{Z9 \xC3\xA9\xC3\x89\xFF");
  EXPECT_EQ(LowerAscii(mixed), "ab@[`{z9 \xC3\xA9\xC3\x89\xFF");
  EXPECT_EQ(UpperAscii(""), "");
  EXPECT_TRUE(IsAsciiLetter('a') && IsAsciiLetter('Z'));
  EXPECT_FALSE(IsAsciiLetter('@') || IsAsciiLetter('[') || IsAsciiLetter('\xC3'));
  EXPECT_TRUE(IsLowerCaseOnly("report.txt") && IsLowerCaseOnly("r\xC3\x89"));
  EXPECT_FALSE(IsLowerCaseOnly("Report.txt") || IsLowerCaseOnly("123.~1") || IsLowerCaseOnly(""));
}

TEST(AsciiTextTest, ComparisonsIgnoreOnlyTheCaseOfAsciiLetters) {
  struct Row {
    const char* a;
    const char* b;
    bool equal;
  };
  const Row rows[] = {
      {"TANDRELL.INI", "tandrell.ini", true},
      {"Batch1", "BATCH1", true},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
      {"[", "{", false},
      {"\xC3\xA9", "\xC3\x89", false},  // é and É: not ASCII
      {"ab", "abc", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    EXPECT_EQ(EqualsIgnoreCase(r.a, r.b), r.equal);
  }
  EXPECT_TRUE(ContainsIgnoreCase("c:\\Work\\Report.TXT", "report.txt"));
  EXPECT_TRUE(ContainsIgnoreCase("anything", ""));
  EXPECT_FALSE(ContainsIgnoreCase("abc", "abcd"));
  // The order of a sorted list: letters fold, other bytes compare unsigned (UTF-8 after ASCII).
  EXPECT_TRUE(LessIgnoreCase("apple", "Banana"));
  EXPECT_FALSE(LessIgnoreCase("APPLE", "apple"));
  EXPECT_TRUE(LessIgnoreCase("ab", "abc"));
  EXPECT_TRUE(LessIgnoreCase("z", "\xC3\xA9"));
}

}  // namespace
}  // namespace tandrell
