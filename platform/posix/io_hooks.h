#pragma once

namespace tandrell {

// The kinds of system calls the POSIX file system makes on behalf of its callers.
enum class SystemCall {
  kOpen,     // a file or folder opened (each one is closed again once)
  kStat,     // status of a file or folder (fstat, fstatat, fstatfs, fstatvfs)
  kList,     // a folder's names read (getdents, and the seek before it)
  kCopy,     // the kernel copies a piece of a file's bytes
  kChmod,
  kChown,
  kStamp,    // a modification time set
  kLink,     // a name given to an unnamed file
  kRename,
  kUnlink,
  kMakeDir,
  kOther,
};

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
  // Called before each system call of the kinds above that the file system makes for its
  // callers (the pieces of a copy's bytes are announced by BeforeCopyWrite instead), so that a
  // test can count them.
  virtual void BeforeSystemCall(SystemCall call) { (void)call; }
};

// Announces a system call to `hooks` (may be null).
inline void Announce(IoHooks* hooks, SystemCall call) {
  if (hooks) hooks->BeforeSystemCall(call);
}

// The largest piece one write of a copy moves.
inline constexpr unsigned long kCopyChunkBytes = 1UL << 20;

}  // namespace tandrell
