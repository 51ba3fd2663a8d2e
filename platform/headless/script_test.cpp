/*
 * Tests the headless script reader and the transcript quoting. ParseScript is checked on every
 * action kind, on lines that are no action and on the line numbers its errors give. ReadScriptFile
 * is checked on a regular file, a link, a directory, a device, a pipe and a missing path, and
 * ReadScriptFrom on endless input from a device and a socket. QuoteText and UnquoteText are
 * checked to round-trip each other.
 */
#include "platform/headless/script.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

#include "platform/headless/script_errors.h"
#include "platform/headless/transcript.h"

namespace tandrell {
namespace {

TEST(ScriptTest, ParsesEveryAction) {
  const auto actions = ParseScript(
      "# a comment\n"
      "\n"
      "answer yes\n"
      "  click 111\r\n"
      "click DIALOG_TRANSFERSTATUS 151\n"
      "key enter\n"
      "key escape\n"
      "type 108 C:\\MY WORK \n"
      "type 147\n"
      "type 147 \"  a \\\"b\\\" \"\n"
      "dblclick 105 [..]\n"
      "choose 112 2\n"
      "close\n"
      "answer cancel");
  // Fourteen lines less the comment and the blank line leave 12 actions.
  ASSERT_EQ(actions.size(), 12u);
  EXPECT_EQ(actions[0].kind, ActionKind::Answer);
  EXPECT_EQ(actions[0].answer, MbResult::Yes);
  EXPECT_EQ(actions[0].line, 3);
  EXPECT_EQ(actions[1].kind, ActionKind::Click);
  EXPECT_EQ(actions[1].id, 111);
  EXPECT_FALSE(actions[1].Targeted());
  // The source drops the leading blanks and the trailing carriage return.
  EXPECT_EQ(actions[1].source, "click 111");
  EXPECT_TRUE(actions[2].Targeted());
  EXPECT_EQ(actions[2].target, "DIALOG_TRANSFERSTATUS");
  EXPECT_EQ(actions[2].id, 151);
  EXPECT_TRUE(actions[3].enterKey);
  EXPECT_FALSE(actions[4].enterKey);
  // The text runs to the end of the line, blanks included.
  EXPECT_EQ(actions[5].kind, ActionKind::Type);
  EXPECT_EQ(actions[5].id, 108);
  EXPECT_EQ(actions[5].text, "C:\\MY WORK ");
  // "type 147" with nothing after the id gives an empty text.
  EXPECT_EQ(actions[6].text, "");
  // Quoting keeps the leading and trailing blanks and turns each \" into a plain quote.
  EXPECT_EQ(actions[7].text, "  a \"b\" ");
  EXPECT_EQ(actions[8].kind, ActionKind::DoubleClick);
  EXPECT_EQ(actions[8].text, "[..]");
  EXPECT_EQ(actions[9].kind, ActionKind::Choose);
  EXPECT_EQ(actions[9].number, 2);
  EXPECT_EQ(actions[10].kind, ActionKind::Close);
  EXPECT_EQ(actions[11].answer, MbResult::Cancel);
  EXPECT_EQ(actions[11].line, 14);
}

TEST(ScriptTest, RejectsLinesThatAreNoAction) {
  const char* bad[] = {
      "press 1",         "answer maybe", "answer",          "answer yes no", "click",
      "click NAME",      "click 1 2",    "key space",       "type",          "type x text",
      "choose 112",      "choose 112 0", "choose 112 two",  "close now",
      "type 1 \"open",   "type 1 \"a\" b",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // A valid line comes first, so the throw must come from the bad second line.
    EXPECT_THROW(ParseScript(std::string("click 1\n") + line), ScriptSyntaxError);
  }
  try {
    ParseScript("click 1\n\nkey tab", 10);
    FAIL();
  } catch (const ScriptSyntaxError& e) {
    EXPECT_NE(std::string(e.what()).find("line 12 (key tab)"), std::string::npos) << e.what();
  }
}

// Only a regular file is a script, and no script is read without bound: each refusal names
// what was wrong, and none waits for input that never ends.
TEST(ScriptTest, ReadsFilesAndRefusesWhatIsNoScript) {
  testing::TempDir tmp;
  const std::string longLine(kMaxScriptLine + 1, 'x');
  // The comment line plus its carriage return is exactly 4096 bytes, which is accepted; being a
  // comment, it adds no action.
  tmp.Write("run.txt", "click 1\r\n" + std::string(kMaxScriptLine - 1, '#') + "\r\n");
  tmp.Write("long.txt", "click 1\n\n" + longLine + "\nclick 1\n");
  tmp.MakeDir("folder");
  std::filesystem::create_symlink(tmp / "run.txt", tmp / "link.txt");
  // A FIFO without a writer would block a reader, so it must be refused by its type alone.
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0);

  struct Row {
    std::string path;
    std::string error;  // empty: read
  };
  const Row rows[] = {
      {tmp / "run.txt", ""},
      {tmp / "link.txt", ""},
      {tmp / "long.txt", tmp / "long.txt" + ": line 3 of the script is longer than 4096 bytes"},
      {tmp / "folder", "the script " + (tmp / "folder") + " is a directory, not a file"},
      {"/dev/zero", "the script /dev/zero is a device, not a file"},
      {tmp / "fifo", "the script " + (tmp / "fifo") + " is a pipe, not a file"},
      {tmp / "missing", "cannot read the script " + (tmp / "missing") +
                            ": No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::string script, error;
    // A read succeeds exactly when the row expects no error.
    EXPECT_EQ(ReadScriptFile(row.path, script, error), row.error.empty());
    EXPECT_EQ(error, row.error);
    if (row.error.empty()) {
      // Each readable script yields just its single click.
      EXPECT_EQ(ParseScript(script).size(), 1u);
    }
  }
}

// Standard input may be a device or a pipe; an endless one is cut off by the line bound or,
// for short lines, by the size bound.
TEST(ScriptTest, StandardInputIsReadWithinBounds) {
  std::string script, error;
  int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  // /dev/zero never gives a newline, so its first line outgrows the 4096-byte bound.
  EXPECT_FALSE(ReadScriptFrom(zero, script, error));
  close(zero);
  EXPECT_EQ(error, "line 1 of the script is longer than 4096 bytes");

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  std::thread writer([fd = ends[1]] {
    // Chunks of newlines keep every line empty, so only the 16 MiB size bound can stop the reader.
    const std::string lines(65536, '\n');
    // Until the reader hangs up.
    while (send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) > 0) {
    }
    close(fd);
  });
  EXPECT_FALSE(ReadScriptFrom(ends[0], script, error));
  // The shutdown makes the writer's send fail, ending its loop so that the join returns.
  shutdown(ends[0], SHUT_RDWR);
  writer.join();
  close(ends[0]);
  EXPECT_EQ(error, "the script is larger than 16 MiB");
}

TEST(TranscriptTest, QuotesAndUnquotes) {
  struct Row {
    const char* text;
    const char* quoted;
  };
  const Row rows[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\WORK\\A.TXT", "\"C:\\\\WORK\\\\A.TXT\""},
      {"two\r\nlines\t!", "\"two\\r\\nlines\\t!\""},
      {"bell\x07", "\"bell\\x07\""},
      {"", "\"\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(QuoteText(r.text), r.quoted);
    std::string back;
    size_t used = 0;
    // The appended " rest" shows that unquoting stops at the closing quote and that `used` counts
    // only the quoted part.
    ASSERT_TRUE(UnquoteText(std::string(r.quoted) + " rest", back, used));
    EXPECT_EQ(back, r.text);
    EXPECT_EQ(used, std::string(r.quoted).size());
  }
  std::string s;
  size_t used = 0;
  // An unclosed quote, an unknown escape and text without an opening quote all fail.
  EXPECT_FALSE(UnquoteText("\"open", s, used));
  EXPECT_FALSE(UnquoteText("\"bad \\q\"", s, used));
  EXPECT_FALSE(UnquoteText("noquote", s, used));
}

}  // namespace
}  // namespace tandrell
