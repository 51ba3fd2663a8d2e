// tandrell: the desktop program. Wires the POSIX file and settings services and the Qt windowing
// backend to the program entry.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/posix/drive_table.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile.h"
#include "platform/posix/posix_program_runner.h"
#include "platform/qt/qt_platform.h"

namespace {

// The help file: beside the program in a build tree, else in the installed share folder.
std::string FindHelpFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "TANDRL30.HLP";
  const fs::path dir = exe.parent_path();
  for (const fs::path& candidate :
       {dir / "TANDRL30.HLP", dir / ".." / "share" / "tandrell" / "TANDRL30.HLP"}) {
    if (fs::exists(candidate, ec)) return candidate.lexically_normal().string();
  }
  return (dir / ".." / "share" / "tandrell" / "TANDRL30.HLP").lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tandrell;
  QtPlatform platform(argc, argv);

  std::unique_ptr<ProfileService> profile = MakePosixProfile();
  std::optional<std::string> settingsDir = profile->WindowsDirectory();
  // Without a settings directory the program still starts: it reports the missing "Windows
  // directory" itself, and the drive table falls back to c: = /.
  DriveTable drives;
  if (settingsDir) {
    drives = LoadDriveTable(*settingsDir);
  } else {
    AddDriveMapping(drives, "c=/");
  }
  std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(std::move(drives));
  PosixProgramRunner programs(DefaultEditorCommand(), settingsDir.value_or(""));

  Services services{*fs, *profile, platform.ui(), programs};
  ProgramFiles files{FindHelpFile()};
  return RunProgram(services, platform.instanceGuard(), ShowState::Normal, files);
}
