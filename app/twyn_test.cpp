// The Twyn button in every directory selection mode, and the main window's other commands, end
// to end through the harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/program_test_support.h"
#include "support/ascii_text.h"

namespace tandrell {
namespace {

// Add new files from Dir 1 to Dir 2 without asking and without backups.
const std::map<std::string, std::string> kQuietAdd = {
    {"TwynOnly", "0"}, {"Add1To2", "1"}, {"ConfirmEveryFile", "0"}, {"CreateBackup", "0"}};

std::map<std::string, std::string> With(std::map<std::string, std::string> base,
                                        const std::map<std::string, std::string>& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

const std::string kDoneBox = "window DIALOG_DONE \"Done\"";

// The settings of a quiet Twyn of c:\top in the subdirectory mode `mode` (UseDir1And or
// UseSubOnly), Dir 2 at `path2`, with more changes in `more`.
std::string SubdirectoryIni(const char* mode, const char* path2,
                            const std::map<std::string, std::string>& more = {}) {
  return Ini(With(With(kQuietAdd, {{"SelectSeparate", "0"}, {mode, "1"}, {"Path1", "c:\\top"},
                                   {"Path2", path2}}),
                  more));
}

TEST_F(ProgramTest, SeparateLayoutReportsBothEmptyFieldsThenDone) {
  WriteIni(Ini({{"Path1", "c:\\"}, {"Path2", "c:\\"}}));
  HarnessResult r = Run("type 108 \"\"\ntype 109 \"\"\nclick 111\nanswer ok\nanswer ok\n"
                        "key enter\nclick 1\nanswer ok\nanswer ok\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  std::vector<std::string> boxes = r.LinesStartingWith("message");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], ErrorBox("Directory Path 1 is invalid - please respecify"));
  EXPECT_EQ(boxes[1], ErrorBox("Directory Path 2 is invalid - please respecify"));
  EXPECT_TRUE(r.Has(kDoneBox)) << r.transcript;
}

TEST_F(ProgramTest, SeparateLayoutTwynCopiesTheNewerFile) {
  tmp_.Write("c/one/report.txt", "new");
  tmp_.Write("c/two/report.txt", "old");
  tmp_.SetMTime("c/one/report.txt", testing::LocalTime(2024, 5, 1, 10, 0, 0));
  tmp_.SetMTime("c/two/report.txt", testing::LocalTime(2023, 5, 1, 10, 0, 0));
  WriteIni(Ini(With(kQuietAdd, {{"Path1", "c:\\one"}, {"Path2", "c:\\two"}})));
  HarnessResult r = Run("click 111\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(tmp_.Read("c/two/report.txt"), "new");
  EXPECT_EQ(tmp_.MTime("c/two/report.txt"), tmp_.MTime("c/one/report.txt"));
}

// A tree of `count` subdirectories below c:\top, each with one file.
void MakeTree(const TempDir& tmp, int count) {
  tmp.Write("c/top/f.txt", "top");
  for (int i = 0; i < count; ++i) {
    // Two levels, so that the walk is breadth-first across levels.
    std::string dir = i < 5 ? "c/top/d" + std::to_string(i)
                            : "c/top/d" + std::to_string(i % 5) + "/e" + std::to_string(i);
    tmp.Write(dir + "/f.txt", dir);
  }
}

int CountCopied(const TempDir& tmp, int count) {
  int copied = 0;
  for (int i = 0; i < count; ++i) {
    std::string dir = i < 5 ? "b/top/d" + std::to_string(i)
                            : "b/top/d" + std::to_string(i % 5) + "/e" + std::to_string(i);
    copied += tmp.Exists(dir + "/f.txt") ? 1 : 0;
  }
  return copied;
}

TEST_F(ProgramTest, SubdirectoryModeHandlesNineteenSubdirectories) {
  MakeTree(tmp_, 19);
  // Dir 2 follows Dir 1 onto drive B: only where Dir 1's path exists there.
  tmp_.MakeDir("b/top");
  WriteIni(SubdirectoryIni("UseDir1And", "b:\\top", {{"CreateNewDir", "1"}}));
  HarnessResult r = RunWithDriveB("click 111\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("b/top/f.txt"), "top");
  EXPECT_EQ(CountCopied(tmp_, 19), 19);
}

TEST_F(ProgramTest, SubdirectoryModeRefusesTwentySubdirectories) {
  for (const char* mode : {"UseDir1And", "UseSubOnly"}) {
    SCOPED_TRACE(mode);
    MakeTree(tmp_, 20);
    tmp_.MakeDir("b/top");
    WriteIni(SubdirectoryIni(mode, "b:\\top", {{"CreateNewDir", "1"}}));
    HarnessResult r = RunWithDriveB("click 111\nanswer ok\nkey enter\nclick 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_EQ(r.LinesStartingWith("message"),
              (std::vector<std::string>{Message(
                  "main", "stop", "ok", "Capacity Exceeded",
                  "Tandrell Cannot Handle More Than 20 SubDirectories Per Twyn")}));
    EXPECT_FALSE(tmp_.Exists("b/top/f.txt"));
  }
}

// A subdirectory whose path is longer than a path can be is left out with a message, never cut
// to a path that names another directory (which "Create New Directories" would then make).
TEST_F(ProgramTest, SubdirectoryWithAnOverlongPathIsLeftOutNotCut) {
  // Nine levels of folders: the ninth lies 86 characters deep, and 79 characters of its path
  // would name a folder "d" in the eighth. The transcript doubles each backslash.
  std::string host = "c/top", dos = "c:\\\\top";
  tmp_.Write("c/top/f.txt", "top");
  for (int level = 1; level <= 9; ++level) {
    const std::string name = std::string(level == 1 ? 6 : 7, 'd') + std::to_string(level);
    host += "/" + name;
    dos += "\\\\" + name;
    tmp_.Write(host + "/f.txt", name);
  }
  tmp_.MakeDir("b/top");
  WriteIni(SubdirectoryIni("UseDir1And", "b:\\top", {{"CreateNewDir", "1"}}));
  HarnessResult r = RunWithDriveB("click 111\nanswer ok\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{ErrorBox("The Directory Path " + dos +
                                               " Is Longer Than 79 Characters - It Will Not Be "
                                               "Twyned")}))
      << r.transcript;
  // Every level that fits is twyned; below the eighth nothing is made, under no cut name.
  const std::string eighth = "b/top/dddddd1/ddddddd2/ddddddd3/ddddddd4/ddddddd5/ddddddd6/"
                             "ddddddd7/ddddddd8";
  EXPECT_EQ(tmp_.Read(eighth + "/f.txt"), "ddddddd8");
  EXPECT_EQ(testing::HostNames(tmp_ / eighth), std::vector<std::string>{"f.txt"});
}

TEST_F(ProgramTest, SubdirectoriesOnlySkipsDir1AndHiddenDirectories) {
  tmp_.Write("c/top/f.txt", "top");
  tmp_.Write("c/top/Docs/f.txt", "docs");
  tmp_.Write("c/top/.hidden/f.txt", "hidden");
  tmp_.MakeDir("b/top");
  WriteIni(SubdirectoryIni("UseSubOnly", "b:\\", {{"CreateNewDir", "1"}}));
  HarnessResult r = RunWithDriveB("click 111\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_FALSE(tmp_.Exists("b/top/f.txt"));
  EXPECT_EQ(tmp_.Read("b/top/Docs/f.txt"), "docs");  // the folder made takes Dir 1's name
  EXPECT_FALSE(tmp_.Exists("b/top/.hidden"));
}

TEST_F(ProgramTest, SubdirectoriesOnlyWithoutSubdirectoriesRunsNothing) {
  tmp_.Write("c/top/f.txt", "top");
  tmp_.MakeDir("b");
  WriteIni(SubdirectoryIni("UseSubOnly", "b:\\top"));
  HarnessResult r = RunWithDriveB("click 111\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_TRUE(r.Has(kDoneBox));
  EXPECT_FALSE(tmp_.Exists("b/top"));
}

TEST_F(ProgramTest, CancelInTheFirstSubdirectoryEndsTheSequence) {
  tmp_.Write("c/top/a.txt", "a");
  tmp_.Write("c/top/sub/b.txt", "b");
  tmp_.MakeDir("b/top/sub");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseDir1And", "1"}, {"TwynOnly", "0"},
                {"Add1To2", "1"}, {"CreateBackup", "0"}, {"Path1", "c:\\top"},
                {"Path2", "b:\\top"}}));
  // The first question: Cancel Twyning.
  HarnessResult r = RunWithDriveB("click 111\nclick 151\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("window DIALOG_TRANSFERCONF").size(), 1u) << r.transcript;
  EXPECT_FALSE(tmp_.Exists("b/top/a.txt"));
  EXPECT_FALSE(tmp_.Exists("b/top/sub/b.txt"));
}

TEST_F(ProgramTest, BatchGoesOnAfterACancelInOnePair) {
  tmp_.Write("c/a1/x.txt", "x");
  tmp_.Write("c/b1/y.txt", "y");
  tmp_.MakeDir("c/a2");
  tmp_.MakeDir("c/b2");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}, {"TwynOnly", "0"},
                {"Add1To2", "1"}, {"CreateBackup", "0"}},
               "[Batch1]\nDirPair1=c:\\a1 c:\\a2\nDirPair2=c:\\b1 c:\\b2\n"));
  HarnessResult r = Run("click 111\nclick 151\nclick 1\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_FALSE(tmp_.Exists("c/a2/x.txt"));
  EXPECT_EQ(tmp_.Read("c/b2/y.txt"), "y");
}

TEST_F(ProgramTest, ProgressCancelEndsTheSequenceAndLaterTheProgram) {
  tmp_.Write("c/top/a.txt", "a");
  tmp_.Write("c/top/b.txt", "b");
  tmp_.Write("c/top/sub/c.txt", "c");
  tmp_.MakeDir("b/top/sub");
  WriteIni(SubdirectoryIni("UseDir1And", "b:\\top"));
  // Cancel in the transfer progress dialog after the first file; then a saved change of mode
  // would rebuild the window, but the program ends instead.
  HarnessResult r = RunWithDriveB(
      "click 111\nclick DIALOG_TRANSFERSTATUS 151\nkey enter\n"
      "click 110\nclick 138\nclick 143\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(tmp_.Exists("b/top/a.txt") + tmp_.Exists("b/top/b.txt"), 1) << r.transcript;
  EXPECT_FALSE(tmp_.Exists("b/top/sub/c.txt"));
  EXPECT_EQ(r.LinesStartingWith("window DIALOG_TANDRELBAT").size(), 0u) << r.transcript;
  EXPECT_NE(IniText().find("UseBatchFile=1\n"), std::string::npos);
}

// --- Options and Include/Exclude ---

TEST_F(ProgramTest, OptionsBoxesForEachWayOfClosing) {
  struct Case {
    const char* name;
    std::string script;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"cancel", "click 110\nclick 2\n", "Previous Defaults Retained"},
      {"file mode only", "click 110\nclick 131\nclick 1\n",
       "Option Settings Will Be Used For This Session Only"},
      {"mode not saved", "click 110\nclick 138\nclick 1\n",
       "Changes To Directory Selection Modes Must Be Saved As Default Settings"},
      {"saved, same mode", "click 110\nclick 131\nclick 143\nclick 1\n",
       "New Option Settings Have Been Saved As Defaults"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(Ini({{"Path1", "c:\\"}, {"Path2", "c:\\"}}));
    HarnessResult r = Run(c.script + "answer ok\nclick 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_EQ(r.LinesStartingWith("message"),
              (std::vector<std::string>{
                  Message("main", "information", "ok", "Options", c.box)}));
  }
  // Only the saved case wrote the new file mode.
  EXPECT_NE(IniText().find("Add1To2=1\n"), std::string::npos);
}

TEST_F(ProgramTest, SavedModeChangeRebuildsTheWindowFromTheFile) {
  tmp_.MakeDir("c/a1");
  WriteIni(Ini({{"Path1", "c:\\"}, {"Path2", "c:\\"}},
               "[Batch1]\nDescription=One\nDirPair1=c:\\a1 c:\\a1\n"));
  HarnessResult r = Run("click 110\nclick 138\nclick 143\nclick 1\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_TRUE(r.Has("window DIALOG_TANDRELBAT \"Tandrell 3.0\"")) << r.transcript;
  EXPECT_TRUE(r.Has("list DIALOG_TANDRELBAT 112 \"One\"")) << r.transcript;
  const std::string ini = IniText();
  EXPECT_NE(ini.find("SelectSeparate=0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("UseBatchFile=1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LastBatch=Batch1\n"), std::string::npos) << ini;
}

TEST_F(ProgramTest, IncludeChoiceSurvivesAnOptionsCancel) {
  tmp_.Write("c/one/a.txt", "a");
  tmp_.Write("c/one/b.doc", "b");
  tmp_.MakeDir("c/two");
  WriteIni(Ini(With(kQuietAdd, {{"Path1", "c:\\one"}, {"Path2", "c:\\two"}})));
  HarnessResult r = Run(
      "click 110\nclick 144\nclick 145\ntype 147 DOC\nclick 1\nclick 2\nanswer ok\n"
      "click 111\nkey enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.Has(Message("main", "information", "ok", "Options", "Previous Defaults Retained")))
      << r.transcript;
  EXPECT_TRUE(tmp_.Exists("c/two/b.doc") || tmp_.Exists("c/two/B.DOC"));
  EXPECT_FALSE(tmp_.Exists("c/two/a.txt") || tmp_.Exists("c/two/A.TXT"));
}

TEST_F(ProgramTest, IncludeCancelKeepsThePreviousChoice) {
  WriteIni(Ini({{"Path1", "c:\\"}, {"Path2", "c:\\"}}));
  HarnessResult r = Run("click 110\nclick 144\nclick 2\nanswer ok\nclick 2\nanswer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.Has(Message("DIALOG_OPTIONS", "information", "ok", "Include/Exclude",
                            "Previous Settings Retained")))
      << r.transcript;
}

// --- the editor ---

TEST_F(ProgramTest, MissingEditorIsReported) {
  tmp_.MakeDir("c/a1");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}},
               "[Batch1]\nDirPair1=c:\\a1 c:\\a1\n"));
  setenv("TANDRELL_EDITOR", (tmp_ / "no-such-editor").c_str(), 1);
  HarnessResult r = Run("click 113\nanswer ok\nclick 1\n");
  unsetenv("TANDRELL_EDITOR");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{Message(
                "main", "information", "ok", "No Editor",
                "NOTEPAD.EXE Not Found - Cannot Edit From Inside Tandrell")}));
}

TEST_F(ProgramTest, EditorThatEndsLeavesTheWindowAsItWas) {
  tmp_.MakeDir("c/a1");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}},
               "[Batch1]\nDirPair1=c:\\a1 c:\\a1\n"));
  setenv("TANDRELL_EDITOR", "/bin/true", 1);
  HarnessResult r = Run("click 113\nclick 1\n");
  unsetenv("TANDRELL_EDITOR");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
}

}  // namespace
}  // namespace tandrell

namespace tandrell {
namespace {

// Files a..e in c:\one, copied to c:\two without asking: the transfer progress dialog is open
// and the queue is drained after every file, so the main window's buttons work meanwhile.
class BusyTwynTest : public ProgramTest {
 protected:
  BusyTwynTest() {
    for (const char* f : {"a", "b", "c", "d", "e"}) tmp_.Write(std::string("c/one/") + f + ".txt", f);
    tmp_.MakeDir("c/two");
    WriteIni(Ini(With(kQuietAdd, {{"Path1", "c:\\one"}, {"Path2", "c:\\two"}})));
  }
  int Copied() const {
    int n = 0;
    for (const char* f : {"a", "b", "c", "d", "e"})
      n += tmp_.Exists(std::string("c/two/") + f + ".txt") ||
           tmp_.Exists("c/two/" + UpperAscii(f) + ".TXT");
    return n;
  }
};

TEST_F(BusyTwynTest, TwynPressedDuringARunStartsNothing) {
  HarnessResult r = Run("click 111\nclick DIALOG_TANDRELSEP 111\nclick DIALOG_TANDRELSEP 110\n"
                        "key enter\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("window DIALOG_TRANSFERSTATUS").size(), 1u) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("window DIALOG_DONE").size(), 1u) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("window DIALOG_OPTIONS").empty()) << r.transcript;
  EXPECT_EQ(Copied(), 5);
}

TEST_F(BusyTwynTest, DoneDuringARunClosesTheWindowWhenTheRunEnds) {
  HarnessResult r = Run("click 111\nclick DIALOG_TANDRELSEP 1\nkey enter\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(Copied(), 5);
  // The run finished with its "Done" dialog before the window went.
  std::vector<std::string> lines = r.Lines();
  auto done = std::find(lines.begin(), lines.end(), "closed DIALOG_DONE 1");
  auto closed = std::find(lines.begin(), lines.end(), "closed DIALOG_TANDRELSEP 1");
  ASSERT_NE(done, lines.end()) << r.transcript;
  EXPECT_LT(done, closed) << r.transcript;
  EXPECT_NE(IniText().find("Path1=c:\\one\nPath2=c:\\two\n"), std::string::npos);
}

// Every folder and file in `tmp` but the settings, with the files' contents.
std::map<std::string, std::string> TreeOf(const TempDir& tmp) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(tmp.path());
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), tmp.path()).string();
    if (rel == "settings") {
      it.disable_recursion_pending();
      continue;
    }
    tree[rel] = it->is_directory() ? "<folder>" : tmp.Read(rel);
  }
  return tree;
}

// A path of blanks names no directory. Answered Yes, its creation fails and the pair is left
// out: nothing is searched or written in its place, least of all the current directory (Dir 2's
// or Dir 1's folder, the last one entered by the checks).
TEST_F(ProgramTest, BlankDirectoryPathIsLeftOutAfterItsCreationFails) {
  tmp_.Write("c/one/a.txt", "one");
  tmp_.Write("c/two/b.txt", "two");
  tmp_.Write("c/c.txt", "root");
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    WriteIni(Ini({{"TwynOnly", "0"}, {"AddBothWays", "1"}, {"ConfirmEveryFile", "0"},
                  {"CreateBackup", "0"}, {"Path1", "c:\\one"}, {"Path2", "c:\\two"}}));
    const auto before = TreeOf(tmp_);
    HarnessResult r = Run("type " + std::to_string(107 + side) + " \"   \"\nclick 111\n"
                          "answer yes\nanswer ok\nanswer ok\nkey enter\nclick 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcript;
    EXPECT_EQ(r.LinesStartingWith("message"),
              (std::vector<std::string>{
                  Message("none", "question", "yesnocancel", "Directory Path Invalid",
                          "The Directory Path     Does Not Exist.  Do You Wish To Create This "
                          "Directory?"),
                  ErrorBox("Cannot Create Directory"),
                  ErrorBox("Directory Path " + std::to_string(side) +
                           " is invalid - please respecify")}));
    EXPECT_TRUE(r.Has(kDoneBox)) << r.transcript;
    EXPECT_EQ(TreeOf(tmp_), before);
  }
}

// --- hostile settings ---

TEST_F(ProgramTest, HostileSettingsNeverCrashTheProgram) {
  std::string garbage = "\x01\x02[[[]\n=\n[TANDRELL\nKey=";
  garbage += std::string(1 << 20, 'k');
  garbage += "\n";
  garbage.push_back('\0');
  garbage += "\xff\xfe\n";
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"},
                {"Path1", std::string(200, 'x')}},
               garbage + "[Batch1]\nDirPair1=c:\\nospace\nDirPair2=q:\\a q:\\b\nDirPair3=" +
                   std::string(300, 'y') + " c:\\\n"));
  // A pair without a blank and one cut before its blank name no second directory: they are
  // left out with a notice. A drive that is not in the table is a directory that does not exist.
  HarnessResult r = Run("answer ok\nanswer no\nanswer ok\nanswer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  const std::string ignored = Message(
      "none", "information", "ok", "Directory Path Invalid",
      "This Directory Pair Will Be Ignored In All Operations - Fix In Your TANDRELL.INI File.");
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{
                ignored,
                Message("none", "question", "yesnocancel", "Directory Path Invalid",
                        "The Directory Path q:\\\\a Does Not Exist.  Do You Wish To Create This "
                        "Directory?"),
                ignored, ignored}));
  EXPECT_TRUE(r.LinesStartingWith("list DIALOG_TANDRELBAT 105").empty()) << r.transcript;
  EXPECT_TRUE(r.errors.empty()) << r.errors;
  EXPECT_NE(IniText().find(std::string(1 << 20, 'k')), std::string::npos);
  EXPECT_NE(IniText().find("DirPair3=" + std::string(300, 'y')), std::string::npos);
}

}  // namespace
}  // namespace tandrell
