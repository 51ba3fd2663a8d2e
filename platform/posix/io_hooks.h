#pragma once

namespace tandrell {

// Points where a test or the harness can make the POSIX file system's copy fail as a full or
// failing disk would. The default hooks let everything pass.
class IoHooks {
 public:
  virtual ~IoHooks() = default;
  // Called before each write into a copy's temporary file; a copy writes its bytes in pieces of
  // at most kCopyChunkBytes, and an empty file is written with no write at all. A non-zero
  // return value is taken as the errno of that write (ENOSPC for a full disk), and the copy
  // fails.
  virtual int BeforeCopyWrite() { return 0; }
  // Called before the finished temporary file replaces (or becomes) the target; a non-zero
  // return value is taken as the errno of that rename.
  virtual int BeforeCopyCommit() { return 0; }
  // Called before a copy gives its temporary file the target's permission bits, and before it
  // gives it the target's owner; a non-zero return value is taken as the errno of that call.
  // The file systems that keep no such metadata (FAT, some network mounts) refuse them with
  // EPERM, ENOSYS, EOPNOTSUPP or EINVAL.
  virtual int BeforeCopyChmod() { return 0; }
  virtual int BeforeCopyChown() { return 0; }
  // Called before a copy sets its temporary file's modification time; a non-zero return value
  // is taken as the errno of that call.
  virtual int BeforeCopyStamp() { return 0; }
  // Called before each file system that FlushWrites flushes is flushed; a non-zero return
  // value is taken as the errno of that flush.
  virtual int BeforeFlush() { return 0; }
};

// The largest piece one write of a copy moves.
inline constexpr unsigned long kCopyChunkBytes = 1UL << 20;

}  // namespace tandrell
