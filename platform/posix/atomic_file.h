#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/io_hooks.h"
#include "platform/posix/unique_fd.h"

namespace tandrell {

// The one home of "write a temporary file, then give it the target's name": the settings file,
// the editor's save and the copies of a Twyn all write through AtomicFile, on the pieces below.

// Renames `from` in folder `fromDir` to `to` in folder `toDir`, never replacing an entry that
// is there: renameat2 with RENAME_NOREPLACE, or where the file system lacks it a hard link and
// an unlink. False with errno set on failure (EEXIST when `to` is taken).
bool RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

// Opens an unnamed temporary file in the folder open at `dir` (O_TMPFILE), for writing. Invalid
// with errno set when that fails; TmpFileUnsupported(errno) tells whether the file system
// cannot make one at all.
// `mode` is the file's permission bits, less the umask (or as a default ACL of the folder says).
int OpenUnnamedTemp(int dir, mode_t mode = 0600);
bool TmpFileUnsupported(int err);
// Gives the unnamed temporary file `fd` the name `name` in the folder open at `dir`. Never
// replaces an entry: fails with EEXIST when the name is taken.
bool LinkUnnamed(int fd, int dir, const std::string& name);

// Hidden names of temporary files: ".tandrell-BOOT-PID-START-N.tmp", where BOOT stands for the
// boot of the system, PID is the maker's process id, START its start time in clock ticks since
// the boot, and N counts (across every TempNames of the process). So a later listing can tell,
// without ever guessing, whether the process that made the file is gone: a process id may be
// reused, but not with the same start time within one boot.
class TempNames {
 public:
  // The identity of the calling process.
  TempNames();
  // The next name this process may use (a forked child takes its own identity).
  std::string Next();
  // Whether `name` is a temporary name of this program whose maker is gone, so that the file
  // may be removed. A name made in another boot, or on another computer sharing the folder, is
  // only taken as left behind once its file has not changed for kForeignTempSeconds. `st` is
  // the file's status; `now` the current time. The names of earlier versions
  // (".tandrell-PID-N.tmp") are taken as left behind once their process id is unused and the
  // file has not changed for kForeignTempSeconds.
  bool LeftBehind(std::string_view name, const struct stat& st, time_t now) const;

  static constexpr time_t kForeignTempSeconds = 3600;

 private:
  std::string boot_;
  long pid_;
  uint64_t start_;
};

// The start time of process `pid` in clock ticks since the boot; nullopt when it cannot be read.
std::optional<uint64_t> ProcessStartTicks(long pid);

// How hard a finished file is pushed to the disk before it replaces its target.
//   kSync: the file is flushed (fsync) before the rename and its folder after it, so that after a
//          power cut the target holds either the old bytes or the new ones whole, never an empty
//          or partial file under the target's name. The settings file and the editor's save use
//          it: each is one small file that the user made by hand or by an explicit action, and a
//          lost settings file silently resets the program.
//   kNone: no flush; the rename alone keeps readers from ever seeing a partial file while the
//          system runs. For bulk copies, where a flush per file would cost more than the copy
//          and the source is still there to copy again.
enum class Durability { kNone, kSync };

// Whether Commit may replace an entry that already has the target's name.
enum class Replace { kAllowed, kNever };

// Whether the temporary may be an unnamed file.
//   kNamed: always a hidden name (TempNames), made with the caller's mode. For single files that
//           are written by hand (settings, the editor), where a rename replaces the target anyway.
//   kUnnamedWhereSupported: an unnamed file (O_TMPFILE) made with the caller's mode, so that a
//           process killed in the middle leaves nothing behind; where the file system cannot
//           make one (FAT, FUSE), a hidden name made 0600, private until the caller sets its
//           bits, which a later directory search removes once its maker is gone (see TempNames).
enum class TempKind { kNamed, kUnnamedWhereSupported };

// A new file written beside its target and moved into place only when whole: "write a temporary
// file, then give it the target's name". The temporary lies in the target's folder (same file
// system, so the final step is atomic). A named one is created with O_CREAT|O_EXCL so that no
// existing file, or a link planted under the name, is ever opened in its stead.
//
// Committing: a named temporary is renamed (Replace::kNever: without replacing). An unnamed one
// is linked to a free name for Replace::kNever; for Replace::kAllowed it first gets a hidden
// name, since only a rename replaces a file in one step.
//
// Every path that does not end in a successful Commit removes the temporary: a failed write or
// commit, and a writer that is dropped or destroyed unfinished.
//
// `hooks` (may be null) hear of each open, link and rename before it is made.
//
// Errors follow the POSIX layer's convention: false with errno set.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Abandon(); }

  // Creates the temporary in the folder open as `dir`. The descriptor is borrowed: it must stay
  // open until Commit or Abandon. `mode` is passed to open, so the umask applies (see TempKind).
  bool Create(int dir, mode_t mode, TempKind kind = TempKind::kNamed, IoHooks* hooks = nullptr);
  // The same in the folder at `folder` (a path), which the writer opens and keeps.
  bool Create(const std::string& folder, mode_t mode);

  // The temporary's descriptor (valid between Create and Finish, for an unnamed one until
  // Commit) and its name in the folder (empty for an unnamed one).
  int fd() const { return file_.get(); }
  const std::string& name() const { return name_; }
  // Whether the temporary has no name.
  bool unnamed() const { return unnamed_; }

  // Writes all of `bytes` at the current offset, retrying short and interrupted writes.
  bool WriteAll(std::string_view bytes);

  // Flushes the temporary as `durability` says and closes a named one (a failure that a network
  // file system reports only at close is caught here); an unnamed one is closed by Commit, just
  // after it got its name. The temporary stays until Commit or Abandon.
  bool Finish(Durability durability);

  // Gives the finished temporary the name `target` in the folder. With Replace::kNever an
  // existing entry of that name fails the call with EEXIST, and the writer may Commit to another
  // name. With kSync the folder is flushed afterwards; the file is in place whatever that gives.
  bool Commit(const std::string& target, Replace replace);

  // Removes the temporary now, if there still is one.
  void Abandon();

 private:
  UniqueFd ownDir_;  // the folder, when the writer opened it itself
  int dir_ = -1;
  UniqueFd file_;
  std::string name_;  // the temporary's name; empty when unnamed, committed or removed
  IoHooks* hooks_ = nullptr;
  Durability durability_ = Durability::kNone;
  bool finished_ = false;
  bool unnamed_ = false;
};

}  // namespace tandrell
