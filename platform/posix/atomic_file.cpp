#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/posix/file_copy.h"

namespace tandrell {

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    ownDir_ = std::move(other.ownDir_);
    dir_ = std::exchange(other.dir_, -1);
    file_ = std::move(other.file_);
    name_ = std::exchange(other.name_, {});
    durability_ = other.durability_;
    finished_ = std::exchange(other.finished_, false);
  }
  return *this;
}

bool AtomicFile::Create(int dir, std::string_view stem, mode_t mode) {
  Abandon();
  // The process id keeps two running programs apart, the counter the writers of one program.
  static std::atomic<unsigned long> counter{0};
  const std::string prefix = "." + std::string(stem) + "." + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + std::to_string(++counter) + ".tmp";
    UniqueFd fd(openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.valid()) {
      dir_ = dir;
      file_ = std::move(fd);
      name_ = std::move(name);
      finished_ = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool AtomicFile::Create(const std::string& folder, std::string_view stem, mode_t mode) {
  Abandon();
  // Readable, so that the folder can be flushed; a folder that may be written but not read is
  // still written, only without that flush.
  UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() && errno == EACCES) dir.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || !Create(dir.get(), stem, mode)) return false;
  ownDir_ = std::move(dir);
  return true;
}

bool AtomicFile::WriteAll(std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(file_.get(), data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFile::Finish(Durability durability) {
  if (!file_.valid()) {
    errno = EBADF;
    return false;
  }
  durability_ = durability;
  if (durability == Durability::kSync && fsync(file_.get()) != 0) {
    const int err = errno;
    file_.Reset();
    errno = err;
    return false;
  }
  if (!file_.Close()) return false;
  finished_ = true;
  return true;
}

bool AtomicFile::Commit(const std::string& target, Replace replace) {
  if (!finished_ || name_.empty()) {
    errno = EINVAL;
    return false;
  }
  const bool moved = replace == Replace::kAllowed
                         ? renameat(dir_, name_.c_str(), dir_, target.c_str()) == 0
                         : RenameNoReplace(dir_, name_, dir_, target);
  if (!moved) return false;
  name_.clear();
  // Makes the rename itself durable. The file is in place already, so a failure here is not one
  // of the commit's.
  if (durability_ == Durability::kSync) (void)fsync(dir_);
  return true;
}

void AtomicFile::Abandon() {
  const int err = errno;  // a clean-up on a failure path keeps that failure's errno
  file_.Reset();
  if (!name_.empty()) unlinkat(dir_, name_.c_str(), 0);
  name_.clear();
  ownDir_.Reset();
  dir_ = -1;
  finished_ = false;
  errno = err;
}

}  // namespace tandrell
