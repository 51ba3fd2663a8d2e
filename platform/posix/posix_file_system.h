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
// - Permission bits and owner are carried where the file system keeps them and left out where
//   it refuses them (FAT, FUSE, network mounts): only the bytes and the stamp are essential.
//   The stamp is read back after a copy; one the file system does not keep fails the copy.
//   During a Twyn, file systems known to keep stamps exactly (ext2/3/4, XFS, Btrfs, tmpfs, told
//   apart by statfs once per device) are spared the read-back for times of the 32-bit range.
//
// What a Twyn remembers (between BeginTwyn and EndTwyn), so that a copy of a small file costs
// few system calls, and why each fact is safe to reuse:
// - Open folders (DosResolver): a folder found once is used again through the descriptor kept
//   open, not found again by its path. It was reached without following any link and cannot
//   become one; a folder renamed meanwhile is still the folder the Twyn set out to update, and
//   one removed meanwhile takes no new entry.
// - The names in those folders (NameCache): used without asking the folder whether it changed.
//   A directory search still looks at the folder as it is now, so every comparison rests on a
//   current listing. Per file, a kept name can be wrong in two ways only, and neither harms:
//   a name taken by someone else since is still refused, since new files are made only by
//   calls that never replace (linkat, RENAME_NOREPLACE, O_EXCL); a file gone since fails the
//   operation, which reports it.
// - The status each plain file had when its folder was searched: it gives the date texts
//   (which thereby show the stamps that were compared), and it is what a target about to be
//   replaced must still be: the file under the target's name is looked at again (by fstatat,
//   with its read-only check) and must have the same device, inode, size and time, else the
//   copy fails rather than replace a file edited since the comparison. A copy never trusts the
//   kept status of its source: the bytes, the stamp and the permission bits it carries come
//   from the descriptor it reads from (one fstat), so a source changed meanwhile is copied as
//   it is now, with its own stamp.
// - Per device, whether the file system keeps stamps exactly; per folder, whether it has a
//   default ACL, which with the umask says whether a new file comes out with the bits it is
//   made with (then no fchmod follows). Device numbers may be reused by another medium later,
//   so these are forgotten at the end of each Twyn.
// Everything else is asked anew: symbolic links are refused as always (O_NOFOLLOW), read-only
// files are judged from their current status, and outside a Twyn nothing is remembered beyond
// the names, which are then checked against the folder's times at every use.
// - A copy's temporary file has no name (O_TMPFILE) where the file system allows, so that a
//   killed copy leaves nothing. Elsewhere it has a hidden name ".tandrell-BOOT-PID-START-N.tmp"
//   (see TempNames), and a directory search removes such files of makers that are gone.
// - The drive table is read again when its folder changed, at the next directory search,
//   change of directory or drive, or list of drives.
// - FlushWrites flushes (syncfs) the file systems written since its last call that lie on a
//   removable or USB device, or are FUSE file systems (see NeedsFlush).
// - ChangeDirectory("") fails and changes nothing.
class PosixFileSystem : public FileSystem {
 public:
  // Hooks asked during copies (nullptr for none). They must outlive their installation.
  virtual void SetIoHooks(IoHooks* hooks) = 0;
};

std::unique_ptr<PosixFileSystem> MakePosixFileSystem(DriveTable table);

}  // namespace tandrell
