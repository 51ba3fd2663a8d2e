#pragma once
#include <memory>

#include "platform/file_system.h"
#include "platform/posix/drive_table.h"
#include "platform/posix/io_hooks.h"

namespace tandrell {

// The DOS file services over the host file system (see FileSystem for the contract, and
// DosResolver and FolderNames for how DOS paths and names map to host ones).
//
// Beyond the interface:
// - Each drive keeps its own current directory (at first its root). The current drive is at
//   first C: when the table has it, else the table's first drive.
// - A directory search lists plain files, and with the mask's bits hidden files (names starting
//   with a dot) and folders; in a folder below the root a search for folders also yields "."
//   and "..". Symbolic links, devices, pipes and sockets are never listed. Entries come sorted
//   by name ("." and ".." first). A file is read-only (0x01) when it lacks write permission;
//   the archive bit is never set. Stamps are the host modification time in local time.
// - A file without write permission is read-only for every user, root included: it is absent
//   to OpenReadWrite and can be neither erased, truncated nor copied over.
// - New entries (CreateOrTruncate, MakeDirectory, Rename's target) take the last name of the
//   path as the caller wrote it. A copy to a missing target takes the source's host name, and a
//   folder made like another (MakeDirectoryLike) the model's; only where the file system refuses
//   that name (FAT has no room for some characters) the name the caller wrote. Where the target
//   folder holds an entry of that host name already (shown under another DOS name beside a
//   rival in letter case, see FolderNames), or the name is taken by the time it is made, the
//   copy fails and nothing is made.
// - A copy over an existing file whose host name differs from the source's only in letter case
//   fails when either folder holds another name of that spelling: it is not clear which of the
//   rivals the file is meant for, and a file not touched is better than one touched wrongly.
// - A replaced copy target keeps its owner and group where the process may give them (root
//   always can), besides its permission bits. Extended attributes and ACLs are not carried.
// - ChangeDirectory("") fails and changes nothing.
class PosixFileSystem : public FileSystem {
 public:
  // Hooks asked during copies (nullptr for none). They must outlive their installation.
  virtual void SetIoHooks(IoHooks* hooks) = 0;
};

std::unique_ptr<PosixFileSystem> MakePosixFileSystem(DriveTable table);

}  // namespace tandrell
