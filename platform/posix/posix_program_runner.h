#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace tandrell {

// The editor the runner starts in place of NOTEPAD.EXE: the words of $TANDRELL_EDITOR (split at
// blanks, no quoting) when that variable is set and not blank, else "tandrell-editor" in the
// directory of the running executable (found through /proc/self/exe). Empty when neither can
// be had.
std::vector<std::string> DefaultEditorCommand();

// Starts programs for the program and watches them, the way the original platform's WinExec
// and GetModuleUsage did.
//
// The command line is split into words at blanks and tabs. A first word of NOTEPAD.EXE or
// NOTEPAD (any case) starts the editor command instead; each of its arguments that is a bare
// file name (no slash, backslash or colon, not an option) names a file in the settings
// directory, matched without regard to case when no file of that exact name exists. Any other
// first word is a program looked up on PATH (or a host path when it holds a slash), started
// with the remaining words as its arguments. No shell ever sees the command line.
//
// A started program gets the show state in the environment variable TANDRELL_SHOW ("normal",
// "minimized" or "maximized"); the editor honours it, other programs ignore it.
class PosixProgramRunner : public ProgramRunner {
 public:
  // `editorCommand`: the editor program and any leading arguments; `settingsDir`: host path of
  // the directory in which bare file names are looked up.
  PosixProgramRunner(std::vector<std::string> editorCommand, std::string settingsDir);
  PosixProgramRunner(std::string editorPath, std::string settingsDir);
  // The programs started go on running; the runner only stops watching them.
  ~PosixProgramRunner() override;

  // Returns a handle of 32 or more when the program was started; 2 when it does not exist (or
  // the command line is empty), 11 when it exists but cannot be run (no execute permission, a
  // directory, not a program), 0 when the system has no memory or processes left for it.
  int Start(std::string_view commandLine, ShowState show) override;

  // The number of running processes of the program that `instance` started: those this runner
  // started and that have not ended yet (ended ones are reaped here), and any other process of
  // this user running the same executable file. A program that is a script is known by its
  // own processes only. A process that a copy forked and that has not run a program of its own
  // (a shell about to run a command, a worker) belongs to that copy and is not counted, unless
  // the copy that forked it has gone (a program that put itself in the background by forking
  // and leaving still counts once). 0 for an unknown handle. When the count is not 0, the call
  // gives other processes their turn for a few milliseconds before returning, so a caller that
  // polls does not keep a processor busy.
  int InstanceCount(int instance) override;

 private:
  struct Program {
    std::string path;            // host path the program was started from
    dev_t device = 0;            // identity of its executable file, to find other copies
    ino_t inode = 0;
    bool identified = false;
  };

  // Resolves a bare file name in the settings directory.
  std::string ResolveInSettingsDir(const std::string& name) const;
  // Reaps every started process that has ended.
  void ReapEnded();

  std::vector<std::string> editorCommand_;
  std::string settingsDir_;
  int nextHandle_ = 32;
  std::map<int, Program> programs_;   // handle -> program it started
  std::map<pid_t, int> running_;      // pid started here and not reaped -> handle
};

}  // namespace tandrell
