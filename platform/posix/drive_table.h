#pragma once
#include <sys/types.h>
#include <time.h>

#include <map>
#include <string>
#include <string_view>

namespace tandrell {

// The drives of the DOS view: each letter stands for a host directory, its root.
struct DriveTable {
  // Host directory by lower-case drive letter ('a' to 'z').
  std::map<char, std::string> roots;
  // The folder the table was read from; empty for a table given otherwise (it is then never
  // read again).
  std::string folder;
  // That folder's state when it was read, to tell whether a link was added or removed since.
  struct timespec folderMtime {};
  struct timespec folderCtime {};
  ino_t folderIno = 0;
  // The folder changed too close to its reading for its times to tell a later change.
  bool racy = false;
};

// The drive table kept in the settings directory: the folder "drives" holds one entry per
// drive, a symbolic link (or a directory) named "a:" to "z:". The drive's root is the entry
// itself, so a link changed later is followed at its next use. The folders are created when
// missing; when the folder defines no drive, the link "c:" -> "/" is created and used (and
// used all the same when it cannot be created).
DriveTable LoadDriveTable(const std::string& settingsDir);

// Reads the table again from its folder when that folder changed since the table was read (a
// link added, removed or replaced), so that a change takes effect without a restart. Costs one
// stat when nothing changed. True when the table was read again.
bool RefreshDriveTable(DriveTable& table);

// Adds a mapping given as "L=HOSTDIR" (a letter, "=", a host directory; a relative directory
// is taken from the process's working directory). A later mapping of the same letter replaces
// an earlier one. False, with the table unchanged, when the text is malformed.
bool AddDriveMapping(DriveTable& table, std::string_view mapping);

}  // namespace tandrell
