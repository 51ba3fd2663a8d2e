#include "engine/extension_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrell {
namespace {

ExtensionTable Table(std::vector<std::string> entries) {
  ExtensionTable t;
  t.ExtCount = static_cast<int16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) t.ExtEntries[i] = entries[i];
  return t;
}

TEST(PassesFilterTest, TableOfModes) {
  struct Case {
    std::vector<std::string> table;
    int16_t incl, excl;
    std::string name;
    bool passes;
  };
  const std::vector<Case> cases = {
      {{}, 1, 0, "A.TXT", true},  // empty table lets everything through, whatever the mode
      {{}, 0, 1, "A.TXT", true},
      {{}, 1, 1, "A.TXT", true},
      {{"TXT", "DOC"}, 1, 0, "A.DOC", true},
      {{"TXT", "DOC"}, 1, 0, "A.BAK", false},
      {{"TXT", "DOC"}, 0, 1, "A.DOC", false},
      {{"TXT", "DOC"}, 0, 1, "A.BAK", true},
      {{"TXT"}, 0, 0, "A.TXT", true},
      {{"TXT"}, 0, 0, "A.BAK", true},
      {{"TXT"}, 1, 1, "A.TXT", false},
      {{"TXT"}, 1, 1, "A.BAK", false},
      {{"txt"}, 1, 0, "README.TXT", true},  // entries match regardless of letter case
      {{"mak"}, 0, 1, "MAKEFILE", false},   // no dot: the first three characters count
      {{"MAK"}, 1, 0, "MA", false},
      {{"MA"}, 1, 0, "MA", true},
      {{""}, 1, 0, "NOEXT.", true},         // an empty entry matches an empty extension
      {{"TXT"}, 1, 0, "A.TXTX", true},      // the extension is cut to three characters
      {{"TXTX"}, 1, 0, "A.TXT", false},     // a longer last entry equals no extension
      {{"1_A"}, 1, 0, "B.1_a", true},
      {{"1-A"}, 1, 0, "B.1_A", false},      // only letters fold
  };
  for (const auto& c : cases) {
    Settings s;
    s.Incl = c.incl;
    s.Excl = c.excl;
    EXPECT_EQ(PassesFilter(Table(c.table), s, c.name), c.passes)
        << c.name << " incl=" << c.incl << " excl=" << c.excl;
  }
}

TEST(PassesFilterTest, OnlyEntriesInUseCount) {
  ExtensionTable t = Table({"TXT"});
  t.ExtEntries[1] = "DOC";  // left over from an earlier, longer list
  Settings s;
  s.Incl = 1;
  s.Excl = 0;
  EXPECT_FALSE(PassesFilter(t, s, "A.DOC"));
  t.ExtCount = 99;  // a damaged count never reads past the table
  EXPECT_TRUE(PassesFilter(t, s, "A.DOC"));
}

}  // namespace
}  // namespace tandrell
