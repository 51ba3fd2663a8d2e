/*
 * Tests the DOS name helpers: IsShortName's 8.3 shape rule, the ShortAlias and RivalAlias names
 * given to host names that are not short, CanStandFor, and DosPattern's field-wise matching.
 * Aliases must be short names with a "~", the same each time for a name, changed by the level,
 * unaffected by letter case for ShortAlias and exact-spelling for RivalAlias, and spread across
 * near-identical names.
 */
#include "platform/posix/dos_names.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/posix/dos_pattern.h"

namespace tandrell {
namespace {

TEST(DosNamesTest, ShortNameShape) {
  const struct {
    const char* name;
    bool isShort;
  } cases[] = {
      {"A", true},          {"README", true},        {"readme.txt", true},   {"MAKEFILE", true},
      {"12345678.123", true}, {"A.B", true},         {"~$X.DOC", true},      {"{A}-(B)!.#$%", true},
      {"REPORT.~TX", true}, {"123456789", false},    {"A.1234", false},      {"A.B.C", false},
      {".bashrc", false},   {"name.", false},        {"", false},            {"my file.txt", false},
      {"a+b.txt", false},   {"a,b", false},          {"x[1].c", false},      {"caf\xc3\xa9.txt", false},
      {"tab\there", false}, {"semi;c", false},       {"eq=1", false},
  };
  // Among the failures, ".bashrc" has an empty base, "name." an empty extension, "A.B.C" a second
  // dot caught in the extension loop, and "123456789" a nine-character base.
  for (const auto& c : cases) EXPECT_EQ(IsShortName(c.name), c.isShort) << c.name;
}

TEST(DosNamesTest, AliasIsAShortNameFixedByTheHostNameAlone) {
  // "   " has no usable characters, so its alias is "~" and five hash characters, six in all,
  // still a short name.
  const char* names[] = {"My Long Report 2024.docx", ".bashrc", "caf\xc3\xa9.txt", "a.b.c.tar.gz",
                         "x", "   ", "\xe6\x97\xa5\xe6\x9c\xac.txt", "README.markdown"};
  std::set<std::string> seen;
  for (const char* n : names) {
    const std::string alias = ShortAlias(n);
    EXPECT_TRUE(IsShortName(alias)) << n << " -> " << alias;
    EXPECT_NE(alias.find('~'), std::string::npos) << alias;
    EXPECT_EQ(alias, ShortAlias(n));
    EXPECT_NE(alias, ShortAlias(n, 1)) << "a further level gives another alias";
    // The eight names give eight different aliases.
    EXPECT_TRUE(seen.insert(alias).second) << alias;
  }
  // Letter case does not count; a rival's alias, made from the exact spelling, does differ.
  EXPECT_EQ(ShortAlias("my long REPORT 2024.DOCX"), ShortAlias("My Long Report 2024.docx"));
  EXPECT_NE(RivalAlias("makefile"), RivalAlias("Makefile"));
  EXPECT_NE(RivalAlias("My Report.txt"), ShortAlias("My Report.txt"));
  EXPECT_TRUE(IsShortName(RivalAlias("My Report.txt")));
  // Two stem characters, "~" and five hash characters fill eight places, so the extension starts
  // at index 8.
  EXPECT_EQ(RivalAlias("My Report.txt").substr(8), ".TXT");
  // The names a host name may stand under, in any folder.
  EXPECT_TRUE(CanStandFor("makefile", "Makefile"));
  // CanStandFor upper-cases the DOS name, so a lower-cased alias still counts; level 2 is within
  // kAliasLevels.
  EXPECT_TRUE(CanStandFor(LowerAscii(RivalAlias("makefile", 2)), "makefile"));
  EXPECT_TRUE(CanStandFor(ShortAlias("my report.txt", 1), "My Report.txt"));
  // The upper-cased host name is refused because "My Report.txt" is not a short name (it has a
  // blank).
  EXPECT_FALSE(CanStandFor("MY REPORT.TXT", "My Report.txt"));
  EXPECT_FALSE(CanStandFor("B.TXT", "a.txt"));
  // The readable parts: the start of the name, the start of the last extension.
  EXPECT_EQ(ShortAlias("My Long Report 2024.docx").substr(0, 3), "MY~");
  EXPECT_EQ(ShortAlias("My Long Report 2024.docx").substr(8), ".DOC");
  // Only the last extension counts: "gz" gives ".GZ".
  EXPECT_EQ(ShortAlias("a.b.c.tar.gz").substr(8), ".GZ");
  // The leading dot is skipped and "bashrc" has no dot left, so the alias is "BA~" and five hash
  // characters with no extension.
  EXPECT_EQ(ShortAlias(".bashrc").substr(0, 3), "BA~");
  EXPECT_EQ(ShortAlias(".bashrc").size(), 8u);
}

TEST(DosNamesTest, AliasesOfSimilarNamesDiffer) {
  // Many names alike except for a counter: the hash must spread them.
  std::set<std::string> aliases;
  // Names differing only in a counter must still give 2000 different aliases.
  for (int i = 0; i < 2000; ++i) aliases.insert(ShortAlias("IMG_" + std::to_string(i) + " copy.jpeg"));
  EXPECT_EQ(aliases.size(), 2000u);
}

TEST(DosPatternTest, MatchesInTheMannerOfTheDosSearch) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},   {"*.*", "MAKEFILE", true},    {"*.*", ".", true},
      {"*.*", "..", true},           {"*.TXT", "A.TXT", true},     {"*.TXT", "A.TX", false},
      {"*.txt", "A.TXT", true},     {"*", "MAKEFILE", true},
      {"*", "A.TXT", false},         {"A?.C", "AB.C", true},       {"A?.C", "A.C", true},
      {"A?.C", "ABC.C", false},      {"REPORT.TXT", "REPORT.TXT", true},
      {"report.txt", "REPORT.TXT", true}, {"REPORT.TXT", "REPORT.TX", false},
      {"R*.*", "REPORT.TXT", true},  {"R*X.*", "RAX.C", true},     {"R*.*", "MAIN.C", false},
      {"LONGNAME1.TXT", "LONGNAME.TXT", true},  // the name field is 8 characters wide
      {"", "A.TXT", false},          {"?.?", "A", true},           {"MY~3KQ9Z.DOC", "MY~3KQ9Z.DOC", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

}  // namespace
}  // namespace tandrell
