#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <sstream>
#include <vector>

#include "platform/posix/file_copy.h"

namespace tandrell {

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
  // One count for the whole process: writers with TempNames of their own never meet.
  static std::atomic<unsigned long> counter{0};
  // A child forked after the names were set up is a process of its own: its files must not
  // pass for its parent's.
  if (const long pid = static_cast<long>(getpid()); pid != pid_) {
    pid_ = pid;
    start_ = ProcessStartTicks(pid).value_or(0);
  }
  return std::string(kTempPrefix) + boot_ + "-" + std::to_string(pid_) + "-" +
         std::to_string(start_) + "-" + std::to_string(++counter) + std::string(kTempSuffix);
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

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    ownDir_ = std::move(other.ownDir_);
    dir_ = std::exchange(other.dir_, -1);
    file_ = std::move(other.file_);
    name_ = std::exchange(other.name_, {});
    hooks_ = other.hooks_;
    durability_ = other.durability_;
    finished_ = std::exchange(other.finished_, false);
    unnamed_ = std::exchange(other.unnamed_, false);
  }
  return *this;
}

namespace {

// The names of this process's temporary files.
TempNames& OwnTempNames() {
  static TempNames names;
  return names;
}

// Gives the unnamed temporary file `fd` a fresh hidden name in `dir`, which goes to `name`.
bool NameUnnamed(int fd, int dir, std::string& name, IoHooks* hooks) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = OwnTempNames().Next();
    Announce(hooks, SystemCall::kLink);
    if (LinkUnnamed(fd, dir, name)) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

}  // namespace

bool AtomicFile::Create(int dir, mode_t mode, TempKind kind, IoHooks* hooks) {
  Abandon();
  hooks_ = hooks;
  if (kind == TempKind::kUnnamedWhereSupported) {
    Announce(hooks_, SystemCall::kOpen);
    UniqueFd fd(OpenUnnamedTemp(dir, mode));
    if (fd.valid()) {
      dir_ = dir;
      file_ = std::move(fd);
      unnamed_ = true;
      return true;
    }
    if (!TmpFileUnsupported(errno)) return false;
    mode = 0600;  // a named one is seen in the folder: its owner's alone until it is finished
  }
  // Never a link, never a terminal; O_EXCL refuses whatever is there already.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = OwnTempNames().Next();
    Announce(hooks_, SystemCall::kOpen);
    UniqueFd fd(openat(dir, name.c_str(), kFlags, mode));
    if (fd.valid()) {
      dir_ = dir;
      file_ = std::move(fd);
      name_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool AtomicFile::Create(const std::string& folder, mode_t mode) {
  Abandon();
  // Readable, so that the folder can be flushed; a folder that may be written but not read is
  // still written, only without that flush.
  UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() && errno == EACCES) dir.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || !Create(dir.get(), mode)) return false;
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
  if (!unnamed_ && !file_.Close()) return false;
  finished_ = true;
  return true;
}

bool AtomicFile::Commit(const std::string& target, Replace replace) {
  if (!finished_ || (!unnamed_ && name_.empty())) {
    errno = EINVAL;
    return false;
  }
  if (unnamed_ && replace == Replace::kNever) {
    Announce(hooks_, SystemCall::kLink);
    if (!LinkUnnamed(file_.get(), dir_, target)) return false;
    unnamed_ = false;
    // A failure that a network file system reports only at close undoes the commit.
    if (!file_.Close()) {
      const int err = errno;
      unlinkat(dir_, target.c_str(), 0);
      errno = err;
      return false;
    }
  } else {
    if (unnamed_) {
      // Only a rename replaces a file in one step: the unnamed file gets a hidden name first.
      if (!NameUnnamed(file_.get(), dir_, name_, hooks_)) return false;
      unnamed_ = false;
      if (!file_.Close()) return false;
    }
    Announce(hooks_, SystemCall::kRename);
    const bool moved = replace == Replace::kAllowed
                           ? renameat(dir_, name_.c_str(), dir_, target.c_str()) == 0
                           : RenameNoReplace(dir_, name_, dir_, target);
    if (!moved) return false;
  }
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
  unnamed_ = false;
  errno = err;
}

}  // namespace tandrell
