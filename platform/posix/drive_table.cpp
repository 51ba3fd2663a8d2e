#include "platform/posix/drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "support/ascii_text.h"

namespace tandrell {

namespace {

char DriveLetterOf(std::string_view name) {
  if (name.size() != 2 || name[1] != ':') return 0;
  return IsAsciiLetter(name[0]) ? LowerChar(name[0]) : 0;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Seconds within which a folder's times may not yet show a change made right after its reading
// (file systems with coarse time stamps).
constexpr time_t kRacySeconds = 2;

DriveTable ReadDriveFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  DriveTable table;
  table.folder = folder.string();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Taken before the entries, so that a change during the reading shows as a change later.
  struct stat st;
  if (stat(table.folder.c_str(), &st) == 0) {
    table.folderMtime = st.st_mtim;
    table.folderCtime = st.st_ctim;
    table.folderIno = st.st_ino;
    table.racy = time(nullptr) - st.st_mtim.tv_sec < kRacySeconds;
  }
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const char letter = DriveLetterOf(it->path().filename().native());
    if (letter == 0) continue;
    // A link to a drive that is not there now (an unplugged stick) still defines the drive.
    if (it->is_symlink(ec) || it->is_directory(ec)) table.roots[letter] = it->path().string();
  }
  if (table.roots.empty()) {
    const fs::path link = folder / "c:";
    fs::create_directory_symlink("/", link, ec);
    table.roots['c'] = ec ? std::string("/") : link.string();
  }
  return table;
}

}  // namespace

DriveTable LoadDriveTable(const std::string& settingsDir) {
  return ReadDriveFolder(std::filesystem::path(settingsDir) / "drives");
}

bool RefreshDriveTable(DriveTable& table) {
  if (table.folder.empty()) return false;
  struct stat st;
  if (!table.racy && stat(table.folder.c_str(), &st) == 0 && st.st_ino == table.folderIno &&
      SameTime(st.st_mtim, table.folderMtime) && SameTime(st.st_ctim, table.folderCtime))
    return false;
  table = ReadDriveFolder(table.folder);
  return true;
}

bool AddDriveMapping(DriveTable& table, std::string_view mapping) {
  if (mapping.size() < 3 || mapping[1] != '=') return false;
  const char letter = DriveLetterOf(std::string(1, mapping[0]) + ":");
  if (letter == 0) return false;
  const std::string dir(mapping.substr(2));
  if (dir.find('\0') != std::string::npos) return false;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  if (ec) return false;
  table.roots[letter] = abs.string();
  return true;
}

}  // namespace tandrell
