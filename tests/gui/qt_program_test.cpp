// The real desktop program on the Qt backend (offscreen), driven by the keyboard alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "platform/fault_injection.h"
#include "platform/posix/drive_table.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile.h"
#include "platform/posix/posix_program_runner.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::TempDir;

// The single-copy guard listens in the runtime directory. Each test gets its own, so that a
// test running beside another one (or beside the user's own Tandrell) is not taken for a
// second copy and ended at once.
void OwnRuntimeDirectory(const TempDir& tmp) {
  const std::string dir = tmp.MakeDir("runtime");
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", dir.c_str(), 1), 0);
}

// One step of the user: when a window with this caption is the active one, press this key.
struct Step {
  QString caption;
  int key;
};

// The top-most window of the program that is showing: a modal dialog first.
QWidget* ActiveTopWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->windowTitle().isEmpty()) return w;
  return nullptr;
}

// Presses the steps' keys as their windows come up; records the captions seen.
class KeyboardUser {
 public:
  explicit KeyboardUser(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  size_t done() const { return next_; }

 private:
  void Tick() {
    if (next_ >= steps_.size()) return;
    QWidget* top = ActiveTopWindow();
    if (!top || top->windowTitle() != steps_[next_].caption) return;
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    const int key = steps_[next_].key;
    ++next_;
    // The key may open a modal loop: send it after this timer slot has returned.
    QTimer::singleShot(0, target, [target, key] { QTest::keyClick(target, Qt::Key(key)); });
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer timer_;
};

// Runs the whole program. A user who never gets the windows they expect would wait for ever:
// the test gives up after a minute.
int RunWithDeadline(Services& services, QtPlatform& platform, const TempDir& tmp) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the program did not reach the expected windows";
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    std::_Exit(1);
  });
  guard.start(60000);
  const int code = RunProgram(services, platform.instanceGuard(), ShowState::Normal,
                              ProgramFiles{tmp / "TANDRL30.HLP"});
  guard.stop();
  return code;
}

// The settings of one pair, c:\one to c:\two, chosen separately, Twyn Only.
std::string OnePairSettings(bool confirmEveryFile, bool createBackup) {
  return std::string("[TANDRELL]\nTwynOnly=1\nAdd1To2=0\nAddBothWays=0\nCleanUp=0\n") +
         "ConfirmEveryFile=" + (confirmEveryFile ? "1" : "0") + "\n" +
         "CreateBackup=" + (createBackup ? "1" : "0") + "\n" +
         "CreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\nUseSubOnly=0\n"
         "UseBatchFile=0\nIncl=0\nExcl=1\nExtString=\nPath1=c:\\one\nPath2=c:\\two\n";
}

DriveTable DriveCAt(const std::string& dir) {
  DriveTable drives;
  EXPECT_TRUE(AddDriveMapping(drives, "c=" + dir));
  return drives;
}

// The whole program's services on the Qt backend, drive C at the test's folder c, the settings
// in its folder settings. Made after OwnRuntimeDirectory.
struct ProgramParts {
  explicit ProgramParts(const TempDir& tmp)
      : posix(MakePosixFileSystem(DriveCAt(tmp / "c"))),
        profile(MakePosixProfile(tmp / "settings")),
        programs(std::string("/bin/true"), tmp / "settings") {}
  // The services with `fs` as the file system (the POSIX one, or a wrapper of it).
  Services With(FileSystem& fs) { return Services{fs, *profile, platform.ui(), programs}; }

  int argc = 1;
  char name[9] = "tandrell";
  char* argv[2] = {name, nullptr};
  QtPlatform platform{argc, argv};
  std::unique_ptr<PosixFileSystem> posix;
  std::unique_ptr<ProfileService> profile;
  PosixProgramRunner programs;
};

TEST(QtProgram, TwynWithTheKeyboardOnly) {
  TempDir tmp;
  tmp.Write("c/one/report.txt", "newer text");
  tmp.Write("c/two/report.txt", "old");
  tmp.SetMTime("c/one/report.txt", testing::LocalTime(2024, 3, 7, 14, 5, 8));
  tmp.SetMTime("c/two/report.txt", testing::LocalTime(2023, 1, 2, 9, 0, 0));
  tmp.Write("settings/TANDRELL.INI", OnePairSettings(true, true));
  OwnRuntimeDirectory(tmp);
  ProgramParts parts(tmp);
  Services services = parts.With(*parts.posix);

  // Enter presses Twyn; Enter confirms the copy; Enter closes "Done"; Escape ends the program.
  KeyboardUser user({{"Tandrell 3.0", Qt::Key_Return},
                     {"Twyn Confirmation", Qt::Key_Return},
                     {"Done", Qt::Key_Return},
                     {"Tandrell 3.0", Qt::Key_Escape}});
  int code = RunWithDeadline(services, parts.platform, tmp);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(user.done(), 4u);
  EXPECT_EQ(tmp.Read("c/two/report.txt"), "newer text");
  EXPECT_EQ(tmp.MTime("c/two/report.txt"), tmp.MTime("c/one/report.txt"));
  // The older copy was kept as a backup.
  EXPECT_EQ(tmp.Read("c/two/report.~tx"), "old");
  EXPECT_NE(tmp.Read("settings/TANDRELL.INI").find("Path1=c:\\one\nPath2=c:\\two\n"),
            std::string::npos);
}

// Space on the progress dialog's Cancel while a big file is being copied: the copy is
// abandoned at once, the older copy stays exactly as it was, and nothing is left beside it.
TEST(QtProgram, CancelDuringABigCopyLeavesTheOlderCopyAsItWas) {
  TempDir tmp;
  constexpr int kMiB = 1 << 20;
  constexpr int kSlices = 40;
  tmp.Write("c/one/big.bin", std::string(kSlices * kMiB, 'n'));
  tmp.Write("c/two/big.bin", "the older copy");
  tmp.SetMTime("c/one/big.bin", testing::LocalTime(2024, 3, 7, 14, 5, 8));
  tmp.SetMTime("c/two/big.bin", testing::LocalTime(2023, 1, 2, 9, 0, 0));
  const auto olderTime = tmp.MTime("c/two/big.bin");
  tmp.Write("settings/TANDRELL.INI", OnePairSettings(false, false));
  OwnRuntimeDirectory(tmp);
  ProgramParts parts(tmp);
  // A slow device: every MiB takes a while, so that the whole copy takes seconds.
  FaultyFileSystem fs(*parts.posix);
  int writes = 0;
  fs.OnCopyWrite([&writes](int n) {
    writes = n;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  });
  Services services = parts.With(fs);

  // Enter presses Twyn; Space presses the progress dialog's Cancel, which has the focus; Enter
  // closes "Done"; Escape ends the program.
  KeyboardUser user({{"Tandrell 3.0", Qt::Key_Return},
                     {"Twyn Status", Qt::Key_Space},
                     {"Done", Qt::Key_Return},
                     {"Tandrell 3.0", Qt::Key_Escape}});
  int code = RunWithDeadline(services, parts.platform, tmp);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(user.done(), 4u);
  // The copy stopped in the middle of its bytes, not at the end of the file.
  EXPECT_GT(writes, 0);
  EXPECT_LT(writes, kSlices);
  EXPECT_EQ(tmp.Read("c/two/big.bin"), "the older copy");
  EXPECT_EQ(tmp.MTime("c/two/big.bin"), olderTime);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "c/two"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"big.bin"});
}

}  // namespace
}  // namespace tandrell
