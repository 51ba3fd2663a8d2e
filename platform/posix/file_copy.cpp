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

bool MetadataRefused(int err) {
  return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL;
}

int OpenUnnamedTemp(int dir, mode_t mode) {
  return openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool TmpFileUnsupported(int err) {
  // EISDIR: a kernel that does not know O_TMPFILE takes it for O_DIRECTORY.
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

bool LinkUnnamed(int fd, int dir, const std::string& name) {
  // AT_EMPTY_PATH links the descriptor itself, sparing the look-up of its /proc name, where
  // the process may use it (it needs CAP_DAC_READ_SEARCH on many kernels); once refused, the
  // /proc name is used from then on.
  static bool emptyPathRefused = false;
  if (!emptyPathRefused) {
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    emptyPathRefused = true;
    return true;
  }
  return false;
}

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

// The first eight hex digits of the boot id; "0" where there is none.
std::string BootTag() {
  std::string tag;
  for (char c : ReadSmallFile("/proc/sys/kernel/random/boot_id")) {
    if (std::isxdigit(static_cast<unsigned char>(c))) tag += c;
    if (tag.size() == 8) break;
  }
  return tag.size() == 8 ? tag : "0";
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

constexpr std::string_view kTempPrefix = ".tandrell-";
constexpr std::string_view kTempSuffix = ".tmp";

}  // namespace

std::optional<uint64_t> ProcessStartTicks(long pid) {
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // The state is field 3 of the file, the start time field 22.
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return std::nullopt;
  uint64_t ticks = 0;
  if (!ParseNumber(std::string_view(field), ticks)) return std::nullopt;
  return ticks;
}

TempNames::TempNames()
    : boot_(BootTag()), pid_(static_cast<long>(getpid())), start_(ProcessStartTicks(pid_).value_or(0)) {}

std::string TempNames::Next() {
  return std::string(kTempPrefix) + boot_ + "-" + std::to_string(pid_) + "-" +
         std::to_string(start_) + "-" + std::to_string(++counter_) + std::string(kTempSuffix);
}

bool TempNames::LeftBehind(std::string_view name, const struct stat& st, time_t now) const {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  std::vector<std::string_view> parts;
  for (size_t cut; (cut = name.find('-')) != std::string_view::npos; name.remove_prefix(cut + 1))
    parts.push_back(name.substr(0, cut));
  parts.push_back(name);
  long pid = 0;
  uint64_t start = 0;
  unsigned long n = 0;
  const bool stale = now - st.st_ctime > kForeignTempSeconds && now - st.st_mtime > kForeignTempSeconds;
  // Earlier versions named them ".tandrell-PID-N.tmp": without the start time a process id
  // that is in use again cannot be told from the maker, so such a file must also be stale.
  if (parts.size() == 2 && ParseNumber(parts[0], pid) && pid > 0 && ParseNumber(parts[1], n))
    return stale && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
  if (parts.size() != 4 || parts[0].empty() || !ParseNumber(parts[1], pid) || pid <= 0 ||
      !ParseNumber(parts[2], start) || !ParseNumber(parts[3], n))
    return false;
  if (parts[0] != boot_) {
    // Another boot, or another computer: only a file nobody has touched for a long while.
    return stale;
  }
  if (pid == pid_ && start == start_) return false;  // this very process
  if (kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
  // The process id is in use: by the maker, or by a later process that got the same id.
  const std::optional<uint64_t> now_start = ProcessStartTicks(pid);
  return now_start && *now_start != start;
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
