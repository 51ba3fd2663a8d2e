// End to end on the media and paths people really use: a FAT stick, a Dir path without a drive,
// read-only sources, and a drive added to the table while the program runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_test_support.h"
#include "tests/support/scratch_mount.h"

namespace tandrell {
namespace {

using testing::ScratchMount;

// Twyn in the separate layout, then the "Done" dialog and Done.
const char* kTwynAndDone = "click 111\nkey enter\nclick 1\n";

std::map<std::string, std::string> Quiet(std::map<std::string, std::string> more) {
  std::map<std::string, std::string> keys = {{"TwynOnly", "0"}, {"Add1To2", "1"},
                                             {"ConfirmEveryFile", "0"}, {"CreateBackup", "0"}};
  for (const auto& [k, v] : more) keys[k] = v;
  return keys;
}

std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  return out;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST_F(ProgramTest, PathsWithoutADriveAreOnTheCurrentDrive) {
  tmp_.Write("c/one/a.txt", std::string(5000, 'a'));
  tmp_.MakeDir("c/two");
  WriteIni(Ini(Quiet({})));
  // Typed without a drive. Room enough on the real disk: the copy is made.
  const std::string typed = "type 108 \\one\ntype 109 \\two\n";
  HarnessResult r = Run(typed + kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("c/two/a.txt"), std::string(5000, 'a'));
  // Too little room: the message names drive C, not "\".
  tmp_.Write("c/one/b.txt", std::string(5000, 'b'));
  r = Run(typed + "click 111\nanswer ok\nkey enter\nclick 1\n", {"--free", "c=100"});
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_EQ(r.LinesStartingWith("message"),
            (std::vector<std::string>{Message(
                "none", "information", "ok", "Insufficient Disk Space",
                "The C Drive Has Insufficient Space For The File Operations Related To The "
                "\\\\ONE Directory.  This Directory Will Not Be Twyned.")}));
}

TEST_F(ProgramTest, CopyOfAReadOnlySourceCanBeUpdatedLater) {
  tmp_.Write("c/one/ro.txt", "first");
  tmp_.SetMTime("c/one/ro.txt", testing::LocalTime(2024, 1, 1, 10, 0, 0));
  ASSERT_EQ(chmod((tmp_ / "c/one/ro.txt").c_str(), 0444), 0);
  tmp_.Write("c/two/kept.txt", "old");
  tmp_.SetMTime("c/two/kept.txt", testing::LocalTime(2020, 1, 1, 10, 0, 0));
  ASSERT_EQ(chmod((tmp_ / "c/two/kept.txt").c_str(), 0640), 0);
  tmp_.Write("c/one/kept.txt", "new");
  tmp_.SetMTime("c/one/kept.txt", testing::LocalTime(2024, 1, 1, 10, 0, 0));
  WriteIni(Ini(Quiet({{"Path1", "c:\\one"}, {"Path2", "c:\\two"}})));
  HarnessResult r = Run(kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  // A new target is a normal file; an existing one keeps its mode.
  EXPECT_EQ(ModeOf(tmp_ / "c/two/ro.txt"), 0644u);
  EXPECT_EQ(ModeOf(tmp_ / "c/two/kept.txt"), 0640u);
  // The next Twyn updates it.
  ASSERT_EQ(chmod((tmp_ / "c/one/ro.txt").c_str(), 0644), 0);
  tmp_.Write("c/one/ro.txt", "second");
  tmp_.SetMTime("c/one/ro.txt", testing::LocalTime(2024, 2, 1, 10, 0, 0));
  ASSERT_EQ(chmod((tmp_ / "c/one/ro.txt").c_str(), 0444), 0);
  r = Run(kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("c/two/ro.txt"), "second");
}

// A link added to the drive table (settings/drives) while the program runs is a drive from the
// next listing on. Here the "editor" adds it, and the batch that names it is chosen afterwards.
TEST_F(ProgramTest, DriveAddedWhileTheProgramRunsIsUsedWithoutARestart) {
  tmp_.Write("c/one/a.txt", "a");
  tmp_.MakeDir("c/two");
  tmp_.MakeDir("d/two");
  tmp_.MakeDir("settings/drives");
  ASSERT_EQ(symlink((tmp_ / "c").c_str(), (tmp_ / "settings/drives/c:").c_str()), 0);
  WriteIni(Ini(Quiet({{"SelectSeparate", "0"}, {"UseBatchFile", "1"}}),
               "[Batch1]\nDescription=home\nDirPair1=c:\\one c:\\two\n"
               "[Batch2]\nDescription=stick\nDirPair1=c:\\one d:\\two\n"));
  const std::string editor = tmp_.Write(
      "plug-in.sh", "#!/bin/sh\nln -s '" + (tmp_ / "d") + "' '" + (tmp_ / "settings/drives/d:") + "'\n");
  ASSERT_EQ(chmod(editor.c_str(), 0755), 0);
  setenv("TANDRELL_EDITOR", editor.c_str(), 1);
  HarnessResult r = testing::RunHarness(TANDRELL_HARNESS, {"--settings", Settings()},
                                        "click 113\nchoose 112 2\nclick 111\nkey enter\nclick 1\n");
  unsetenv("TANDRELL_EDITOR");
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_TRUE(r.Has("list DIALOG_TANDRELBAT 105 \"c:\\\\one d:\\\\two\"")) << r.transcript;
  EXPECT_EQ(tmp_.Read("d/two/a.txt"), "a");
}

class FatStickTest : public ProgramTest {
 protected:
  void SetUp() override {
    std::string why;
    stick_ = ScratchMount::Fat(tmp_ / "stick.img", tmp_ / "stick", 16384, why);
    if (!stick_) GTEST_SKIP() << "no FAT file system to test on: " << why;
  }
  HarnessResult RunOnStick(const std::string& script) const {
    return Run(script, {"--drive", "f=" + stick_->dir()});
  }
  std::unique_ptr<ScratchMount> stick_;  // after tmp_: unmounted before its folder goes
};

// Every copy used to fail on FAT ("Cannot Copy File"): it takes no permission bits.
TEST_F(FatStickTest, TwynOntoAFatStickCopiesOnceAndPairsAfterACaseRename) {
  const struct {
    const char* name;
    std::time_t when;
  } files[] = {
      {"c/work/even.txt", testing::LocalTime(2024, 3, 1, 10, 0, 0)},
      {"c/work/odd.txt", testing::LocalTime(2024, 3, 1, 10, 0, 1)},
      {"c/work/report.txt", testing::LocalTime(2024, 3, 1, 10, 0, 3)},
      {"c/work/My Notes.text", testing::LocalTime(2024, 3, 1, 11, 59, 59)},
  };
  for (const auto& f : files) {
    tmp_.Write(f.name, f.name);
    tmp_.SetMTime(f.name, f.when);
  }
  tmp_.MakeDir("stick/work");
  WriteIni(Ini(Quiet({{"Path1", "c:\\work"}, {"Path2", "f:\\work"}})));
  HarnessResult r = RunOnStick(kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("stick/work/odd.txt"), "c/work/odd.txt");
  EXPECT_EQ(tmp_.Read("stick/work/My Notes.text"), "c/work/My Notes.text");

  // Right after: nothing to copy, in either direction.
  r = RunOnStick(kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("window DIALOG_TRANSFERSTATUS").empty()) << r.transcript;

  // Renamed on the stick in another case (which gives it the time of the rename there), then
  // changed at home: the pair still matches and the stick's file is replaced, not joined by a
  // second one.
  ASSERT_EQ(rename((tmp_ / "stick/work/report.txt").c_str(),
                   (tmp_ / "stick/work/Report.TXT").c_str()), 0);
  tmp_.Write("c/work/report.txt", "changed at home");
  tmp_.SetMTime("c/work/report.txt", (time(nullptr) + 86400) | 1);
  r = RunOnStick(kTwynAndDone);
  ASSERT_EQ(r.exitCode, 0) << r.transcript;
  EXPECT_TRUE(r.LinesStartingWith("message").empty()) << r.transcript;
  EXPECT_EQ(tmp_.Read("stick/work/Report.TXT"), "changed at home");
  EXPECT_EQ(HostNames(tmp_ / "stick/work").size(), 4u);
  r = RunOnStick(kTwynAndDone);
  EXPECT_TRUE(r.LinesStartingWith("window DIALOG_TRANSFERSTATUS").empty()) << r.transcript;
}

}  // namespace
}  // namespace tandrell
