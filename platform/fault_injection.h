#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/io_hooks.h"
#include "platform/posix/posix_file_system.h"

namespace tandrell {

// A file system that fails where a test or the harness asks it to, and otherwise does what the
// POSIX file system below it does. While it lives it is that file system's copy hooks, so that
// a copy can fail in the middle of its bytes exactly as on a full disk: the target is left as
// it was and no temporary file remains.
//
// Path matches compare the DOS path as the caller passed it, letter case ignored; an empty
// match text matches every path.
class FaultyFileSystem : public FileSystemWrapper, private IoHooks {
 public:
  explicit FaultyFileSystem(PosixFileSystem& target);
  ~FaultyFileSystem() override;

  // The n-th write of copies from now on (counting from 1; a copy writes each MiB of its bytes
  // with one write, an empty file with none) fails with ENOSPC. 0 turns this off.
  void FailCopyWrite(int n);
  // `action` runs before every write of copies with that write's number (counting from 1 since
  // the last FailCopyWrite), e.g. to act as the user would in the middle of a long copy, or to
  // make a copy slow. An empty function turns this off.
  void OnCopyWrite(std::function<void(int)> action) { onWrite_ = std::move(action); }
  // Every copy fails just before its temporary file would replace the target.
  void FailCopyCommit(bool fail) { failCommit_ = fail; }
  // Copies meet these errors when they give their temporary file the target's permission bits
  // (fchmod), owner (fchown) or modification time (futimens); 0 lets the call through. FAT and
  // some network mounts refuse the first two with EPERM, ENOSYS, EOPNOTSUPP or EINVAL.
  void FailCopyChmod(int err) { chmodErr_ = err; }
  void FailCopyChown(int err) { chownErr_ = err; }
  void FailCopyStamp(int err) { stampErr_ = err; }
  // Flushes of FlushWrites fail with `err`; 0 lets them through.
  void FailFlush(int err) { flushErr_ = err; }
  // The file systems FlushWrites flushed (or tried to) so far.
  int flushes() const { return flushes_; }
  // Renames whose source or target path contains `match` fail with EACCES; nullopt turns this
  // off.
  void FailRenames(std::optional<std::string> match) { renameMatch_ = std::move(match); }
  // Erases of paths that contain `match` fail with EACCES; nullopt turns this off.
  void FailErases(std::optional<std::string> match) { eraseMatch_ = std::move(match); }
  // FreeSpace reports `bytes` for every folder of drive `letter` (the drive need not be in the
  // table); a path without a drive is on the current drive.
  void SetFreeSpace(char letter, int64_t bytes);

  // The writes of copies seen since the last FailCopyWrite.
  int copyWrites() const { return copyWrites_; }

  bool Rename(std::string_view from, std::string_view to) override;
  bool Erase(std::string_view path) override;
  int64_t FreeSpace(std::string_view directory) override;
  // The reason of an injected failure, or else of the POSIX file system's own. Injected copy
  // failures go through the copy itself and come back as its reason (ENOSPC, EIO, ...).
  std::error_code LastError() const override;
  // These only forget an injected reason before they go on, so that it is not taken for theirs.
  bool CreateOrTruncate(std::string_view path) override;
  bool MakeDirectoryLike(std::string_view path, std::string_view model) override;
  bool MakeDirectory(std::string_view path) override;
  int64_t CopyWithStamp(std::string_view source, std::string_view target,
                        const CopyOptions& options) override;

 private:
  // Records `err` as the reason of an injected failure; false.
  bool Inject(int err);
  int BeforeCopyWrite() override;
  int BeforeCopyCommit() override;
  int BeforeCopyChmod() override { return chmodErr_; }
  int BeforeCopyChown() override { return chownErr_; }
  int BeforeCopyStamp() override { return stampErr_; }
  int BeforeFlush() override {
    ++flushes_;
    return flushErr_;
  }

  PosixFileSystem& posix_;
  int failWriteAt_ = 0;
  int copyWrites_ = 0;
  bool failCommit_ = false;
  int chmodErr_ = 0;
  int chownErr_ = 0;
  int stampErr_ = 0;
  int flushErr_ = 0;
  int flushes_ = 0;
  std::optional<std::string> renameMatch_;
  std::optional<std::string> eraseMatch_;
  std::map<char, int64_t> freeSpace_;  // by lower-case drive letter
  std::function<void(int)> onWrite_;
  std::error_code injected_;  // the reason of the last call's injected failure
};

}  // namespace tandrell
