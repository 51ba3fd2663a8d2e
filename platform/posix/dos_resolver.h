#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/drive_table.h"
#include "platform/posix/folder_names.h"
#include "platform/posix/name_cache.h"
#include "platform/posix/unique_fd.h"

namespace tandrell {

// A DOS path taken apart: its drive and the names from that drive's root, with ".", ".." and
// empty names worked out. The names are as the caller typed them.
struct DosLocation {
  char drive = 0;  // lower-case letter
  std::vector<std::string> parts;
};

// A folder's descriptor, shared by every OpenFolder that stands for one opening of it.
class FolderFd {
 public:
  int get() const { return open_ ? open_->fd.get() : -1; }
  bool valid() const { return get() >= 0; }
  void Reset(int fd) { open_ = std::make_shared<Opening>(UniqueFd(fd)); }
  // Whether the descriptor still reads the folder's names from their start: true until the
  // first listing, which is asked for here (a listing needs no rewind before it).
  bool TakeFirstListing() const { return open_ && !std::exchange(open_->listed, true); }

 private:
  struct Opening {
    explicit Opening(UniqueFd f) : fd(std::move(f)) {}
    UniqueFd fd;
    bool listed = false;
  };
  std::shared_ptr<Opening> open_;
};

// Where a folder stands below its drive's root.
struct FolderPath {
  std::vector<std::string> dos;  // the DOS names of the folders from the root, as listed
  std::string host;              // their host names from the root, joined by "/" ("" for the root)
};

// The path of a drive's root.
const std::shared_ptr<const FolderPath>& RootFolderPath();

// A host folder reached from a DOS path, open for reading.
struct OpenFolder {
  FolderFd fd;
  struct stat st {};
  // Shared by the copies of one folder: a run asks for the same folder for every file it handles.
  std::shared_ptr<const FolderPath> path = RootFolderPath();

  const std::vector<std::string>& dosPath() const { return path->dos; }
  const std::string& hostPath() const { return path->host; }
};

// A DOS path whose folder exists: the folder, the last name as typed, and the entry that name
// stands for (null when there is none).
struct Located {
  OpenFolder folder;
  std::shared_ptr<FolderNames> names;
  std::string name;
  const FolderEntry* entry = nullptr;  // points into `names`; valid until it changes
};

// Drives, per-drive current directories and path resolution of the DOS view.
//
// Resolution walks from the drive's root one folder at a time with O_NOFOLLOW: a symbolic link
// below the root never leads anywhere. The root itself (the drive table's entry) may be a link.
//
// A folder once reached is remembered with its host path below the root, and reached again in
// one openat2 call that refuses every symbolic link on the way (RESOLVE_NO_SYMLINKS); it counts
// only when it still is the same folder (device and inode). So a run over many files of one
// folder neither walks nor lists the folders above it again: a busy parent such as /tmp would
// otherwise be listed anew for nearly every file. What is given up: a name in a parent folder
// that gains a rival (another program makes "Work" beside "work") still leads where it led.
//
// While holding (during a Twyn), a folder once opened stays open and is used again as it is,
// without resolving its path again: a Twyn keeps working in the folders it found, as a tree
// copy that works from open folders does, even when one is renamed meanwhile. It cannot be led
// elsewhere by a symbolic link made later, since it is never resolved again; a folder removed
// meanwhile refuses every new entry. The names in held folders are trusted the same way (see
// NameCache). A folder not yet held is reached from its nearest held parent, one level at a
// time from there, rather than from the root: the Twyn of a tree opens each subfolder below a
// folder it already holds.
class DosResolver {
 public:
  explicit DosResolver(DriveTable table);

  // Starts and ends holding; they nest, and the outermost pair counts.
  void BeginHolding();
  void EndHolding();
  bool holding() const { return holdDepth_ > 0; }
  void SetIoHooks(IoHooks* hooks) {
    hooks_ = hooks;
    cache_.SetIoHooks(hooks);
  }

  // Reads the drive table again when its folder changed (RefreshDriveTable). A drive that is
  // gone loses its current directory; when it was the current drive, C: (or the first drive)
  // becomes current.
  void RefreshDrives();

  bool HasDrive(char letter) const;
  const DriveTable& table() const { return table_; }
  char currentDrive() const { return current_; }
  bool SelectDrive(char letter);
  // The current directory of a drive, as the DOS names of its folders from the root.
  const std::vector<std::string>& CurrentParts(char drive) const;
  void SetCurrentParts(char drive, std::vector<std::string> parts);

  // Takes a path apart. A path without a drive means the current drive, one without a leading
  // backslash (or slash) starts at that drive's current directory; dots at the end of a name
  // are dropped ("MAI~N." is "MAI~N"). nullopt for a malformed path (a bad drive letter, a zero
  // byte, a name longer than a host name can be or made of dots only, ".." above the root).
  std::optional<DosLocation> Parse(std::string_view path) const;

  // Opens the folder reached by `parts` from the drive's root. nullopt when the drive is not in
  // the table or a name does not stand for a real folder.
  std::optional<OpenFolder> Open(char drive, std::span<const std::string> parts);
  // Resolves a path that names an entry (not a root): its folder must exist; the entry need not.
  std::optional<Located> Locate(std::string_view path);

  // The names of an open folder; null when it cannot be listed.
  std::shared_ptr<FolderNames> Names(const OpenFolder& folder) {
    return cache_.Get(folder.fd.get(), folder.st, false, [&] { return folder.fd.TakeFirstListing(); });
  }
  // The names of an open folder as they are now: its status is read again (into `folder.st`)
  // and kept names count only when the folder's times say they are current.
  std::shared_ptr<FolderNames> FreshNames(OpenFolder& folder);
  NameCache& cache() { return cache_; }

  // Whether this process may write to the file of `st`, judged from its permission bits alone,
  // so that a file without write permission is read-only for every user, root included.
  bool WritableByMode(const struct stat& st) const;
  // Likewise for reading; root may read every file.
  bool ReadableByMode(const struct stat& st) const;

 private:
  struct Reached {
    std::shared_ptr<const FolderPath> path;
    dev_t dev;
    ino_t ino;
  };
  // Opens a remembered folder again; false when that is not possible or it is another folder.
  bool Reopen(const std::string& root, const Reached& reached, OpenFolder& f);
  // The held folder of one of the last few paths located whose folder part is, byte for byte,
  // `folderPart`; null when none.
  const OpenFolder* RecentFolder(std::string_view folderPart) const;
  // Lets go of the held folders.
  void ForgetHeld();

  struct Recent {
    std::string dosPath;  // the path up to its last separator, as the caller wrote it
    std::optional<OpenFolder> folder;
  };

  DriveTable table_;
  char current_ = 'c';
  std::map<std::string, Reached> reached_;  // by drive letter and upper-cased DOS path
  std::map<std::string, OpenFolder> held_;  // the same keys; a drive's root by its letter
  // Folders of the last paths located while holding (a run alternates between its two sides),
  // all of them in held_.
  std::array<Recent, 4> recent_;
  size_t nextRecent_ = 0;
  int holdDepth_ = 0;
  IoHooks* hooks_ = nullptr;
  bool haveOpenat2_ = true;
  std::map<char, std::vector<std::string>> cwd_;
  NameCache cache_;
  uid_t euid_;
  std::vector<gid_t> groups_;
};

}  // namespace tandrell
