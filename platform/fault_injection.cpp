/*
 * Wraps a POSIX file system and fails chosen operations on request. Rename and Erase fail up front
 * when a path matches. Copy and flush failures come from hooks that the POSIX layer calls
 * mid-operation. While this object lives it is registered as the target's hooks, so the target
 * must outlive it.
 */
#include "platform/fault_injection.h"

#include <cerrno>

#include "support/ascii_text.h"

namespace tandrell {

namespace {

// A nullopt match never matches.
bool Contains(std::string_view path, const std::optional<std::string>& match) {
  return match && ContainsIgnoreCase(path, *match);
}

}  // namespace

FaultyFileSystem::FaultyFileSystem(PosixFileSystem& target) : FileSystemWrapper(target), posix_(target) {
  posix_.SetIoHooks(this);
}

FaultyFileSystem::~FaultyFileSystem() { posix_.SetIoHooks(nullptr); }

// Resetting the count makes n count from the next copy write.
void FaultyFileSystem::FailCopyWrite(int n) {
  failWriteAt_ = n;
  copyWrites_ = 0;
}

void FaultyFileSystem::SetFreeSpace(char letter, int64_t bytes) {
  freeSpace_[LowerChar(letter)] = bytes;
}

// Clearing first keeps a reason injected by an earlier call from being reported as this call's.
bool FaultyFileSystem::Rename(std::string_view from, std::string_view to) {
  injected_.clear();
  if (Contains(from, renameMatch_) || Contains(to, renameMatch_)) return Inject(EACCES);
  return FileSystemWrapper::Rename(from, to);
}

bool FaultyFileSystem::Erase(std::string_view path) {
  injected_.clear();
  if (Contains(path, eraseMatch_)) return Inject(EACCES);
  return FileSystemWrapper::Erase(path);
}

bool FaultyFileSystem::CreateOrTruncate(std::string_view path) {
  injected_.clear();
  return FileSystemWrapper::CreateOrTruncate(path);
}

bool FaultyFileSystem::MakeDirectory(std::string_view path) {
  injected_.clear();
  return FileSystemWrapper::MakeDirectory(path);
}

bool FaultyFileSystem::MakeDirectoryLike(std::string_view path, std::string_view model) {
  injected_.clear();
  return FileSystemWrapper::MakeDirectoryLike(path, model);
}

int64_t FaultyFileSystem::CopyWithStamp(std::string_view source, std::string_view target,
                                        const CopyOptions& options) {
  injected_.clear();
  return FileSystemWrapper::CopyWithStamp(source, target, options);
}

std::error_code FaultyFileSystem::LastError() const {
  return injected_ ? injected_ : FileSystemWrapper::LastError();
}

// Only Rename and Erase set injected_. Hook failures travel back through the copy as its own
// error.
bool FaultyFileSystem::Inject(int err) {
  injected_ = std::error_code(err, std::generic_category());
  return false;
}

// "d:\tmp" reads drive 'd'. A bare "tmp" with current directory "C:\work" reads 'c'. Letters
// without an entry fall through to the real free space.
int64_t FaultyFileSystem::FreeSpace(std::string_view directory) {
  const char drive = directory.size() >= 2 && directory[1] == ':'
                         ? LowerChar(directory[0])
                         : LowerChar(CurrentDirectory().front());
  if (auto it = freeSpace_.find(drive); it != freeSpace_.end()) return it->second;
  return FileSystemWrapper::FreeSpace(directory);
}

// The action sees each write's number before the check. With FailCopyWrite(3) only write 3 fails;
// writes 4 and later pass because the test is equality.
int FaultyFileSystem::BeforeCopyWrite() {
  ++copyWrites_;
  if (onWrite_) onWrite_(copyWrites_);
  return failWriteAt_ > 0 && copyWrites_ == failWriteAt_ ? ENOSPC : 0;
}

int FaultyFileSystem::BeforeCopyCommit() { return failCommit_ ? EIO : 0; }

}  // namespace tandrell
