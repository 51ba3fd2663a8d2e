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

}  // namespace

DriveTable LoadDriveTable(const std::string& settingsDir) {
  namespace fs = std::filesystem;
  DriveTable table;
  const fs::path folder = fs::path(settingsDir) / "drives";
  std::error_code ec;
  fs::create_directories(folder, ec);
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
