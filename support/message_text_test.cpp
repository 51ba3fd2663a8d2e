/*
 * Checks MessageText from the outside: cutting at the capacity, cutting of counted strings at 255
 * characters and at a zero byte, number formats, appends of a text to itself, and the routing of
 * each append through the virtual AppendText and AppendString. Each test builds its own object, so
 * no state is shared between tests.
 */
#include "support/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrell {
namespace {

TEST(MessageTextTest, SizeQuestionFitsCapacity200) {
  MessageText m(200);
  m.AppendText("The New Version Of The File ");
  m.AppendText("ABCDEFGH.TXT");
  m.AppendText(" Is More Than A Factor Of 10 Smaller Than The Old Version Of The File.  ");
  m.AppendText("Do You Wish To ByPass This File Pair?");
  // The four pieces come to 28 + 12 + 72 + 37 = 149 characters, well under 200, so nothing is cut.
  EXPECT_EQ(m.GetLength(), 149);
  EXPECT_EQ(std::string(m.GetText()),
            "The New Version Of The File ABCDEFGH.TXT Is More Than A Factor Of 10 Smaller Than "
            "The Old Version Of The File.  Do You Wish To ByPass This File Pair?");
}

TEST(MessageTextTest, AppendsCutSilentlyAtCapacity) {
  MessageText m(10);
  EXPECT_STREQ(m.GetText(), "");
  m.AppendText("abcdefgh");
  // After 8 characters only 2 places are left, so only "AB" of "ABCDEFGH" is kept.
  m.AppendText("ABCDEFGH");
  EXPECT_STREQ(m.GetText(), "abcdefghAB");
  // The text is full (length 10 >= capacity 10), so AppendText returns before copying, and so do
  // the appends built on it.
  m.AppendText("xyz");
  m.AppendString("s");
  m.AppendHexByte(0xFF);
  EXPECT_STREQ(m.GetText(), "abcdefghAB");
  EXPECT_EQ(m.GetLength(), 10);

  // Clear starts over in the same block, which is cut at the same place again.
  const char* block = m.GetText();
  m.Clear();
  EXPECT_EQ(m.GetLength(), 0);
  m.AppendText("0123456789ABC");
  // Clear only writes a zero at the start, so the block keeps its address.
  EXPECT_EQ(m.GetText(), block);
  EXPECT_STREQ(m.GetText(), "0123456789");

  // Capacity 0 still allocates one byte for the terminator, and every append stops at the length
  // check.
  MessageText empty(0);
  empty.AppendText("x");
  EXPECT_STREQ(empty.GetText(), "");
  empty.AppendText(nullptr);
  EXPECT_EQ(empty.GetLength(), 0);
}

TEST(MessageTextTest, NewLineOnOneFreePlaceKeepsOnlyCarriageReturn) {
  MessageText m(3);
  m.AppendText("ab");
  // "\r\n" goes through AppendString to AppendText, which cuts it from 2 characters to the 1 free
  // place.
  m.AppendNewLine();
  EXPECT_STREQ(m.GetText(), "ab\r");
  MessageText roomy(10);
  roomy.AppendNewLine();
  EXPECT_STREQ(roomy.GetText(), "\r\n");
}

TEST(MessageTextTest, CountedStringsAreCutAt255AndAtAZeroByte) {
  MessageText m(1000);
  m.AppendString(std::string(300, 'x'));
  EXPECT_EQ(m.GetLength(), 255);
  m.Clear();
  // All 5 bytes are copied into the block, but AppendText measures with strlen and stops at the
  // zero byte.
  m.AppendString(std::string_view("ab\0cd", 5));
  EXPECT_STREQ(m.GetText(), "ab");
}

TEST(MessageTextTest, NumberFormats) {
  struct Case {
    std::string expected;
    void (*append)(MessageText&);
  };
  // Width -7 gives the mantissa places: for 1234.56 and width 10 that is 3 places, "1.235E+03" (9
  // characters) plus one space. With width 0 the count is clamped up to 1.
  const std::vector<Case> cases = {
      {"  -5", [](MessageText& m) { m.AppendInt(-5, 4); }},
      {"999", [](MessageText& m) { m.AppendInt(999, 2); }},
      {"0", [](MessageText& m) { m.AppendInt(0, 0); }},
      {"-32768", [](MessageText& m) { m.AppendInt(-32768, 0); }},
      {"     70000", [](MessageText& m) { m.AppendLong(70000, 10); }},
      {"-2147483648", [](MessageText& m) { m.AppendLong(-2147483647 - 1, 3); }},
      {"  3.14", [](MessageText& m) { m.AppendReal(3.14159, 6, 2); }},
      {"-2", [](MessageText& m) { m.AppendReal(-2.0, 0, 0); }},
      {" 1.235E+03", [](MessageText& m) { m.AppendReal(1234.56, 10, -1); }},
      {"-1.5E+00", [](MessageText& m) { m.AppendReal(-1.5, 0, -1); }},
      {"0A", [](MessageText& m) { m.AppendHexByte(10); }},
      {"1A2B", [](MessageText& m) { m.AppendHexWord(0x1A2B); }},
      {"00FF", [](MessageText& m) { m.AppendHexWord(0x00FF); }},
  };
  for (const auto& c : cases) {
    MessageText m(200);
    c.append(m);
    EXPECT_EQ(std::string(m.GetText()), c.expected);
  }
}

TEST(MessageTextTest, AppendsOfAnotherTextIncludingItself) {
  MessageText a(8);
  MessageText b(20);
  b.AppendText("hello");
  a.AppendMessageText(b);
  // For the self-append, length 5 and the 3 free places give n = 3, so memmove copies "hel" from
  // the block's own start.
  a.AppendMessageText(a);
  EXPECT_STREQ(a.GetText(), "hellohel");
}

// A derived class that replaces AppendText sees every append, since they are all built on it;
// one that replaces AppendString sees the numbers and the line end.
TEST(MessageTextTest, AppendsAreBuiltOnTheVirtualSlots) {
  struct Recording : MessageText {
    using MessageText::MessageText;
    std::vector<std::string> texts, strings;
    void AppendText(const char* text) override {
      texts.emplace_back(text);
      MessageText::AppendText(text);
    }
    void AppendString(std::string_view s) override {
      strings.emplace_back(s);
      MessageText::AppendString(s);
    }
  };
  Recording r(100);
  MessageText other(10);
  other.AppendText("zz");
  r.AppendInt(7, 3);
  r.AppendLong(-1, 0);
  r.AppendReal(0.5, 0, 1);
  r.AppendNewLine();
  r.AppendHexWord(0xBEEF);
  r.AppendMessageText(other);
  EXPECT_EQ(r.strings, (std::vector<std::string>{"  7", "-1", "0.5", "\r\n"}));
  // AppendHexWord and AppendMessageText reach AppendText directly, so "BE", "EF" and "zz" appear
  // here but not in `strings`.
  EXPECT_EQ(r.texts, (std::vector<std::string>{"  7", "-1", "0.5", "\r\n", "BE", "EF", "zz"}));
  EXPECT_STREQ(r.GetText(), "  7-10.5\r\nBEEFzz");
}

}  // namespace
}  // namespace tandrell
