#include "platform/posix/file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

namespace tandrell {

namespace {

enum class Method { kCopyRange, kSendfile, kBuffer };

bool CopyRangeUnsupported(int err) {
  return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF ||
         err == EPERM || err == ETXTBSY;
}

// Writes all of `data`; false with errno set on failure.
bool WriteAll(int out, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = write(out, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// Copies one piece of at most `want` bytes; returns its length, 0 at the end of the source, or
// -1 with errno set. Falls back to the next method where the kernel cannot do the current one.
ssize_t CopyPiece(int in, int out, size_t want, Method& method, std::unique_ptr<char[]>& buffer) {
  for (;;) {
    ssize_t n = 0;
    switch (method) {
      case Method::kCopyRange:
        n = copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (n < 0 && CopyRangeUnsupported(errno)) {
          method = Method::kSendfile;
          continue;
        }
        break;
      case Method::kSendfile:
        n = sendfile(out, in, nullptr, want);
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
          method = Method::kBuffer;
          continue;
        }
        break;
      case Method::kBuffer: {
        if (!buffer) buffer = std::make_unique<char[]>(kCopyChunkBytes);
        n = read(in, buffer.get(), std::min<size_t>(want, kCopyChunkBytes));
        if (n > 0 && !WriteAll(out, buffer.get(), static_cast<size_t>(n))) return -1;
        break;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    // Some file systems (proc, sys and the like) give 0 from the kernel copies although bytes
    // remain; only a plain read is trusted to tell the end of the source.
    if (n == 0 && method != Method::kBuffer) {
      method = Method::kBuffer;
      continue;
    }
    return n;
  }
}

}  // namespace

int64_t CopyFileBytes(int in, int out, uint64_t size, IoHooks* hooks, CopyObserver* observer) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kTarget = std::chrono::milliseconds(kSliceTargetMs);
  Method method = Method::kCopyRange;
  std::unique_ptr<char[]> buffer;
  uint64_t done = 0;
  uint64_t slice = kCopyChunkBytes;
  if (observer && !observer->Continue(0, size)) {
    errno = ECANCELED;
    return -1;
  }
  while (done < size) {
    if (hooks) {
      if (const int err = hooks->BeforeCopyWrite(); err != 0) {
        errno = err;
        return -1;
      }
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, slice));
    const Clock::time_point start = observer ? Clock::now() : Clock::time_point{};
    const ssize_t n = CopyPiece(in, out, want, method, buffer);
    if (n < 0) return -1;
    if (n == 0) break;  // the source became shorter
    done += static_cast<uint64_t>(n);
    if (observer) {
      const auto took = Clock::now() - start;
      if (took > kTarget && slice > kMinSliceBytes)
        slice /= 2;
      else if (took < kTarget / 4 && slice < kCopyChunkBytes)
        slice *= 2;
      if (!observer->Continue(done, size)) {
        errno = ECANCELED;
        return -1;
      }
    }
  }
  return static_cast<int64_t>(done);
}

bool RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // No RENAME_NOREPLACE here: a hard link fails on a taken name just the same.
  if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) {
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    // Nor hard links (some FUSE and network file systems): look, then rename. Only a name made
    // by someone else in between these two calls could be replaced.
    struct stat st;
    if (fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return false;
    }
    if (errno != ENOENT) return false;
    return renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0;
  }
  if (unlinkat(fromDir, from.c_str(), 0) != 0) {
    const int err = errno;
    unlinkat(toDir, to.c_str(), 0);
    errno = err;
    return false;
  }
  return true;
}

}  // namespace tandrell
