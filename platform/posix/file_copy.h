#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/io_hooks.h"

namespace tandrell {

// Copies up to `size` bytes from `in` to `out`, each at its current offset, in pieces of at
// most kCopyChunkBytes: by copy_file_range where the kernel can, else by sendfile, else
// through a buffer. Stops early when the source ends sooner. `hooks` (may be null) is asked
// before each piece. `observer` (may be null) is asked before the first piece and after each
// one; while it watches, a piece that takes longer than kSliceTarget halves the next ones (down
// to kMinSliceBytes) and quick ones double them again, so that a slow device still lets it
// speak every few tens of milliseconds. Returns the number of bytes copied, or -1 with errno
// set: ECANCELED when the observer stopped the copy.
int64_t CopyFileBytes(int in, int out, uint64_t size, IoHooks* hooks,
                      CopyObserver* observer = nullptr);

// The longest one piece of a watched copy should take, and the least it is cut down to.
inline constexpr int kSliceTargetMs = 40;
inline constexpr unsigned long kMinSliceBytes = 64UL << 10;

// Renames `from` in folder `fromDir` to `to` in folder `toDir`, never replacing an entry that
// is there: renameat2 with RENAME_NOREPLACE, or where the file system lacks it a hard link and
// an unlink. False with errno set on failure (EEXIST when `to` is taken).
bool RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

// Whether `err` from fchmod or fchown means that the file system keeps no such metadata (FAT
// and exFAT, FUSE file systems, network mounts with restricted metadata), so that a copy goes
// on without it.
bool MetadataRefused(int err);

// Opens an unnamed temporary file in the folder open at `dir` (O_TMPFILE), for writing. Invalid
// with errno set when that fails; TmpFileUnsupported(errno) tells whether the file system
// cannot make one at all.
// `mode` is the file's permission bits, less the umask (or as a default ACL of the folder says).
int OpenUnnamedTemp(int dir, mode_t mode = 0600);
bool TmpFileUnsupported(int err);
// Gives the unnamed temporary file `fd` the name `name` in the folder open at `dir`. Never
// replaces an entry: fails with EEXIST when the name is taken.
bool LinkUnnamed(int fd, int dir, const std::string& name);

// Hidden names of temporary files, for the file systems that cannot make unnamed ones:
// ".tandrell-BOOT-PID-START-N.tmp", where BOOT stands for the boot of the system, PID is the
// maker's process id, START its start time in clock ticks since the boot, and N counts. So a
// later listing can tell, without ever guessing, whether the process that made the file is
// gone: a process id may be reused, but not with the same start time within one boot.
class TempNames {
 public:
  // The identity of the calling process.
  TempNames();
  // The next name this process may use.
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
  unsigned long counter_ = 0;
};

// The start time of process `pid` in clock ticks since the boot; nullopt when it cannot be read.
std::optional<uint64_t> ProcessStartTicks(long pid);

// Whether a file system on device `dev` is flushed before a Twyn says it is done: one on a
// removable block device or on a USB bus (a stick, a card, an external disk; a partition counts
// as its disk), or a FUSE file system (whose device cannot be told and which often stands for
// such media). `sysRoot` is where sysfs is mounted and `mountInfo` the mount table of the
// process (read for device numbers that name no block device).
bool NeedsFlush(dev_t dev, const std::string& sysRoot = "/sys",
                const std::string& mountInfo = "/proc/self/mountinfo");

}  // namespace tandrell
