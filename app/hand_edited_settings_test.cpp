// A settings file edited by hand, taken through a start and a close of the whole program: what
// Windows reads in it is read the same here, and nothing the user wrote is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_test_support.h"

namespace tandrell {
namespace {

using testing::HarnessResult;

// `text` with its "\n" line ends turned into `eol`.
std::string WithLineEnds(const std::string& text, const std::string& eol) {
  std::string out;
  // Each character is copied as it is, except that every '\n' becomes `eol`: "a\nb\n" with "\r\n"
  // gives "a\r\nb\r\n".
  for (char c : text) {
    if (c == '\n') {
      out += eol;
    } else {
      out += c;
    }
  }
  return out;
}

// `text` with the first `from` replaced by `to`; fails the test when `from` is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced. When `from` is missing, the failure is recorded but the
  // text comes back unchanged, so the case still runs.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Path1 is written in double quotes and Path2 in single quotes. Both fields show the bare path,
// where the transcript doubles each backslash. The close writes both paths back without quotes and
// keeps the hand-written comment line.
TEST_F(ProgramTest, QuotedPathIsShownWithoutItsQuotesAndWrittenBackWithoutThem) {
  tmp_.MakeDir("c/d1");
  tmp_.MakeDir("c/d2");
  const std::string before =
      Ini({{"Path1", "\"c:\\d1\""}, {"Path2", "'c:\\d2'"}}, "; written by hand\n");
  WriteIni(before);
  HarnessResult r = Run("click 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript << r.errors;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELSEP 108 \"c:\\\\d1\"")) << r.transcript;
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELSEP 109 \"c:\\\\d2\"")) << r.transcript;
  EXPECT_EQ(IniText(), Ini({{"Path1", "c:\\d1"}, {"Path2", "c:\\d2"}}, "; written by hand\n"));
}

// One hand-edited settings text, the script run against it, the exact message lines expected,
// transcript lines that must appear, and the exact settings text after the close.
struct ShapeCase {
  const char* what;
  std::string before;
  std::string script;
  std::vector<std::string> messages;
  std::vector<std::string> transcriptLines;  // lines the transcript must hold
  std::string after;
};

TEST_F(ProgramTest, HandEditedShapesLoseNothingThroughAStartAndAClose) {
  tmp_.MakeDir("c/one");
  tmp_.MakeDir("c/two");
  tmp_.MakeDir("c/b1");
  tmp_.MakeDir("c/b2");
  const std::string paths = Ini({{"Path1", "c:\\one"}, {"Path2", "c:\\two"}});
  const std::string batches = "[Batch1]\nDirPair1=c:\\one c:\\two\n";
  const std::string field1 = "text DIALOG_TANDRELSEP 108 \"c:\\\\one\"";

  // The section header loses its closing bracket and every line end becomes CR LF. The expected
  // text differs only in Path1, so the broken header still names the section that is read and
  // rewritten in place.
  const std::string noBracket = WithLineEnds(Replaced(paths + batches, "[TANDRELL]", "[TANDRELL"),
                                             "\r\n");
  const std::string crOnly = WithLineEnds(paths + batches, "\r");
  // Drops the final "\n"; the close adds back only that line end and changes nothing else.
  const std::string unended = paths.substr(0, paths.size() - 1);
  // A value beyond 32 bits is read as missing, which brings the options error box, and the file is
  // left exactly as it was.
  const std::string tooBig = Replaced(paths, "TwynOnly=1", "TwynOnly=4294967298");
  // Quoted flag values, a quoted description, and a quoted pair in a "[Batch2" header without ']'.
  // Batch2 has no Description, so its section name is listed. Only LastBatch is rewritten, losing
  // its quotes.
  const std::string batchFile =
      Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "\"1\""}, {"LastBatch", "\"Batch2\""}},
          "[Batch1]\nDescription=\"My Laptop\"\nDirPair1=c:\\one c:\\two\n"
          "[Batch2\nDirPair1='c:\\b1 c:\\b2'\n");

  const std::vector<ShapeCase> cases = {
      {"a header without its ']' (CR LF)", noBracket, "type 108 c:\\two\nclick 1\n", {},
       {field1}, Replaced(noBracket, "Path1=c:\\one\r\n", "Path1=c:\\two\r\n")},
      {"line ends of CR alone", crOnly, "type 108 c:\\two\nclick 1\n", {}, {field1},
       Replaced(crOnly, "Path1=c:\\one\r", "Path1=c:\\two\r")},
      {"a last line without line end", unended, "click 1\n", {}, {field1}, unended + "\n"},
      {"an option beyond 32 bits reads as missing", tooBig, "answer ok\nclick 1\n",
       {ErrorBox("Error in TANDRELL.INI - ReSelect Options")}, {field1}, tooBig},
      {"quotes in the batch layout", batchFile, "click 1\n", {},
       {"list DIALOG_TANDRELBAT 112 \"My Laptop\"", "list DIALOG_TANDRELBAT 112 \"Batch2\"",
        "list DIALOG_TANDRELBAT 105 \"c:\\\\b1 c:\\\\b2\""},
       Replaced(batchFile, "LastBatch=\"Batch2\"", "LastBatch=Batch2")},
  };
  // Each case starts from its own settings text, and SCOPED_TRACE names the case in every failure.
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIni(c.before);
    HarnessResult r = Run(c.script);
    EXPECT_EQ(r.exitCode, 0) << r.transcript << r.errors;
    EXPECT_EQ(r.LinesStartingWith("message"), c.messages) << r.transcript;
    for (const std::string& line : c.transcriptLines) {
      EXPECT_TRUE(r.Has(line)) << line << "\n" << r.transcript;
    }
    EXPECT_EQ(IniText(), c.after);
  }
}

}  // namespace
}  // namespace tandrell
