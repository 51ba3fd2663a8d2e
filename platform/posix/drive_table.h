#pragma once
#include <map>
#include <string>
#include <string_view>

namespace tandrell {

// The drives of the DOS view: each letter stands for a host directory, its root.
struct DriveTable {
  // Host directory by lower-case drive letter ('a' to 'z').
  std::map<char, std::string> roots;
};

// The drive table kept in the settings directory: the folder "drives" holds one entry per
// drive, a symbolic link (or a directory) named "a:" to "z:". The drive's root is the entry
// itself, so a link changed later is followed at its next use. The folders are created when
// missing; when the folder defines no drive, the link "c:" -> "/" is created and used (and
// used all the same when it cannot be created).
DriveTable LoadDriveTable(const std::string& settingsDir);

// Adds a mapping given as "L=HOSTDIR" (a letter, "=", a host directory; a relative directory
// is taken from the process's working directory). A later mapping of the same letter replaces
// an earlier one. False, with the table unchanged, when the text is malformed.
bool AddDriveMapping(DriveTable& table, std::string_view mapping);

}  // namespace tandrell
