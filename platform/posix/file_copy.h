#pragma once
#include <cstdint>
#include <string>

#include "platform/posix/io_hooks.h"

namespace tandrell {

// Copies up to `size` bytes from `in` to `out`, each at its current offset, in pieces of at
// most kCopyChunkBytes: by copy_file_range where the kernel can, else by sendfile, else
// through a buffer. Stops early when the source ends sooner. `hooks` (may be null) is asked
// before each piece. Returns the number of bytes copied, or -1 with errno set.
int64_t CopyFileBytes(int in, int out, uint64_t size, IoHooks* hooks);

// Renames `from` in folder `fromDir` to `to` in folder `toDir`, never replacing an entry that
// is there: renameat2 with RENAME_NOREPLACE, or where the file system lacks it a hard link and
// an unlink. False with errno set on failure (EEXIST when `to` is taken).
bool RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

}  // namespace tandrell
