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

// Whether `err` from fchmod or fchown means that the file system keeps no such metadata (FAT
// and exFAT, FUSE file systems, network mounts with restricted metadata), so that a copy goes
// on without it.
bool MetadataRefused(int err);

// The text of a small file (of /proc or /sys) up to its first zero byte; empty when it cannot
// be read.
std::string ReadSmallFile(const std::string& path);

// Whether a file system on device `dev` is flushed before a Twyn says it is done: one on a
// removable block device or on a USB bus (a stick, a card, an external disk; a partition counts
// as its disk), or a FUSE file system (whose device cannot be told and which often stands for
// such media). `sysRoot` is where sysfs is mounted and `mountInfo` the mount table of the
// process (read for device numbers that name no block device).
bool NeedsFlush(dev_t dev, const std::string& sysRoot = "/sys",
                const std::string& mountInfo = "/proc/self/mountinfo");

}  // namespace tandrell
