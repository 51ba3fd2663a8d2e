#include "engine/backup_name.h"

#include <gtest/gtest.h>

namespace tandrell {
namespace {

TEST(BackupNameTest, Table) {
  struct Case {
    const char* path;
    const char* backup;
    const char* dateLookup;
  };
  const Case cases[] = {
      {"C:\\DOCS\\REPORT.TXT", "C:\\DOCS\\REPORT.~TX", "C:\\DOCS\\REPORT.~TX"},
      {"C:\\DOCS\\REPORT.~TX", "C:\\DOCS\\REPORT.~TX", "C:\\DOCS\\REPORT.~~T"},
      {"C:\\SRC\\MAIN.C", "C:\\SRC\\MAI~N.", "C:\\SRC\\MAI~N."},
      {"C:\\BIN\\MAKEFILE", "C:\\BIN\\MAKEF~IL", "C:\\BIN\\MAKEF~IL"},
      {"C:\\A.B~C", "C:\\A.~B~", "C:\\A.~B~"},  // only the first of the three is looked at
      // Names shorter than three characters stay in their folder.
      {"c:\\two\\A", "c:\\two\\~A", "c:\\two\\~A"},
      {"c:\\two\\AB", "c:\\two\\~AB", "c:\\two\\~AB"},
      {"c:\\two\\~A", "c:\\two\\~A", "c:\\two\\~~A"},  // a backup already
      {"c:\\two\\ABC", "c:\\two\\~AB", "c:\\two\\~AB"},
      {"c:\\A", "c:\\~A", "c:\\~A"},
      {"c:AB", "c:~AB", "c:~AB"},
      {"a:\\x/y\\Z", "a:\\x/y\\~Z", "a:\\x/y\\~Z"},
      {"AB", "~AB", "~AB"},
      {"c:\\two\\", "c:\\two\\", "c:\\two\\"},  // no file name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BackupNameOf(c.path), c.backup) << c.path;
    EXPECT_EQ(DateLookupBackupNameOf(c.path), c.dateLookup) << c.path;
  }
}

}  // namespace
}  // namespace tandrell
