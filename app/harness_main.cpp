// tandrell-harness: the whole program on the headless windowing backend, driven by a script of
// user actions, printing a transcript of what it shows (see docs/harness.md).
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/fault_injection.h"
#include "platform/headless/harness.h"
#include "platform/headless/headless_ui.h"
#include "platform/headless/script.h"
#include "platform/posix/drive_table.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile.h"
#include "platform/posix/posix_program_runner.h"

namespace tandrell {
namespace {

// Every argument, script and drive-mapping error ends here, with the error and the usage text on
// standard error and kExitUsage as the exit code.
int Usage(const std::string& error) {
  std::cerr << "tandrell-harness: " << error << "\n" << HarnessUsage();
  return kExitUsage;
}

int HarnessMain(const std::vector<std::string>& args) {
  std::string error;
  std::optional<HarnessOptions> options = ParseHarnessArgs(args, error);
  if (!options) return Usage(error);

  std::string script;
  std::string scriptError;
  // The script comes from the named file when one is given, otherwise from standard input; a
  // failed read is reported as a usage error.
  bool scriptRead = options->scriptFile ? ReadScriptFile(*options->scriptFile, script, scriptError)
                                        : ReadScriptFrom(STDIN_FILENO, script, scriptError);
  if (!scriptRead) return Usage(scriptError);

  // Without a settings directory, a ScratchDirectory supplies one. The unique_ptr keeps it alive
  // until HarnessMain returns.
  std::unique_ptr<ScratchDirectory> scratch;
  std::string settingsDir;
  if (options->settingsDir) {
    settingsDir = *options->settingsDir;
  } else {
    scratch = std::make_unique<ScratchDirectory>();
    settingsDir = scratch->path();
  }

  DriveTable drives;
  // Any --drive mapping replaces the table that would be loaded from the settings directory. A
  // single malformed mapping stops the run before anything starts.
  if (options->drives.empty()) {
    drives = LoadDriveTable(settingsDir);
  } else {
    for (const std::string& mapping : options->drives)
      if (!AddDriveMapping(drives, mapping))
        return Usage("--drive wants L=HOSTDIR, not '" + mapping + "'");
  }

  std::unique_ptr<PosixFileSystem> posix = MakePosixFileSystem(std::move(drives));
  // The faults the harness offers: reported free space and a disk that fills up in the middle
  // of a copy. Without them the program runs on the POSIX file system alone.
  std::unique_ptr<FaultyFileSystem> faulty;
  FileSystem* fs = posix.get();
  // The wrapper is built only when a fault is asked for, and then `fs` points at it. It is built
  // on *posix, which is declared first and so is destroyed after it.
  if (!options->freeSpace.empty() || options->failCopyWrite > 0) {
    faulty = std::make_unique<FaultyFileSystem>(*posix);
    for (const auto& [letter, bytes] : options->freeSpace) faulty->SetFreeSpace(letter, bytes);
    faulty->FailCopyWrite(options->failCopyWrite);
    fs = faulty.get();
  }
  std::unique_ptr<ProfileService> profile = MakePosixProfile(settingsDir);
  PosixProgramRunner programs(DefaultEditorCommand(), settingsDir);

  std::ios::sync_with_stdio(false);
  std::unique_ptr<HeadlessUi> ui;
  // A malformed script throws from the HeadlessUi constructor and is reported as a usage error
  // prefixed "script ".
  try {
    ui = std::make_unique<HeadlessUi>(script, std::cout);
  } catch (const ScriptSyntaxError& e) {
    return Usage(std::string("script ") + e.what());
  }

  Services services{*fs, *profile, *ui, programs};
  FirstCopyGuard guard;
  ProgramFiles files{HelpFileBesideExecutable()};
  // RunScripted drives the program with the script through `ui`, and its result is the harness's
  // exit code.
  return RunScripted(*ui, std::cout,
                     [&] { return RunProgram(services, guard, ShowState::Normal, files); });
}

}  // namespace
}  // namespace tandrell

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Any other exception that escapes is printed and mapped to kExitUsage rather than ending the
  // process abnormally.
  try {
    return tandrell::HarnessMain(args);
  } catch (const std::exception& e) {
    std::cerr << "tandrell-harness: " << e.what() << "\n";
    return tandrell::kExitUsage;
  }
}
