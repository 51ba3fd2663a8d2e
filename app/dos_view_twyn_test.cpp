// The DOS view of real trees, end to end through the harness: names that differ only in letter
// case, long-named folders made in Dir 2, and backups of names shorter than three characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/program_test_support.h"

namespace tandrell {
namespace {

std::map<std::string, std::string> With(std::map<std::string, std::string> base,
                                        const std::map<std::string, std::string>& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// No questions; the file mode and the backups as each test says.
const std::map<std::string, std::string> kUnconfirmed = {
    {"ConfirmEveryFile", "0"}, {"Path1", "c:\\one"}, {"Path2", "c:\\two"}};
const std::map<std::string, std::string> kTwynOnly = {
    {"TwynOnly", "1"}, {"Add1To2", "0"}, {"AddBothWays", "0"}, {"CleanUp", "0"}};
const std::map<std::string, std::string> kAdd1To2 = {
    {"TwynOnly", "0"}, {"Add1To2", "1"}, {"AddBothWays", "0"}, {"CleanUp", "0"}};
const std::map<std::string, std::string> kAddBothWays = {
    {"TwynOnly", "0"}, {"Add1To2", "0"}, {"AddBothWays", "1"}, {"CleanUp", "0"}};

const std::string kCannotCopy =
    Message("main", "exclamation", "ok", "Error", "Cannot Copy File");

std::set<std::string> NamesIn(const std::string& hostDir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(hostDir))
    out.insert(e.path().filename().string());
  return out;
}

class DosViewTwynTest : public ProgramTest {
 protected:
  // Writes a file with a stamp in the given year (1 May, 10:00:00 local time).
  void File(const std::string& rel, const std::string& content, int year) {
    tmp_.Write(rel, content);
    tmp_.SetMTime(rel, testing::LocalTime(year, 5, 1, 10, 0, 0));
  }

  // One Twyn; `answers` are the script lines for the message boxes it shows.
  HarnessResult Twyn(const std::map<std::string, std::string>& mode, bool backups,
                     const std::string& answers = "") {
    WriteIni(Ini(With(With(kUnconfirmed, mode), {{"CreateBackup", backups ? "1" : "0"}})));
    HarnessResult r = Run("click 111\n" + answers + "key enter\nclick 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcript;
    return r;
  }
};

// Dir 1 holds two spellings; Dir 2's newer copy of one of them must survive an add with backups.
TEST_F(DosViewTwynTest, RivalsInDir1PairWithTheirOwnSpelling) {
  File("c/one/makefile", "one lower", 2022);
  File("c/one/Makefile", "one upper", 2023);
  File("c/two/Makefile", "two upper, newest", 2024);
  HarnessResult r = Twyn(kAdd1To2, /*backups=*/true);
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("c/two/Makefile"), "two upper, newest");
  EXPECT_EQ(tmp_.Read("c/two/makefile"), "one lower");
  EXPECT_EQ(NamesIn(tmp_ / "c/two"), (std::set<std::string>{"Makefile", "makefile"}));
  // Dir 1's older Makefile was backed up and replaced by Dir 2's newer one.
  EXPECT_EQ(tmp_.Read("c/one/Makefile"), "two upper, newest");
  EXPECT_EQ(tmp_.Read("c/one/MAKEF~IL"), "one upper");
  EXPECT_EQ(tmp_.Read("c/one/makefile"), "one lower");
}

// Dir 2 holds two spellings; Dir 1's newer Makefile updates Dir 2's Makefile in every mode and
// never adds a third spelling.
TEST_F(DosViewTwynTest, RivalsInDir2TakeTheNewerCopyOfTheirOwnSpelling) {
  for (const auto* mode : {&kTwynOnly, &kAdd1To2}) {
    SCOPED_TRACE(mode == &kTwynOnly ? "TwynOnly" : "Add1To2");
    std::filesystem::remove_all(tmp_ / "c");
    File("c/two/Makefile", "two upper, old", 2022);
    File("c/two/makefile", "two lower", 2023);
    File("c/one/Makefile", "one upper, new", 2024);
    HarnessResult r = Twyn(*mode, /*backups=*/false);
    EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
    EXPECT_EQ(tmp_.Read("c/two/Makefile"), "one upper, new");
    EXPECT_EQ(tmp_.Read("c/two/makefile"), "two lower");
    EXPECT_EQ(NamesIn(tmp_ / "c/two"), (std::set<std::string>{"Makefile", "makefile"}));
  }
}

// One long name, spelled differently on the two sides, is one pair.
TEST_F(DosViewTwynTest, LongNamesInAnotherCasePair) {
  for (const auto* mode : {&kTwynOnly, &kAddBothWays}) {
    SCOPED_TRACE(mode == &kTwynOnly ? "TwynOnly" : "AddBothWays");
    std::filesystem::remove_all(tmp_ / "c");
    File("c/one/My Report.txt", "new", 2024);
    File("c/two/my report.txt", "old", 2023);
    HarnessResult r = Twyn(*mode, /*backups=*/false);
    EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
    EXPECT_EQ(NamesIn(tmp_ / "c/one"), (std::set<std::string>{"My Report.txt"}));
    EXPECT_EQ(NamesIn(tmp_ / "c/two"), (std::set<std::string>{"my report.txt"}));
    EXPECT_EQ(tmp_.Read("c/two/my report.txt"), "new");
  }
}

// A lone spelling on one side and two on the other: which of the two it stands for is not
// clear, so nothing is replaced and the failure is reported.
TEST_F(DosViewTwynTest, AnAmbiguousPairIsNotTouched) {
  for (bool backups : {false, true}) {
    SCOPED_TRACE(backups ? "with backups" : "without backups");
    std::filesystem::remove_all(tmp_ / "c");
    File("c/one/makefile", "one lower, newest", 2024);
    File("c/two/Makefile", "two upper", 2022);
    File("c/two/makefile", "two lower", 2023);
    HarnessResult r = Twyn(kAdd1To2, backups, "answer ok\n");
    EXPECT_EQ(r.LinesStartingWith("message"), std::vector<std::string>{kCannotCopy})
        << r.transcript;
    EXPECT_EQ(tmp_.Read("c/two/Makefile"), "two upper");
    EXPECT_EQ(tmp_.Read("c/two/makefile"), "two lower");
    EXPECT_EQ(NamesIn(tmp_ / "c/two"), (std::set<std::string>{"Makefile", "makefile"}));
  }
}

// In the subdirectory modes a folder made in Dir 2 takes the Dir 1 folder's long name.
TEST_F(DosViewTwynTest, FoldersMadeForDir1FoldersKeepTheirLongNames) {
  for (const char* mode : {"UseDir1And", "UseSubOnly"}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove_all(tmp_ / "c");
    std::filesystem::remove_all(tmp_ / "b");
    File("c/top/My Documents/Letter to Ann.txt", "letter", 2024);
    File("c/top/My Documents/Old Stuff/notes.txt", "notes", 2024);
    tmp_.MakeDir("b/top");
    WriteIni(Ini({{"SelectSeparate", "0"}, {mode, "1"}, {"CreateNewDir", "1"}, {"TwynOnly", "0"},
                  {"Add1To2", "1"}, {"ConfirmEveryFile", "0"}, {"CreateBackup", "0"},
                  {"Path1", "c:\\top"}, {"Path2", "b:\\top"}}));
    HarnessResult r = Run("click 111\nkey enter\nclick 1\n", {"--drive", "b=" + (tmp_ / "b")});
    ASSERT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
    EXPECT_EQ(NamesIn(tmp_ / "b/top"), (std::set<std::string>{"My Documents"}));
    EXPECT_EQ(tmp_.Read("b/top/My Documents/Letter to Ann.txt"), "letter");
    EXPECT_EQ(tmp_.Read("b/top/My Documents/Old Stuff/notes.txt"), "notes");
  }
}

// The backup of a name of one or two characters stays in its folder, and the confirmation shows
// the replaced copy's date, found under that backup name.
TEST_F(DosViewTwynTest, ShortNamesAreBackedUpInTheirFolder) {
  for (const std::string name : {"A", "AB"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(tmp_ / "c");
    File("c/one/" + name, "new", 2024);
    File("c/two/" + name, "old", 2023);
    WriteIni(Ini(With(With(kUnconfirmed, kTwynOnly),
                      {{"ConfirmEveryFile", "1"}, {"CreateBackup", "1"}})));
    HarnessResult r = Run("click 111\nclick 1\nkey enter\nclick 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
    EXPECT_EQ(NamesIn(tmp_ / "c"), (std::set<std::string>{"one", "two"}));
    EXPECT_EQ(NamesIn(tmp_ / "c/two"), (std::set<std::string>{name, "~" + name}));
    EXPECT_EQ(tmp_.Read("c/two/" + name), "new");
    EXPECT_EQ(tmp_.Read("c/two/~" + name), "old");
    bool oldDateShown = false;
    for (const std::string& line : r.LinesStartingWith("text DIALOG_TRANSFERCONF"))
      oldDateShown = oldDateShown || line.find("\"5/1/123  10:00:00 AM\"") != std::string::npos;
    EXPECT_TRUE(oldDateShown) << r.transcript;
  }
}

// A copy or a backup that fails says why on standard error, one line naming the files, beside
// the message box, which stays as it is.
TEST_F(DosViewTwynTest, AFailureTellsTheFilesAndTheReasonOnStandardError) {
  File("c/one/a.txt", "new", 2021);
  File("c/two/a.txt", "old", 2019);
  WriteIni(Ini(With(With(kUnconfirmed, kTwynOnly), {{"CreateBackup", "0"}})));
  HarnessResult r = Run("click 111\nanswer ok\nkey enter\nclick 1\n", {"--fail-copy-write", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.transcript << r.errors;
  EXPECT_EQ(r.LinesStartingWith("message"), std::vector<std::string>{kCannotCopy});
  EXPECT_EQ(testing::TranscriptLines(r.errors),
            std::vector<std::string>{
                "tandrell: cannot copy c:\\one\\A.TXT to c:\\two\\A.TXT: No space left on device"});
  EXPECT_EQ(tmp_.Read("c/two/a.txt"), "old");

  // The backup's name is taken by a folder: the backup cannot be made.
  tmp_.MakeDir("c/two/a.~tx");
  r = Twyn(kTwynOnly, true, "answer ok\n");
  EXPECT_EQ(r.LinesStartingWith("message"),
            std::vector<std::string>{
                Message("main", "exclamation", "ok", "Error", "Cannot Back Up File")});
  EXPECT_EQ(testing::TranscriptLines(r.errors),
            std::vector<std::string>{
                "tandrell: cannot back up c:\\two\\A.TXT as c:\\two\\A.~TX: File exists"});
}

}  // namespace
}  // namespace tandrell
