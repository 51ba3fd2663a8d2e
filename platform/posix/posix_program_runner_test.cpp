#include "platform/posix/posix_program_runner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::string MakeExecutable(const TempDir& tmp, std::string_view rel, std::string_view content) {
  std::string path = tmp.Write(rel, content);
  chmod(path.c_str(), 0755);
  return path;
}

// Far longer than any of these programs takes on a loaded machine; it only keeps a test whose
// program never ends from waiting for ever.
constexpr auto kWaitDeadline = std::chrono::seconds(60);

// Polls until the program of `handle` has `expected` processes running; the runner pauses
// between polls. Fails, naming the last count, once the deadline has passed.
::testing::AssertionResult WaitForCount(PosixProgramRunner& runner, int handle, int expected) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitDeadline;
  int count = runner.InstanceCount(handle);
  while (count != expected) {
    if (std::chrono::steady_clock::now() > deadline)
      return ::testing::AssertionFailure()
             << "handle " << handle << " still has " << count << " processes running, not "
             << expected << ", after " << kWaitDeadline.count() << " s";
    count = runner.InstanceCount(handle);
  }
  return ::testing::AssertionSuccess();
}

// Waits until the program of `handle` has no process left.
::testing::AssertionResult WaitUntilEnded(PosixProgramRunner& runner, int handle) {
  return WaitForCount(runner, handle, 0);
}

// Waits until the file `path` exists.
::testing::AssertionResult WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitDeadline;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline)
      return ::testing::AssertionFailure()
             << path << " is still missing after " << kWaitDeadline.count() << " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionSuccess();
}

// A script that writes the show state and its arguments, one a line, to the file named by its
// first argument.
constexpr std::string_view kRecorder =
    "#!/bin/sh\n"
    "out=$1; shift\n"
    "{ echo \"show=$TANDRELL_SHOW\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
    " > \"$out.part\"\n"
    "mv \"$out.part\" \"$out\"\n";

struct NotepadCase {
  std::string commandLine;
  ShowState show;
  std::vector<std::string> hostFiles;  // files present in the settings directory
  std::string expected;                // what the editor receives; {dir} is the settings dir
};

TEST(PosixProgramRunnerTest, NotepadStartsTheEditorOnFilesOfTheSettingsDirectory) {
  const std::vector<NotepadCase> cases = {
      {"NOTEPAD.EXE TANDRELL.INI", ShowState::Maximized, {"TANDRELL.INI"},
       "show=maximized\n{dir}/TANDRELL.INI\n"},
      // The host file is spelt otherwise: it is still the one opened.
      {"notepad.exe TANDRELL.INI", ShowState::Normal, {"tandrell.ini"},
       "show=normal\n{dir}/tandrell.ini\n"},
      {"Notepad tandrell.ini", ShowState::Minimized, {"TANDRELL.INI"},
       "show=minimized\n{dir}/TANDRELL.INI\n"},
      // A file not there yet is named in the settings directory, for the editor to create.
      {"NOTEPAD.EXE  NEW.INI", ShowState::Normal, {}, "show=normal\n{dir}/NEW.INI\n"},
      // Paths, DOS paths and options are not file names of the settings directory.
      {"NOTEPAD.EXE /etc/hosts c:\\x.ini -n ..", ShowState::Normal, {},
       "show=normal\n/etc/hosts\nc:\\x.ini\n-n\n..\n"},
      {"NOTEPAD.EXE", ShowState::Normal, {}, "show=normal\n"},
  };
  for (const NotepadCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    TempDir tmp;
    std::string settings = tmp.MakeDir("settings");
    for (const std::string& f : c.hostFiles) tmp.Write("settings/" + f, "[TANDRELL]\n");
    std::string recorder = MakeExecutable(tmp, "recorder.sh", kRecorder);
    PosixProgramRunner runner(std::vector<std::string>{recorder, tmp / "out"}, settings);

    int handle = runner.Start(c.commandLine, c.show);
    ASSERT_GE(handle, 32);
    ASSERT_TRUE(WaitUntilEnded(runner, handle));

    std::string expected = c.expected;
    for (size_t at; (at = expected.find("{dir}")) != std::string::npos;)
      expected.replace(at, 5, settings);
    EXPECT_EQ(tmp.Read("out"), expected);
  }
}

TEST(PosixProgramRunnerTest, OtherProgramsRunWithoutAShell) {
  TempDir tmp;
  std::string recorder = MakeExecutable(tmp, "recorder.sh", kRecorder);
  PosixProgramRunner runner(tmp / "no-editor", tmp.path());

  // Found on PATH; the words reach it untouched, shell characters included. Every shell of
  // this user counts as a copy of sh, so the end of this one shows only in its output.
  int handle = runner.Start("sh " + recorder + " " + (tmp / "out1") + " a;b $HOME 'q'",
                            ShowState::Normal);
  ASSERT_GE(handle, 32);
  ASSERT_TRUE(WaitForFile(tmp / "out1"));
  EXPECT_EQ(tmp.Read("out1"), "show=normal\na;b\n$HOME\n'q'\n");

  // A host path as the first word.
  handle = runner.Start(recorder + " " + (tmp / "out2") + " TANDRELL.INI", ShowState::Maximized);
  ASSERT_GE(handle, 32);
  ASSERT_TRUE(WaitUntilEnded(runner, handle));
  EXPECT_EQ(tmp.Read("out2"), "show=maximized\nTANDRELL.INI\n");
}

TEST(PosixProgramRunnerTest, ProgramsThatCannotStartGiveTheirErrorCodes) {
  TempDir tmp;
  std::string plain = tmp.Write("plain.txt", "not a program\n");
  chmod(plain.c_str(), 0644);
  std::string garbage = MakeExecutable(tmp, "garbage", std::string("\x7f\x01\x02junk", 7));
  std::string dir = tmp.MakeDir("folder");

  struct Case {
    std::string commandLine;
    int expected;
  };
  const std::vector<Case> cases = {
      {"", 2},
      {"   ", 2},
      {"tandrell-no-such-program-on-path", 2},
      {tmp / "missing", 2},
      {tmp / "missing/deeper", 2},
      {plain, 11},
      {dir, 11},
      {garbage, 11},
  };
  PosixProgramRunner runner(tmp / "no-editor", tmp.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(runner.Start(c.commandLine, ShowState::Normal), c.expected);
  }

  // The stand-in for Notepad is missing or cannot run.
  EXPECT_EQ(runner.Start("NOTEPAD.EXE TANDRELL.INI", ShowState::Maximized), 2);
  PosixProgramRunner plainEditor(plain, tmp.path());
  EXPECT_EQ(plainEditor.Start("NOTEPAD.EXE TANDRELL.INI", ShowState::Maximized), 11);
  PosixProgramRunner noEditor(std::vector<std::string>{}, tmp.path());
  EXPECT_EQ(noEditor.Start("NOTEPAD.EXE TANDRELL.INI", ShowState::Maximized), 2);
}

// The editor here is a private copy of the shell running a loop that ends when "<file>.done"
// appears (or its folder goes away), so its copies can be told apart from every other process
// by their executable file.
class InstanceCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = tmp_.MakeDir("settings");
    shell_ = tmp_ / "editor-shell";
    fs::copy_file("/bin/sh", shell_);
    chmod(shell_.c_str(), 0755);
  }

  std::vector<std::string> Editor() const {
    return {shell_, "-c",
            "while [ ! -e \"$0.done\" ] && [ -d \"${0%/*}\" ]; do sleep 0.02; done"};
  }
  void Finish(std::string_view file) const {
    tmp_.Write("settings/" + std::string(file) + ".done", "");
  }

  TempDir tmp_;
  std::string settings_;
  std::string shell_;
};

TEST_F(InstanceCountTest, CountsEveryRunningCopyOfTheProgram) {
  PosixProgramRunner first(Editor(), settings_);
  PosixProgramRunner second(Editor(), settings_);
  EXPECT_EQ(first.InstanceCount(32), 0) << "no handle given out yet";

  int a = first.Start("NOTEPAD.EXE A.INI", ShowState::Maximized);
  ASSERT_GE(a, 32);
  EXPECT_EQ(first.InstanceCount(a), 1);

  // A copy started elsewhere counts too, like a Notepad that was already open.
  int b = second.Start("NOTEPAD.EXE B.INI", ShowState::Maximized);
  ASSERT_GE(b, 32);
  EXPECT_EQ(first.InstanceCount(a), 2);
  EXPECT_EQ(second.InstanceCount(b), 2);

  // A second start from the same runner gives a new handle of the same program.
  int c = first.Start("NOTEPAD.EXE C.INI", ShowState::Maximized);
  ASSERT_GE(c, 32);
  EXPECT_NE(c, a);
  EXPECT_EQ(first.InstanceCount(a), 3);
  EXPECT_EQ(first.InstanceCount(c), 3);
  EXPECT_EQ(first.InstanceCount(c + 1), 0);

  Finish("A.INI");
  Finish("C.INI");
  ASSERT_TRUE(WaitForCount(second, b, 1));
  EXPECT_EQ(first.InstanceCount(a), 1) << "the copy of the other runner still runs";
  Finish("B.INI");
  EXPECT_TRUE(WaitUntilEnded(first, a));
  EXPECT_TRUE(WaitUntilEnded(second, b));
  EXPECT_EQ(first.InstanceCount(c), 0);
}

TEST_F(InstanceCountTest, ProcessesOfOtherProgramsDoNotCount) {
  // A script is known by its own processes only: the shell copies running it do not count.
  std::string script = MakeExecutable(tmp_, "wait.sh",
                                      "#!/bin/sh\n"
                                      "while [ ! -e \"$1.done\" ] && [ -d \"${1%/*}\" ]; do "
                                      "sleep 0.02; done\n");
  PosixProgramRunner shells(Editor(), settings_);
  PosixProgramRunner scripts(script, settings_);
  int shell = shells.Start("NOTEPAD.EXE S.INI", ShowState::Normal);
  int waiting = scripts.Start("NOTEPAD.EXE W.INI", ShowState::Normal);
  ASSERT_GE(shell, 32);
  ASSERT_GE(waiting, 32);
  EXPECT_EQ(scripts.InstanceCount(waiting), 1);
  EXPECT_EQ(shells.InstanceCount(shell), 1);

  Finish("W.INI");
  EXPECT_TRUE(WaitUntilEnded(scripts, waiting));
  EXPECT_EQ(shells.InstanceCount(shell), 1);
  Finish("S.INI");
  EXPECT_TRUE(WaitUntilEnded(shells, shell));
}

// A copy's own forks that run no program of their own are part of it: a subshell that runs the
// whole waiting loop (and forks for every sleep in turn) leaves one copy. A copy that put itself
// in the background, by forking and leaving, still counts once.
TEST_F(InstanceCountTest, ForksOfACopyAreNoCopiesOfTheirOwn) {
  const std::string loop = "while [ ! -e \"$0.done\" ] && [ -d \"${0%/*}\" ]; do sleep 0.02; done";
  PosixProgramRunner foreground(
      std::vector<std::string>{shell_, "-c", "( " + loop + " ); :"}, settings_);
  int f = foreground.Start("NOTEPAD.EXE F.INI", ShowState::Normal);
  ASSERT_GE(f, 32);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(foreground.InstanceCount(f), 1) << "poll " << i;
  Finish("F.INI");
  EXPECT_TRUE(WaitUntilEnded(foreground, f));

  // The started shell writes its pid, starts the loop in the background and ends.
  PosixProgramRunner background(
      std::vector<std::string>{shell_, "-c", "echo $$ > \"$0.pid\"; ( " + loop + " ) &"},
      settings_);
  int g = background.Start("NOTEPAD.EXE G.INI", ShowState::Normal);
  ASSERT_GE(g, 32);
  const auto deadline = std::chrono::steady_clock::now() + kWaitDeadline;
  pid_t leaving = 0;
  // Until the shell has ended (and the runner, polling, has reaped it).
  for (;;) {
    std::string pidText = tmp_.Read("settings/G.INI.pid");
    if (!pidText.empty() && pidText.back() == '\n') leaving = std::stoi(pidText);
    EXPECT_GE(background.InstanceCount(g), 1);
    if (leaving > 0 && kill(leaving, 0) != 0) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the started shell never ended";
  }
  EXPECT_EQ(background.InstanceCount(g), 1) << "the loop left in the background";
  Finish("G.INI");
  EXPECT_TRUE(WaitUntilEnded(background, g));
}

TEST(DefaultEditorCommandTest, EnvironmentOverridesTheEditorBesideTheProgram) {
  const char* saved = std::getenv("TANDRELL_EDITOR");
  std::string savedValue = saved ? saved : "";

  unsetenv("TANDRELL_EDITOR");
  std::string self = fs::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(DefaultEditorCommand(), std::vector<std::string>{self + "/tandrell-editor"});
  setenv("TANDRELL_EDITOR", "   ", 1);
  EXPECT_EQ(DefaultEditorCommand(), std::vector<std::string>{self + "/tandrell-editor"});
  setenv("TANDRELL_EDITOR", " gvim  -f ", 1);
  EXPECT_EQ(DefaultEditorCommand(), (std::vector<std::string>{"gvim", "-f"}));

  if (saved)
    setenv("TANDRELL_EDITOR", savedValue.c_str(), 1);
  else
    unsetenv("TANDRELL_EDITOR");
}

}  // namespace
}  // namespace tandrell
