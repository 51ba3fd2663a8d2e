#include "platform/posix/file_copy.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <fstream>
#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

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

bool MetadataRefused(int err) {
  return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

bool NeedsFlush(dev_t dev, const std::string& sysRoot, const std::string& mountInfo) {
  if (major(dev) == 0) {
    // No block device of its own (FUSE, tmpfs, network and the like): found in the mount table.
    const std::string id = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    std::ifstream in(mountInfo);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string mountId, parentId, devId;
      if (!(fields >> mountId >> parentId >> devId) || devId != id) continue;
      const size_t dash = line.find(" - ");
      if (dash == std::string::npos) continue;
      std::istringstream rest(line.substr(dash + 3));
      std::string type;
      rest >> type;
      return type == "fuse" || type == "fuseblk" || type.starts_with("fuse.");
    }
    return false;
  }
  const std::string link =
      sysRoot + "/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  char resolved[PATH_MAX];
  if (!realpath(link.c_str(), resolved)) return false;
  const std::string device(resolved);
  if (device.find("/usb") != std::string::npos) return true;
  std::string removable = ReadSmallFile(device + "/removable");
  if (removable.empty() && access((device + "/partition").c_str(), F_OK) == 0)
    removable = ReadSmallFile(device.substr(0, device.rfind('/')) + "/removable");
  return removable.starts_with("1");
}

}  // namespace tandrell
