#pragma once
#include <cstdint>
#include <string>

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

}  // namespace tandrell
