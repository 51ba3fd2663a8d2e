// The whole program, run end to end through the harness on real folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_test_support.h"

namespace tandrell {
namespace {

using testing::HarnessResult;

// --- start-up and the settings file ---

TEST_F(ProgramTest, FirstStartCreatesTheFileWithTheDefaultsAndShowsNoMessage) {
  tmp_.MakeDir("c/one");
  // No settings file exists yet, and the script presses Done (id 1) at once; a clean exit with no
  // message box shows that creating the file is silent.
  HarnessResult r = Run("click 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript << r.errors;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  // The defaults set SelectSeparate=1, so the separate layout's template opens under the program
  // title.
  EXPECT_TRUE(r.Has("window DIALOG_TANDRELSEP \"Tandrell 3.0\"")) << r.transcript;
  // The fifteen keys in their order; Done then saves the two paths shown.
  EXPECT_EQ(IniText(), "[TANDRELL]\n" + DefaultKeys() + "Path1=c:\\\nPath2=c:\\\n");
}

TEST_F(ProgramTest, CompleteFileLoadsSilentlyAndIsNotRewritten) {
  tmp_.MakeDir("c/one");
  tmp_.MakeDir("c/two");
  // Ini writes every key in order and then the extra comment line, so comparing the whole text
  // afterwards shows that nothing was rewritten.
  const std::string ini = Ini({{"Path1", "c:\\one"}, {"Path2", "c:\\two"}}, "; a comment\n");
  WriteIni(ini);
  HarnessResult r = Run("click 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  // The transcript doubles each backslash, so this line is field 108 showing c:\one.
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELSEP 108 \"c:\\\\one\"")) << r.transcript;
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELSEP 109 \"c:\\\\two\"")) << r.transcript;
  EXPECT_EQ(IniText(), ini);
}

TEST_F(ProgramTest, MissingKeysAreReportedOrSilentlyRestored) {
  // Three keys are absent, and UseDir1 and ExtString hold unusual values.
  WriteIni(Ini({{"TwynOnly", "<missing>"},
                {"UseDir1", "2"},
                {"CleanUp", "<missing>"},
                {"Excl", "<missing>"},
                {"ExtString", "*"}}));
  // Each error box needs an ok answer before the window appears; the final click 1 is Done.
  HarnessResult r = Run("answer ok\nanswer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  const std::string box = ErrorBox("Error in TANDRELL.INI - ReSelect Options");
  EXPECT_EQ(r.LinesStartingWith("message"), (std::vector<std::string>{box, box}));
  const std::string ini = IniText();
  // After the boxes, the rewritten file holds CleanUp=0, Excl=1 and an empty ExtString, but still
  // no TwynOnly.
  EXPECT_NE(ini.find("CleanUp=0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Excl=1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ExtString=\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("TwynOnly"), std::string::npos) << ini;
}

TEST_F(ProgramTest, FileWithoutCreateNewDirIsUpgraded) {
  // CreateNewDir is left out, CleanUp and TwynOnly differ from the defaults, and a Path1 line and
  // a batch section follow.
  WriteIni(Ini({{"CreateNewDir", "<missing>"}, {"CleanUp", "1"}, {"TwynOnly", "0"}},
               "Path1=c:\\x\n[Batch1]\nDirPair1=c:\\a c:\\b\n"));
  HarnessResult r = Run("answer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  // A single box with the information icon announces the upgrade.
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{Message(
                "none", "information", "ok", "Error",
                "Replacing TANDRELL.INI with upgraded TANDRELL.INI - please reset your Options")}));
  const std::string ini = IniText();
  // Emptied and written again: the batch is gone, the keys read before the upgrade survive.
  EXPECT_EQ(ini.find("Batch1"), std::string::npos) << ini;
  // rfind with position 0 can only match at the start, so this checks that the file begins with
  // the old TwynOnly=0 and CleanUp=1.
  EXPECT_EQ(ini.rfind("[TANDRELL]\nTwynOnly=0\nAdd1To2=0\nAddBothWays=0\nCleanUp=1\n", 0), 0u)
      << ini;
  EXPECT_NE(ini.find("CreateNewDir=0\n"), std::string::npos) << ini;
}

TEST_F(ProgramTest, PreviousVersionFileIsReplaced) {
  // Only the file under the old name exists, holding TwynOnly=0.
  tmp_.Write("settings/TANDRL82.INI", "[TANDRELL]\nTwynOnly=0\n");
  HarnessResult r = Run("answer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{Message(
                "none", "information", "ok", "Error",
                "Replacing TANDRL82.INI with new TANDRELL.INI - please reset your Options")}));
  // The old file is deleted, and the new one holds the default TwynOnly=1, so the old value is not
  // carried over.
  EXPECT_FALSE(tmp_.Exists("settings/TANDRL82.INI"));
  EXPECT_NE(IniText().find("TwynOnly=1\n"), std::string::npos);
}

// --- the main window: lists, navigation, close ---

TEST_F(ProgramTest, SeparateLayoutWalksDirectoriesAndDrives) {
  // 105 and 106 are the Dir 1 and Dir 2 lists; 108 and 109 show their paths.
  tmp_.MakeDir("c/work/sub");
  tmp_.MakeDir("c/dos");
  tmp_.MakeDir("a/data");
  WriteIni(Ini({{"Path1", "c:\\work\\sub"}, {"Path2", "c:\\"}}));
  // [..] is the parent, [name] a subdirectory and [-a-] drive A; --drive maps the letter a to a
  // host folder.
  HarnessResult r = Run(
      "dblclick 105 [..]\n"
      "dblclick 106 [dos]\n"
      "dblclick 105 [-a-]\n"
      "dblclick 105 [data]\n"
      "click 1\n",
      {"--drive", "a=" + (tmp_ / "a")});
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  // Field 108 is logged on every change, so the four lines trace set-up, the parent, drive A's
  // root and a:\data.
  std::vector<std::string> dir1 = r.LinesStartingWith("text DIALOG_TANDRELSEP 108");
  EXPECT_EQ(dir1, (std::vector<std::string>{
                      "text DIALOG_TANDRELSEP 108 \"c:\\\\work\\\\sub\"",
                      "text DIALOG_TANDRELSEP 108 \"c:\\\\work\"",
                      "text DIALOG_TANDRELSEP 108 \"a:\\\\\"",
                      "text DIALOG_TANDRELSEP 108 \"a:\\\\data\"",
                  }));
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELSEP 109 \"c:\\\\dos\"")) << r.transcript;
  // The root lists no parent entry; drives come last.
  EXPECT_TRUE(r.Has("list DIALOG_TANDRELSEP 106 \"[dos]\"")) << r.transcript;
  const std::string ini = IniText();
  // Done saves the paths shown last, Path1 before Path2.
  EXPECT_NE(ini.find("Path1=a:\\data\nPath2=c:\\dos\n"), std::string::npos) << ini;
}

TEST_F(ProgramTest, Dir1LayoutKeepsDir2OnItsDrive) {
  tmp_.MakeDir("c/work/sub");
  tmp_.MakeDir("a/work");
  // UseDir1 chooses the Dir 1 layout, where Dir 2 is not picked on its own but follows Dir 1 on a
  // drive of its own.
  WriteIni(Ini({{"SelectSeparate", "0"},
                {"UseDir1", "1"},
                {"Path1", "c:\\work"},
                {"Path2", "a:\\data"}}));
  HarnessResult r = Run("dblclick 105 [sub]\nclick 1\n", {"--drive", "a=" + (tmp_ / "a")});
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.Has("window DIALOG_TANDRELDIR1 \"Tandrell 3.0\"")) << r.transcript;
  std::vector<std::string> dir2 = r.LinesStartingWith("text DIALOG_TANDRELDIR1 109");
  // Set-up already shows a:\work instead of the saved a:\data: Dir 2 takes Dir 1's path on its own
  // drive, then follows the move into sub.
  EXPECT_EQ(dir2, (std::vector<std::string>{"text DIALOG_TANDRELDIR1 109 \"a:\\\\work\"",
                                            "text DIALOG_TANDRELDIR1 109 \"a:\\\\work\\\\sub\""}));
  // The drive list holds drives only.
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELDIR1 106"),
            (std::vector<std::string>{"list DIALOG_TANDRELDIR1 106 \"[-a-]\"",
                                      "list DIALOG_TANDRELDIR1 106 \"[-c-]\""}));
}

TEST_F(ProgramTest, Dir1LayoutDriveChoiceIsNotTested) {
  tmp_.MakeDir("c/work");
  tmp_.MakeDir("a");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseDir1", "1"}, {"Path1", "c:\\work"},
                {"Path2", "c:\\work"}}));
  // Drive A holds no work folder, yet choosing A puts Dir 2 at a:\work, and Done saves that path.
  HarnessResult r = Run("dblclick 106 [-a-]\nclick 1\n", {"--drive", "a=" + (tmp_ / "a")});
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.Has("text DIALOG_TANDRELDIR1 109 \"a:\\\\work\"")) << r.transcript;
  EXPECT_NE(IniText().find("Path2=a:\\work\n"), std::string::npos);
}

// The drive chosen while Dir 1 is empty is the one later moves through Dir 1 put Dir 2 on.
TEST_F(ProgramTest, Dir1LayoutDriveChosenWhileDir1IsEmptyHolds) {
  tmp_.MakeDir("c/work/sub");
  tmp_.MakeDir("a");
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseDir1", "1"}, {"Path1", "c:\\work"},
                {"Path2", "c:\\work"}}));
  // Emptying Dir 1 blanks Dir 2. Drive A is chosen at that point, and after c:\work is typed back,
  // entering sub puts Dir 2 at a:\work\sub.
  HarnessResult r = Run("type 108 \"\"\ndblclick 106 [-a-]\ntype 108 c:\\work\n"
                        "dblclick 105 [sub]\nclick 1\n",
                        {"--drive", "a=" + (tmp_ / "a")});
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("text DIALOG_TANDRELDIR1 109"),
            (std::vector<std::string>{"text DIALOG_TANDRELDIR1 109 \"c:\\\\work\"",
                                      "text DIALOG_TANDRELDIR1 109 \"\"",
                                      "text DIALOG_TANDRELDIR1 109 \"a:\\\\work\\\\sub\""}));
  EXPECT_NE(IniText().find("Path2=a:\\work\\sub\n"), std::string::npos) << IniText();
}

TEST_F(ProgramTest, CloseWithAnEmptyFieldSavesNeitherPath) {
  tmp_.MakeDir("c/one");
  WriteIni(Ini({{"Path1", "c:\\one"}, {"Path2", "c:\\one"}}));
  // Field 109 is emptied, then the frame is closed instead of pressing Done, and one box is
  // answered.
  HarnessResult r = Run("type 109 \"\"\nclose\nanswer ok\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{ErrorBox("Directory Path 2 is invalid and will not be saved")}));
  // Path 1 was valid, yet both saved paths stay as they were.
  EXPECT_NE(IniText().find("Path1=c:\\one\nPath2=c:\\one\n"), std::string::npos);
}

TEST_F(ProgramTest, EscapeEndsTheProgramLikeDone) {
  // The transcript records the exit code, and Escape gives 0 just as Done does.
  HarnessResult r = Run("key escape\n");
  EXPECT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.Has("exit 0")) << r.transcript;
}

// --- batches ---

TEST_F(ProgramTest, BatchLayoutListsBatchesAndUsablePairs) {
  tmp_.MakeDir("c/a1");
  tmp_.MakeDir("c/a2");
  tmp_.MakeDir("c/b1");
  tmp_.MakeDir("c/b2");
  // Batch1 has a Description, an upper-case pair and a gap before DirPair4; Batch3 is missing
  // before Batch4.
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}},
               "[Batch1]\nDescription=Work things\nDirPair1=C:\\A1 c:\\a2\nDirPair2=c:\\b1 "
               "c:\\b2\nDirPair4=c:\\a1 c:\\b1\n"
               "[Batch2]\nDirPair1=c:\\b1 c:\\a1\n"
               "[Batch4]\nDirPair1=c:\\b1 c:\\a2\n"));
  // choose 112 2 picks the second entry of the batch box, Batch2, before Done.
  HarnessResult r = Run("choose 112 2\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  // A batch is shown by its Description, or else by its section name, and Batch4, after the
  // missing Batch3, is not offered. The pair list logs the two Batch1 pairs from set-up, then
  // Batch2's pair after the choice.
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELBAT 112"),
            (std::vector<std::string>{"list DIALOG_TANDRELBAT 112 \"Work things\"",
                                      "list DIALOG_TANDRELBAT 112 \"Batch2\""}));
  // The gap in the pair numbering ends the batch; pairs are lower-cased.
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELBAT 105"),
            (std::vector<std::string>{"list DIALOG_TANDRELBAT 105 \"c:\\\\a1 c:\\\\a2\"",
                                      "list DIALOG_TANDRELBAT 105 \"c:\\\\b1 c:\\\\b2\"",
                                      "list DIALOG_TANDRELBAT 105 \"c:\\\\b1 c:\\\\a1\""}));
  // Done writes the chosen batch as LastBatch.
  EXPECT_NE(IniText().find("LastBatch=Batch2\n"), std::string::npos) << IniText();
}

TEST_F(ProgramTest, BatchPairsRejectedByNoAndCancel) {
  tmp_.MakeDir("c/a1");
  // DirPair1 and DirPair3 each name one folder that does not exist; pairs 2 and 4 are usable.
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}, {"LastBatch", "batch1"}},
               "[Batch1]\nDirPair1=c:\\a1 c:\\missing1\nDirPair2=c:\\a1 c:\\a1\n"
               "DirPair3=c:\\missing2 c:\\a1\nDirPair4=c:\\a1 c:\\a1\n"));
  // The answers meet the four boxes in order: No to the first question, ok, Cancel to the second
  // question, ok.
  HarnessResult r = Run("answer no\nanswer ok\nanswer cancel\nanswer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  const std::string question =
      " Does Not Exist.  Do You Wish To Create This Directory?";
  EXPECT_EQ(
      r.LinesStartingWith("message"),
      (std::vector<std::string>{
          Message("none", "question", "yesnocancel", "Directory Path Invalid",
                  "The Directory Path c:\\\\missing1" + question),
          Message("none", "information", "ok", "Directory Path Invalid",
                  "This Directory Pair Will Be Ignored In All Operations - Fix In Your "
                  "TANDRELL.INI File."),
          Message("none", "question", "yesnocancel", "Directory Path Invalid",
                  "The Directory Path c:\\\\missing2" + question),
          Message("none", "information", "ok", "Directory Path Invalid",
                  "All Further Directory Pairs Will Be Ignored In All Operations - Fix In Your "
                  "TANDRELL.INI File."),
      }));
  // Pair 2 is listed; pair 4 is never read after the Cancel.
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELBAT 105"),
            (std::vector<std::string>{"list DIALOG_TANDRELBAT 105 \"c:\\\\a1 c:\\\\a1\""}));
  // No declines creating the folder, so it is not made.
  EXPECT_FALSE(tmp_.Exists("c/missing1"));
}

TEST_F(ProgramTest, NoBatchSectionIsReported) {
  // The batch layout is chosen, but the file has no batch section.
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}}));
  HarnessResult r = Run("answer ok\nclick 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{ErrorBox(
                "There Are No DirPair Entries In TANDRELL.INI - See \\\"Batch Mode\\\" in Help")}));
}

TEST_F(ProgramTest, LastBatchNamingAMissingEntrySelectsNothing) {
  tmp_.MakeDir("c/a1");
  // LastBatch names Batch7, which the box does not offer.
  WriteIni(Ini({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}, {"LastBatch", "Batch7"}},
               "[Batch1]\nDirPair1=c:\\a1 c:\\a1\n[Batch7]\nDirPair1=c:\\a1 c:\\a1\n"));
  HarnessResult r = Run("click 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELBAT 112").size(), 1u);
  // Batch7's pair is listed although the box offers Batch1 only.
  EXPECT_EQ(r.LinesStartingWith("list DIALOG_TANDRELBAT 105").size(), 1u);
  // LastBatch is written back unchanged although nothing is selected.
  EXPECT_NE(IniText().find("LastBatch=Batch7\n"), std::string::npos);
}

// --- the script itself ---

TEST_F(ProgramTest, ScriptRunningOutWhileTheWindowWaitsGives90) {
  // The empty script runs out while the window waits for input, and the harness exits with 90.
  HarnessResult r = Run("");
  EXPECT_EQ(r.exitCode, 90) << r.transcript;
}

// A script that is no file, or has no end, is refused before anything runs.
TEST_F(ProgramTest, HarnessRefusesScriptsThatAreNoFilesOrHaveNoEnd) {
  struct Row {
    std::vector<std::string> args;
    std::string input;
    std::string error;
  };
  // A real folder serves for the directory row.
  const std::string folder = tmp_.MakeDir("scripts");
  const Row rows[] = {
      {{"--script", "/dev/zero"}, "", "the script /dev/zero is a device, not a file"},
      {{"--script", folder}, "", "the script " + folder + " is a directory, not a file"},
      {{}, "click 1\n" + std::string(100000, 'x'), "line 2 of the script is longer than"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    HarnessResult r = Run(row.input, row.args);
    // Each refusal exits with 2, is reported on stderr and leaves an empty transcript.
    EXPECT_EQ(r.exitCode, 2) << r.errors;
    EXPECT_NE(r.errors.find("tandrell-harness: " + row.error), std::string::npos) << r.errors;
    EXPECT_EQ(r.transcript, "");
  }
  // Since no row ran the program, no settings file was ever created.
  EXPECT_FALSE(tmp_.Exists("settings/TANDRELL.INI"));
}

}  // namespace
}  // namespace tandrell
