/*
 * Tests the profile service that MakePosixProfile builds, from the outside only. Each test makes a
 * fresh TempDir, writes the initialization file's bytes itself, builds a profile over that
 * directory and compares what the service reads, writes or reports against expected values. Most
 * tests are tables of rows run in a loop under SCOPED_TRACE, so a failure names its row. Some
 * tests reuse one profile while the file changes underneath it, which relies on the service
 * reading the file again. The rest cover file-level operations, the settings directory and the
 * default directory taken from the environment.
 */
#include "platform/posix/posix_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::HostNames;
using testing::TempDir;
using namespace std::string_literals;

// The name is upper case while the host files are made with exactly this spelling, except in the
// test of case-insensitive matching, which writes a lower-case host file.
constexpr const char* kIni = "TEST.INI";

// Compares file contents; on a mismatch shows where they part instead of a megabyte of text.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  // Equal contents pass at once; otherwise `at` ends at the first index where the two differ, or
  // at the length of the shorter one when one is a prefix of the other.
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // The excerpt starts 20 bytes before the difference, but never before 0: a difference at 5 shows
  // bytes 0 to 59, one at 1048600 shows bytes 1048580 to 1048639, from both strings.
  size_t from = at < 20 ? 0 : at - 20;
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at "
         << at << ": actual \"" << actual.substr(from, 60) << "\" expected \""
         << expected.substr(from, 60) << "\"";
}

// A line far longer than any buffer a reader might keep on the stack.
const std::string kMegaLine = "Junk=" + std::string(1 << 20, 'x');

// One read row: its description, the whole file, the section and key asked for, and the text
// expected.
struct ReadCase {
  const char* what;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> expected;  // nullopt: the key counts as missing
};

// The `s` literals keep their embedded NUL bytes; a plain C string would end at the first NUL and
// the row would test nothing.
TEST(PosixProfileRead, FindsValuesTheWayInitializationFilesAreRead) {
  const std::vector<ReadCase> cases = {
      {"plain", "[S]\nA=hello\n", "S", "A", "hello"},
      {"names without regard to case", "[tandrell]\ntwynonly=1\n", "TANDRELL", "TwynOnly", "1"},
      {"blanks around names and value", "  [ S ]  \n\t A  =  two words \t\n", "S", "A", "two words"},
      {"first key wins", "[S]\nA=1\na=2\n", "S", "A", "1"},
      {"first section wins", "[S]\nA=1\n[s]\nA=2\nB=3\n", "S", "B", std::nullopt},
      {"comment is no key", "[S]\n;A=1\n  ; A=2\n", "S", "A", std::nullopt},
      {"comment skipped", "[S]\n;A=1\nA=2\n", "S", "A", "2"},
      {"key of another section", "[T]\nA=1\n[S]\nB=2\n", "S", "A", std::nullopt},
      {"key before any section", "A=1\n[S]\n", "S", "A", std::nullopt},
      {"missing section", "[T]\nA=1\n", "S", "A", std::nullopt},
      {"CRLF line ends", "[S]\r\nA=x\r\nB=y\r\n", "S", "A", "x"},
      {"no final line end", "[S]\nA=last", "S", "A", "last"},
      {"empty value is present", "[S]\nA=\n", "S", "A", ""},
      {"value keeps '=' and ';'", "[S]\nA=b=c ; d\n", "S", "A", "b=c ; d"},
      {"line without '=' is no key", "[S]\nA\nA=5\n", "S", "A", "5"},
      {"NUL ends a value", "[S]\nA=ab\0cd\n"s, "S", "A", "ab"},
      {"NUL and binary lines around", "\0\xff\x01\n[S]\n\xfe\0=\x02\nA=ok"s, "S", "A", "ok"},
      {"megabyte line before the key", "[S]\n" + kMegaLine + "\nA=1\n", "S", "A", "1"},
      {"empty file", "", "S", "A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row, so no row sees another row's file.
    TempDir dir;
    dir.Write(kIni, c.content);
    auto profile = MakePosixProfile(dir.path());
    // A size of 200 is larger than any expected value, so no value is cut, and "<default>" stands
    // out from every real value.
    EXPECT_EQ(profile->GetString(c.section, c.key, "<default>", 200, kIni),
              c.expected.value_or("<default>"));
    // A missing key must give the integer default as well, not 0, which the "empty value is
    // present" row would give.
    if (!c.expected) {
      EXPECT_EQ(profile->GetInt(c.section, c.key, -77, kIni), -77);
    }
  }
}

// Each row is the text after "N=" and the integer GetInt gives for it: only a leading optional
// sign and decimal digits count, blanks around them are skipped, and text with no digits gives 0.
TEST(PosixProfileRead, IntegerIsTheLeadingSignedDecimalNumber) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"0", 0},           {"1", 1},
      {"2", 2},           {"-12abc", -12},
      {"+7", 7},          {"abc", 0},
      {"", 0},            {"-", 0},
      {"0x10", 0},        {"  42  ", 42},
      {"007", 7},         {"1 2", 1},
      {"2147483647", INT_MAX},   {"-2147483648", INT_MIN},
  };
  TempDir dir;
  // One profile serves every row while the file is rewritten before each read, so every row also
  // checks that a changed file is read again.
  auto profile = MakePosixProfile(dir.path());
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value.substr(0, 40));
    dir.Write(kIni, "[S]\nN=" + value + "\n");
    EXPECT_EQ(profile->GetInt("S", "N", 2, kIni), expected);
  }
  // The default 2 is no result of any row, so a missing key or a missing file cannot pass by
  // giving 0.
  EXPECT_EQ(profile->GetInt("S", "Missing", 2, kIni), 2);
  EXPECT_EQ(profile->GetInt("S", "N", 2, "NONE.INI"), 2);
}

// The size counts one place more than the text may take: "abcdef" with size 4 gives "abc", and
// size 1 or 0 gives "". A default is cut the same way: "xyz123" with size 3 gives "xy".
TEST(PosixProfileRead, TextIsCutToOneLessThanTheSize) {
  TempDir dir;
  dir.Write(kIni, "[S]\nA=abcdef\n");
  auto profile = MakePosixProfile(dir.path());
  EXPECT_EQ(profile->GetString("S", "A", "", 4, kIni), "abc");
  EXPECT_EQ(profile->GetString("S", "A", "", 7, kIni), "abcdef");
  EXPECT_EQ(profile->GetString("S", "A", "", 1, kIni), "");
  EXPECT_EQ(profile->GetString("S", "A", "", 0, kIni), "");
  EXPECT_EQ(profile->GetString("S", "B", "xyz123", 3, kIni), "xy");
  EXPECT_EQ(profile->GetString("S", "B", "*", 41, "NONE.INI"), "*");
}

TEST(PosixProfileRead, KeyListIsInFileOrderWithEachNameOnce) {
  TempDir dir;
  // The file holds a commented key, a second spelling of Description and a line without '='; only
  // the first spelling of each name is listed, in the order it appears.
  dir.Write(kIni,
            "[Batch1]\nDescription=x\n;DirPair9=c\nDirPair1=a b\ndescription=y\nnot a key\n"
            "[Batch2]\n; only a comment\n[Batch3]\n");
  auto profile = MakePosixProfile(dir.path());
  // The section name is matched without regard to case.
  EXPECT_EQ(profile->GetKeys("BATCH1", kIni), (std::vector<std::string>{"Description", "DirPair1"}));
  // A section holding only a comment, an empty last section, a missing section and a missing file
  // all give an empty list.
  EXPECT_TRUE(profile->GetKeys("Batch2", kIni).empty());
  EXPECT_TRUE(profile->GetKeys("Batch3", kIni).empty());
  EXPECT_TRUE(profile->GetKeys("Batch4", kIni).empty());
  EXPECT_TRUE(profile->GetKeys("Batch1", "NONE.INI").empty());
}

// One write row: the file before the write, or nullopt for no file, the section, key and value
// written, and the exact bytes expected afterwards.
struct WriteCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(PosixProfileWrite, ChangesOnlyWhatItMustAndKeepsEveryOtherByte) {
  // A NUL, a 0xff byte, a line with its brackets reversed, a line starting with '=' and a megabyte
  // line, all of which must survive a write byte for byte.
  const std::string hostile = "\0\xff junk\n]broken[\n= no name\n"s + kMegaLine + "\n";
  const std::vector<WriteCase> cases = {
      {"creates the file", std::nullopt, "S", "A", "1", "[S]\nA=1\n"},
      {"empty file", "", "S", "A", "1", "[S]\nA=1\n"},
      {"replaces in place", "; top\n[S]\nA=1\nB=2\n", "S", "A", "9", "; top\n[S]\nA=9\nB=2\n"},
      {"keeps the key's spelling and blanks", "[s]\n  a = 1  \n", "S", "A", "22", "[s]\n  a = 22\n"},
      {"replaces the first of two", "[S]\nA=1\nA=2", "S", "A", "3", "[S]\nA=3\nA=2"},
      {"empty value", "[S]\nA=old\n", "S", "A", "", "[S]\nA=\n"},
      {"new key after the section's last key", "[S]\nA=1\n; end of S\n\n[T]\nB=2\n", "S", "C", "3",
       "[S]\nA=1\nC=3\n; end of S\n\n[T]\nB=2\n"},
      {"new key in a section without keys", "[S]\n; note\n[T]\n", "S", "A", "1",
       "[S]\nA=1\n; note\n[T]\n"},
      {"new key after a last line without line end", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
      {"new section at the end", "[S]\nA=1\n", "T", "B", "2", "[S]\nA=1\n[T]\nB=2\n"},
      {"new section after a last line without line end", "[S]\nA=1", "T", "B", "2",
       "[S]\nA=1\n[T]\nB=2\n"},
      {"new section after a blank last line", "[S]\nA=1\n\n", "T", "B", "2", "[S]\nA=1\n\n[T]\nB=2\n"},
      {"CRLF kept for a new key", "[S]\r\nA=1\r\n", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
      {"CRLF kept for a new section", "[S]\r\nA=1\r\n", "T", "C", "3",
       "[S]\r\nA=1\r\n[T]\r\nC=3\r\n"},
      {"CRLF kept in place", "[S]\r\nA=1\r\n", "S", "A", "0", "[S]\r\nA=0\r\n"},
      {"hostile lines in the section", "[S]\n" + hostile + "A=1\n", "S", "A", "2",
       "[S]\n" + hostile + "A=2\n"},
      {"hostile lines, new key after the megabyte key", "[S]\nA=1\n" + hostile + "; end\n", "S",
       "B", "2", "[S]\nA=1\n" + hostile + "B=2\n; end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.before) dir.Write(kIni, *c.before);
    auto profile = MakePosixProfile(dir.path());
    // ASSERT ends the whole test at the first failed write, not only the row; the later checks
    // would mean nothing without the write.
    ASSERT_TRUE(profile->WriteString(c.section, c.key, c.value, kIni));
    EXPECT_TRUE(SameBytes(dir.Read(kIni), c.after));
    EXPECT_EQ(profile->GetString(c.section, c.key, "<default>", 200, kIni), c.value);
    // Exactly one name in the directory: the temporary file was renamed over the target and not
    // left behind.
    EXPECT_EQ(HostNames(dir.path()), std::vector<std::string>{kIni}) << "a temporary file was left";
  }
}

// A file edited by hand, read the way Windows reads it and written back with nothing lost: quotes
// around values, a header without its ']', line ends of every kind, numbers beyond 32 bits.
struct HandEditCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  // nullopt means the key counts as missing and the read gives "<default>".
  std::optional<std::string> text;  // what the text read gives; nullopt: the key is missing
  // Rows that leave `number`, `write` and `after` empty check the text read only.
  std::optional<int> number = {};   // what the integer read gives, when checked
  std::optional<std::string> write = {};  // a value then written to the key
  std::string after = {};                 // the file after that write
};

TEST(PosixProfileHandEdited, ReadsAsWindowsReadsAndWritesBackWhatTheFileHolds) {
  // The integer rows are read modulo 2^32: 4294967298 is 2^32 + 2 and gives 2, 2147483648 is 2^31
  // and gives INT_MIN, 4294967295 gives -1, and -4294967294, being -(2^32 - 2), gives 2.
  const std::vector<HandEditCase> cases = {
      // Quotes: one matching pair around the whole value is taken off, nothing else.
      {"double quotes", "[S]\nPath1=\"c:\\d1\"\n", "S", "Path1", "c:\\d1", {}, "c:\\d1",
       "[S]\nPath1=c:\\d1\n"},
      {"single quotes", "[S]\nLastBatch='Batch2'\n", "S", "LastBatch", "Batch2", {}, "Batch2",
       "[S]\nLastBatch=Batch2\n"},
      {"blanks inside the quotes stay", "[S]\nA =  \" My Laptop \"  \n", "S", "A", " My Laptop "},
      {"a pair holding nothing", "[S]\nA=\"\"\n", "S", "A", ""},
      {"only the outer pair", "[S]\nA=\"\"x\"\"\n", "S", "A", "\"x\""},
      {"opening quote alone stays", "[S]\nA=\"c:\\d1\n", "S", "A", "\"c:\\d1", {}, "c:\\d1",
       "[S]\nA=c:\\d1\n"},
      {"closing quote alone stays", "[S]\nA=c:\\d1\"\n", "S", "A", "c:\\d1\""},
      {"a lone quote stays", "[S]\nA=\"\n", "S", "A", "\""},
      {"quotes that differ stay", "[S]\nA=\"x'\n", "S", "A", "\"x'"},
      {"quotes inside stay", "[S]\nA=c:\\b1 \"c:\\b2\"\n", "S", "A", "c:\\b1 \"c:\\b2\""},
      {"a NUL cuts before the closing quote", "[S]\nA=\"ab\0cd\"\n"s, "S", "A", "\"ab"},
      {"a number in quotes", "[S]\nUseBatchFile=\"1\"\n", "S", "UseBatchFile", "1", 1},
      {"a number in single quotes after blanks", "[S]\nA=' 42'\n", "S", "A", " 42", 42},
      {"a value in quotes is written in one more pair", "[S]\nA=1\n", "S", "A", "1", 1,
       "\"x\"", "[S]\nA=\"\"x\"\"\n"},
      {"so is one in single quotes", "", "S", "A", std::nullopt, {}, "'y'", "[S]\nA=\"'y'\"\n"},
      {"a value with one quote is written as it is", "[S]\nA=1\n", "S", "A", "1", 1, "\"x",
       "[S]\nA=\"x\n"},

      // A header whose ']' was forgotten opens its section all the same.
      {"header without ']'", "[TANDRELL\nTwynOnly=1\n", "TANDRELL", "TwynOnly", "1", 1},
      {"header without ']' and with blanks", "  [ Batch2  \r\nDirPair1=c:\\a c:\\b\r\n", "batch2",
       "DirPair1", "c:\\a c:\\b"},
      {"header without ']' ends the section above", "[Batch1]\nDirPair1=a\n[Batch2\nDirPair2=b\n",
       "Batch1", "DirPair2", std::nullopt},
      {"the key under it belongs to it", "[Batch1]\nDirPair1=a\n[Batch2\nDirPair1=b\n", "Batch2",
       "DirPair1", "b"},
      {"the header is written back as the user typed it", "[TANDRELL\r\nPath1=c:\\\r\n",
       "tandrell", "PATH1", "c:\\", {}, "c:\\x", "[TANDRELL\r\nPath1=c:\\x\r\n"},
      {"a new key goes under it", "[S\nA=1\n[T]\nB=2\n", "S", "C", std::nullopt, {}, "3",
       "[S\nA=1\nC=3\n[T]\nB=2\n"},

      // Line ends: CR LF, LF and CR alone each end a line; new lines take the file's own.
      {"CR alone", "[S]\rA=1\rB=2\r", "S", "B", "2", 2, "3", "[S]\rA=1\rB=3\r"},
      {"CR alone, new key", "; hand made\r[S]\rA=1\r", "S", "B", std::nullopt, {}, "2",
       "; hand made\r[S]\rA=1\rB=2\r"},
      {"CR alone, new section", "[S]\rA=1\r", "T", "B", std::nullopt, {}, "2",
       "[S]\rA=1\r[T]\rB=2\r"},
      {"CR alone, section after section", "[S]\rA=1\r[T]\rA=2\r", "T", "A", "2", 2},
      {"mixed line ends", "[S]\r\nA=1\rB=2\nC=3", "S", "C", "3", 3, "4",
       "[S]\r\nA=1\rB=2\nC=4\r\n"},
      {"CR LF, new key", "[S]\r\nA=1\r\n", "S", "B", std::nullopt, {}, "2",
       "[S]\r\nA=1\r\nB=2\r\n"},
      {"LF, new section", "[S]\nA=1\n", "T", "B", std::nullopt, {}, "2", "[S]\nA=1\n[T]\nB=2\n"},
      {"a blank line the user left before the new section stays", "[S]\r\nA=1\r\n\r\n", "T",
       "B", std::nullopt, {}, "2", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"},
      {"new file", "", "TANDRELL", "TwynOnly", std::nullopt, {}, "1", "[TANDRELL]\nTwynOnly=1\n"},

      // A last line without a line end gets one when a write touches it or adds after it.
      {"last line rewritten", "[S]\nA=1\nB=2", "S", "B", "2", 2, "3", "[S]\nA=1\nB=3\n"},
      {"last line rewritten, CR LF file", "[S]\r\nB=2", "S", "B", "2", 2, "3", "[S]\r\nB=3\r\n"},
      {"last line rewritten, CR file", "[S]\rB=2", "S", "B", "2", 2, "3", "[S]\rB=3\r"},
      {"last line left alone when another is written", "[S]\nA=1\nB=2", "S", "A", "1", 1, "9",
       "[S]\nA=9\nB=2"},
      {"new key after the last line", "[S]\r\nA=1", "S", "B", std::nullopt, {}, "2",
       "[S]\r\nA=1\r\nB=2\r\n"},

      // The spelling of keys and sections is the file's.
      {"spelling kept", "[tandrell]\r\nPATH1 = \"c:\\old\"\r\n", "TANDRELL", "Path1", "c:\\old",
       {}, "c:\\new", "[tandrell]\r\nPATH1 = c:\\new\r\n"},

      // Integers are read modulo 2^32, negative ones too, as Windows reads them.
      {"above 32 bits", "[S]\nTwynOnly=4294967298\n", "S", "TwynOnly", "4294967298", 2},
      {"2^32 - 1", "[S]\nA=4294967295\n", "S", "A", "4294967295", -1},
      {"2^31", "[S]\nA=2147483648\n", "S", "A", "2147483648", INT_MIN},
      {"negative above 32 bits", "[S]\nA=-4294967298\n", "S", "A", "-4294967298", -2},
      {"negative wrapping to positive", "[S]\nA=-4294967294\n", "S", "A", "-4294967294", 2},
      {"quoted above 32 bits", "[S]\nA=\"4294967297\"\n", "S", "A", "4294967297", 1},
      {"a hundred thousand nines", "[S]\nA=" + std::string(100000, '9') + "\n", "S", "A",
       std::string(100000, '9'), -1},  // 10^100000 is a multiple of 2^32
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // An empty `before` writes no file at all, so in this table an empty file and a missing one
    // are the same case.
    if (!c.before.empty()) dir.Write(kIni, c.before);
    auto profile = MakePosixProfile(dir.path());
    // A size of 200000 lets the row of a hundred thousand nines through uncut.
    EXPECT_EQ(profile->GetString(c.section, c.key, "<default>", 200000, kIni),
              c.text.value_or("<default>"));
    if (c.number) {
      EXPECT_EQ(profile->GetInt(c.section, c.key, -77, kIni), *c.number);
    }
    // Rows without a value to write end after the reads.
    if (!c.write) continue;
    ASSERT_TRUE(profile->WriteString(c.section, c.key, *c.write, kIni));
    EXPECT_TRUE(SameBytes(dir.Read(kIni), c.after));
    // The value written must read back exactly; for quoted values this holds only because a second
    // pair of quotes was written around them.
    EXPECT_EQ(profile->GetString(c.section, c.key, "<default>", 200, kIni), *c.write);
  }
}

// Each row would read back as something else: a line end or a NUL would cut the value, a key "A=B"
// would read as key A with value "B=1", a key ";A" would be a comment, and names holding brackets,
// line ends or nothing could not be found again.
TEST(PosixProfileWrite, RefusesWhatWouldNotReadBackTheSame) {
  struct Bad {
    const char* section;
    const char* key;
    std::string value;
  };
  const std::vector<Bad> cases = {
      {"S", "A", "two\nlines"}, {"S", "A", "cr\r"},  {"S", "A", "nul\0x"s},
      {"S", "A=B", "1"},        {"S", "", "1"},      {"S", ";A", "1"},
      {"S", "[A", "1"},         {"S]", "A", "1"},    {"", "A", "1"},
      {"S\n", "A", "1"},
  };
  TempDir dir;
  const std::string before = "[S]\nA=1\n";
  dir.Write(kIni, before);
  auto profile = MakePosixProfile(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_FALSE(profile->WriteString(c.section, c.key, c.value, kIni));
    // A refused write leaves the file's bytes untouched.
    EXPECT_EQ(dir.Read(kIni), before);
  }
}

TEST(PosixProfileWrite, ReplacesTheFileWholeAndKeepsItsModeAndLink) {
  TempDir dir;
  dir.Write("real/settings.ini", "[S]\nA=1\n");
  dir.MakeDir("cfg");
  // cfg/TEST.INI is a symbolic link to real/settings.ini, so the write has to follow the link and
  // replace its target.
  ASSERT_EQ(symlink((dir / "real/settings.ini").c_str(), (dir / "cfg/TEST.INI").c_str()), 0);
  // An uncommon mode such as 0604 shows whether the replacement file took the old file's mode or a
  // default one.
  chmod((dir / "real/settings.ini").c_str(), 0604);
  struct stat before;
  ASSERT_EQ(stat((dir / "real/settings.ini").c_str(), &before), 0);

  auto profile = MakePosixProfile(dir / "cfg");
  ASSERT_TRUE(profile->WriteString("S", "A", "2", kIni));

  struct stat link, after;
  ASSERT_EQ(lstat((dir / "cfg/TEST.INI").c_str(), &link), 0);
  // The link itself must still be a link and not turn into a regular file.
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(dir.Read("real/settings.ini"), "[S]\nA=2\n");
  ASSERT_EQ(stat((dir / "real/settings.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  // A new inode proves the target was replaced by a rename and not written in place.
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten in place, not replaced";
  // The temporary file was made beside the target, in real, and is gone from there.
  EXPECT_EQ(HostNames(dir / "real"), std::vector<std::string>{"settings.ini"});
}

// Values are read again from the file whenever it may have changed since the last read: a
// rewrite in place of the same size (also with its old modification time put back), a
// replacement, a change just after the read, and this process's own writes.
TEST(PosixProfileRead, EveryChangeOfTheFileIsSeen) {
  TempDir dir;
  // An hour back, so the file looks long settled.
  const auto old = std::time(nullptr) - 3600;
  dir.Write(kIni, "[S]\nA=1\n");
  dir.SetMTime(kIni, old);
  // Only a file whose last change (its change time too) lies a few seconds back is read once
  // for several values.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The profile is made only after the pause, so the file counts as settled and may be read once
  // for several values.
  auto profile = MakePosixProfile(dir.path());
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 1);
  EXPECT_EQ(profile->GetString("S", "A", "", 8, kIni), "1");
  // Same size and the old modification time put back, yet the new value must be seen.
  dir.Write(kIni, "[S]\nA=2\n");  // in place, the same size
  dir.SetMTime(kIni, old);
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 2);
  // A new file takes the old name with the same size and the same old modification time.
  ASSERT_EQ(rename((dir / kIni).c_str(), (dir / "OLD.INI").c_str()), 0);
  dir.Write(kIni, "[S]\nA=3\n");
  dir.SetMTime(kIni, old);
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 3);
  // Without resetting the time, the file has just changed and must be read again at once.
  dir.Write(kIni, "[S]\nA=4\n");  // just changed: read again at once
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 4);
  dir.Write(kIni, "[S]\nA=5\n");
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 5);
  // Putting the old time back after the value 5 was read changes nothing, so 5 is still the
  // answer.
  dir.SetMTime(kIni, old);
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 5);
  // The process's own write is seen by the next read.
  EXPECT_TRUE(profile->WriteString("S", "A", "6", kIni));
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 6);
  // After Truncate the key is missing, and GetInt gives its default of 0.
  EXPECT_TRUE(profile->Truncate(kIni));
  EXPECT_EQ(profile->GetInt("S", "A", 0, kIni), 0);
}

// Writing the same value, with the section and key in other letter cases, succeeds without
// replacing the file; the inode stays the same.
TEST(PosixProfileWrite, UnchangedValueLeavesTheFileAlone) {
  TempDir dir;
  dir.Write(kIni, "[S]\nA=1\n");
  struct stat before, after;
  ASSERT_EQ(stat((dir / kIni).c_str(), &before), 0);
  auto profile = MakePosixProfile(dir.path());
  EXPECT_TRUE(profile->WriteString("s", "a", "1", kIni));
  ASSERT_EQ(stat((dir / kIni).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(PosixProfileFiles, ExistsEraseTruncateAndHostPath) {
  TempDir dir;
  auto profile = MakePosixProfile(dir.path());
  EXPECT_FALSE(profile->Exists(kIni));
  // Erasing a file that does not exist fails.
  EXPECT_FALSE(profile->Erase(kIni));
  // Even for a missing file, HostPath gives the exact name inside the directory.
  EXPECT_EQ(profile->HostPath(kIni), dir / kIni);

  EXPECT_TRUE(profile->Truncate(kIni));  // creates
  EXPECT_TRUE(profile->Exists(kIni));
  dir.Write(kIni, "[S]\nA=1\n");
  EXPECT_TRUE(profile->Truncate(kIni));  // empties
  EXPECT_EQ(dir.Read(kIni), "");
  EXPECT_TRUE(profile->Erase(kIni));
  EXPECT_FALSE(dir.Exists(kIni));

  // Nothing may land beside the settings directory (the file may exist there already).
  const bool besideBefore = dir.Exists("../x.ini");
  // An empty name, the current and parent directory, a path that leaves the directory and a path
  // with a subdirectory are all refused.
  for (const char* bad : {"", ".", "..", "../x.ini", "a/b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(profile->Exists(bad));
    EXPECT_FALSE(profile->WriteString("S", "A", "1", bad));
    EXPECT_FALSE(profile->Truncate(bad));
    // HostPath gives nullopt for these names.
    EXPECT_FALSE(profile->HostPath(bad));
  }
  EXPECT_EQ(dir.Exists("../x.ini"), besideBefore);
}

TEST(PosixProfileFiles, FileNamesMatchTheHostFileInAnyCase) {
  TempDir dir;
  dir.Write("tandrell.ini", "[S]\nA=5\n");
  auto profile = MakePosixProfile(dir.path());
  EXPECT_TRUE(profile->Exists("TANDRELL.INI"));
  EXPECT_EQ(profile->GetInt("S", "A", 0, "TANDRELL.INI"), 5);
  EXPECT_EQ(profile->HostPath("TANDRELL.INI"), dir / "tandrell.ini");
  // Writing through the upper-case name updates the lower-case host file and makes no second file.
  EXPECT_TRUE(profile->WriteString("S", "A", "6", "TANDRELL.INI"));
  EXPECT_EQ(HostNames(dir.path()), std::vector<std::string>{"tandrell.ini"});
  EXPECT_EQ(dir.Read("tandrell.ini"), "[S]\nA=6\n");
}

// Opening a FIFO for reading waits for a writer, so a service that opened it like a regular file
// would hang this test.
TEST(PosixProfileFiles, SomethingElseInPlaceOfTheFileFailsWithoutHanging) {
  TempDir dir;
  dir.MakeDir("FOLDER.INI");
  ASSERT_EQ(mkfifo((dir / "PIPE.INI").c_str(), 0600), 0);
  auto profile = MakePosixProfile(dir.path());
  for (const char* name : {"FOLDER.INI", "PIPE.INI"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(profile->Exists(name));
    EXPECT_EQ(profile->GetInt("S", "A", 2, name), 2);
    EXPECT_TRUE(profile->GetKeys("S", name).empty());
    EXPECT_FALSE(profile->WriteString("S", "A", "1", name));
    EXPECT_FALSE(profile->Truncate(name));
    // Each failed operation leaves a message in LastError.
    EXPECT_FALSE(profile->LastError().empty());
  }
  // Erase does not remove a directory that stands in place of the file.
  EXPECT_FALSE(profile->Erase("FOLDER.INI"));
  EXPECT_FALSE(profile->LastError().empty());
}

TEST(PosixProfileDirectory, IsCreatedWhenMissing) {
  TempDir dir;
  auto profile = MakePosixProfile(dir / "a/b/tandrell");
  // While the directory is missing, HostPath gives nullopt, and the read after it gives its
  // default without creating anything.
  EXPECT_FALSE(profile->HostPath(kIni));
  EXPECT_EQ(profile->GetInt("S", "A", 3, kIni), 3);
  // WindowsDirectory creates the directory together with its missing parents a and b.
  EXPECT_EQ(profile->WindowsDirectory(), dir / "a/b/tandrell");
  struct stat st;
  ASSERT_EQ(stat((dir / "a/b/tandrell").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(profile->HostPath(kIni), dir / "a/b/tandrell/TEST.INI");

  // A write recreates a directory removed while the program runs.
  rmdir((dir / "a/b/tandrell").c_str());
  // The write succeeds in a directory that was removed after WindowsDirectory made it, creating it
  // again.
  EXPECT_TRUE(profile->WriteString("S", "A", "1", kIni));
  EXPECT_EQ(dir.Read("a/b/tandrell/TEST.INI"), "[S]\nA=1\n");
}

TEST(PosixProfileDirectory, WhenItCannotBeHadEverythingFailsOrGivesDefaults) {
  TempDir dir;
  dir.Write("blocker", "a file where a folder should be");
  // A regular file stands where a parent directory is needed, so the settings directory can never
  // be created.
  auto profile = MakePosixProfile(dir / "blocker/tandrell");
  EXPECT_EQ(profile->WindowsDirectory(), std::nullopt);
  EXPECT_EQ(profile->GetInt("S", "A", 2, kIni), 2);
  EXPECT_EQ(profile->GetString("S", "A", "*", 41, kIni), "*");
  EXPECT_FALSE(profile->WriteString("S", "A", "1", kIni));
  EXPECT_FALSE(profile->Truncate(kIni));
  EXPECT_FALSE(profile->Exists(kIni));
  EXPECT_EQ(profile->HostPath(kIni), std::nullopt);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is saved before the change; a null `value` unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the saved value, or unsets the variable when it was unset before.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller here passes a
  // literal.
  const char* name_;
  // nullopt means the variable was unset when the object was made.
  std::optional<std::string> old_;
};

TEST(PosixProfileDirectory, DefaultFollowsXdgConfigHomeThenHome) {
  // The trailing slash of HOME is not doubled: "/home/someone/" gives
  // "/home/someone/.config/tandrell".
  ScopedEnv home("HOME", "/home/someone/");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/etc/xdg-user");
    // An absolute XDG_CONFIG_HOME is used as it is, with "tandrell" added.
    EXPECT_EQ(DefaultSettingsDirectory(), "/etc/xdg-user/tandrell");
  }
  {
    // A relative XDG_CONFIG_HOME is ignored, and the default falls back to HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/not/allowed");
    EXPECT_EQ(DefaultSettingsDirectory(), "/home/someone/.config/tandrell");
  }
  {
    // An unset XDG_CONFIG_HOME falls back to HOME the same way.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DefaultSettingsDirectory(), "/home/someone/.config/tandrell");
  }
}

}  // namespace
}  // namespace tandrell
