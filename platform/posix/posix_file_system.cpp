#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

#include "platform/posix/dos_names.h"
#include "platform/posix/dos_pattern.h"
#include "platform/posix/dos_resolver.h"
#include "platform/posix/file_copy.h"
#include "support/ascii_text.h"

namespace tandrell {

namespace {

bool LowerCaseOnly(std::string_view name) {
  bool letter = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
    letter = letter || (c >= 'a' && c <= 'z');
  }
  return letter;
}

// Never follow a link, never hang on a pipe, never take a terminal.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

DosStamp StampOf(const struct timespec& t) {
  std::tm tm{};
  const time_t sec = t.tv_sec;
  if (!localtime_r(&sec, &tm)) return PackStamp(DosDateTime{});
  return PackStamp(DosDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                               tm.tm_min, tm.tm_sec});
}

// A name that may be given to a new host entry. Characters that DOS paths use for themselves
// (separators, the drive colon, wildcards) are refused, as are control characters.
bool IsNewName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return false;
  return true;
}

// Splits a search pattern into the folder part (with its trailing separator) and the last name.
void SplitPattern(std::string_view pattern, std::string_view& folder, std::string_view& namePattern) {
  const size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) {
    folder = pattern.substr(0, cut + 1);
    namePattern = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
    namePattern = pattern.substr(2);
  } else {
    folder = {};
    namePattern = pattern;
  }
}

class PosixFileSystemImpl final : public PosixFileSystem {
 public:
  explicit PosixFileSystemImpl(DriveTable table)
      : dos_(std::move(table)), pid_(std::to_string(getpid())) {}

  void SetIoHooks(IoHooks* hooks) override { hooks_ = hooks; }

  int FindFirst(std::string_view pattern, uint8_t mask, DirSearch& search,
                DirEntry& entry) override {
    search = DirSearch{};
    std::string_view folderPath, namePattern;
    SplitPattern(pattern, folderPath, namePattern);
    std::optional<DosLocation> loc = dos_.Parse(folderPath);
    if (!loc) return kFindPathNotFound;
    std::optional<OpenFolder> folder = dos_.Open(loc->drive, loc->parts);
    if (!folder) return kFindPathNotFound;
    std::shared_ptr<FolderNames> names = dos_.Names(*folder);
    if (!names) return kFindPathNotFound;

    if (!folder->dosPath.empty() && (mask & kAttrDirectory)) {
      for (const char* dot : {".", ".."})
        if (MatchesDosPattern(namePattern, dot))
          search.entries.push_back(DirEntry{dot, kAttrDirectory, StampOf(folder->st.st_mtim), 0});
    }
    const size_t firstNamed = search.entries.size();
    for (const FolderEntry& e : names->entries()) {
      // The listing's type spares a stat for what the mask leaves out anyway.
      if (e.type != DT_REG && e.type != DT_DIR) continue;
      const bool hidden = e.host.front() == '.';
      if (hidden && !(mask & kAttrHidden)) continue;
      if (e.type == DT_DIR && !(mask & kAttrDirectory)) continue;
      if (!MatchesDosPattern(namePattern, e.dos)) continue;
      struct stat st;
      if (fstatat(folder->fd.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      DirEntry d;
      d.name = e.dos;
      if (S_ISDIR(st.st_mode)) {
        if (!(mask & kAttrDirectory)) continue;
        d.attr = kAttrDirectory;
      } else if (S_ISREG(st.st_mode)) {
        d.attr = dos_.WritableByMode(st) ? 0 : kAttrReadOnly;
        d.size = static_cast<uint64_t>(st.st_size);
      } else {
        continue;  // became something else since the listing
      }
      if (hidden) d.attr |= kAttrHidden;
      d.stamp = StampOf(st.st_mtim);
      search.entries.push_back(std::move(d));
    }
    std::sort(search.entries.begin() + static_cast<std::ptrdiff_t>(firstNamed),
              search.entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return FindNext(search, entry) == kFindFound ? kFindFound : kFindNoMoreEntries;
  }

  bool OpenReadWrite(std::string_view path, DosStamp* stamp) override {
    std::optional<Located> at = dos_.Locate(path);
    if (!at) return false;
    struct stat st;
    UniqueFd fd = OpenFile(*at, O_RDWR, st);
    if (!fd.valid() || !dos_.WritableByMode(st)) return false;
    if (stamp) *stamp = StampOf(st.st_mtim);
    return true;
  }

  bool GetStamp(std::string_view path, DosStamp& stamp) override {
    // Asked for every file a run handles: judged from the permission bits, without an open.
    std::optional<Located> at = dos_.Locate(path);
    struct stat st;
    if (!at || !at->entry || at->entry->type != DT_REG ||
        fstatat(at->folder.fd.get(), at->entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || !dos_.ReadableByMode(st))
      return false;
    stamp = StampOf(st.st_mtim);
    return true;
  }

  bool CreateOrTruncate(std::string_view path) override {
    std::optional<Located> at = dos_.Locate(path);
    if (!at) return false;
    const int dir = at->folder.fd.get();
    if (at->entry) {
      struct stat st;
      if (!WritableFile(*at, st)) return false;
      UniqueFd fd(openat(dir, at->entry->host.c_str(), O_WRONLY | O_TRUNC | kOpenFlags));
      return fd.valid();
    }
    if (!IsNewName(at->name)) return false;
    UniqueFd fd(openat(dir, at->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666));
    if (!fd.valid()) return false;
    dos_.cache().Added(dir, at->name, DT_REG);
    return true;
  }

  bool Erase(std::string_view path) override {
    std::optional<Located> at = dos_.Locate(path);
    struct stat st;
    if (!at || !at->entry || !WritableFile(*at, st)) return false;
    const std::string host = at->entry->host;
    const int dir = at->folder.fd.get();
    if (unlinkat(dir, host.c_str(), 0) != 0) return false;
    dos_.cache().Removed(dir, host);
    return true;
  }

  bool Rename(std::string_view from, std::string_view to) override {
    std::optional<DosLocation> a = dos_.Parse(from), b = dos_.Parse(to);
    if (!a || !b || a->drive != b->drive) return false;
    std::optional<Located> src = dos_.Locate(from);
    struct stat st;
    if (!src || !src->entry || src->entry->type != DT_REG ||
        fstatat(src->folder.fd.get(), src->entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      return false;
    const std::string host = src->entry->host;
    std::optional<Located> dst = dos_.Locate(to);
    if (!dst || dst->entry || dst->names->FindHost(dst->name) || !IsNewName(dst->name))
      return false;
    // A file named in lower case on the host keeps that style under its new name (a backup of
    // report.txt is report.~tx, not REPORT.~TX); the DOS name stays the same.
    std::string name = dst->name;
    if (LowerCaseOnly(host)) {
      std::string lower = LowerAscii(name);
      if (lower != name && !dst->names->FindHost(lower) && IsNewName(lower)) name = lower;
    }
    if (!RenameNoReplace(src->folder.fd.get(), host, dst->folder.fd.get(), name)) return false;
    dos_.cache().Removed(src->folder.fd.get(), host);
    dos_.cache().Added(dst->folder.fd.get(), name, DT_REG);
    return true;
  }

  bool MakeDirectory(std::string_view path) override {
    std::optional<Located> at = dos_.Locate(path);
    if (!at || at->entry || at->names->FindHost(at->name) || !IsNewName(at->name)) return false;
    const int dir = at->folder.fd.get();
    if (mkdirat(dir, at->name.c_str(), 0777) != 0) return false;
    dos_.cache().Added(dir, at->name, DT_DIR);
    return true;
  }

  bool ChangeDirectory(std::string_view path) override {
    if (path.empty()) return false;
    if (path.size() >= 2 && path[1] == ':') {
      if (!dos_.SelectDrive(path[0])) return false;
      if (path.size() == 2) return true;  // the drive keeps its own current directory
    }
    std::optional<DosLocation> loc = dos_.Parse(path);
    if (!loc) return false;
    std::optional<OpenFolder> folder = dos_.Open(loc->drive, loc->parts);
    if (!folder) return false;
    dos_.SetCurrentParts(loc->drive, std::move(folder->dosPath));
    return true;
  }

  bool SelectDrive(char letter) override { return dos_.SelectDrive(letter); }

  std::string CurrentDirectory() override {
    const char drive = dos_.currentDrive();
    std::string out{static_cast<char>(drive - 'a' + 'A'), ':', '\\'};
    const std::vector<std::string>& parts = dos_.CurrentParts(drive);
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '\\';
      out += parts[i];
    }
    return out;
  }

  std::vector<char> Drives() override {
    std::vector<char> out;
    for (const auto& [letter, root] : dos_.table().roots) out.push_back(letter);
    return out;
  }

  int64_t FreeSpace(std::string_view directory) override {
    // Measured on the folder itself, so that a stick mounted below a drive's root counts as
    // the file system it is.
    std::optional<DosLocation> loc = dos_.Parse(directory);
    if (!loc) return -1;
    std::optional<OpenFolder> folder = dos_.Open(loc->drive, loc->parts);
    struct statvfs vfs;
    if (!folder || fstatvfs(folder->fd.get(), &vfs) != 0) return -1;
    const unsigned __int128 bytes =
        static_cast<unsigned __int128>(vfs.f_bavail) * static_cast<unsigned __int128>(vfs.f_frsize);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    return bytes > static_cast<unsigned __int128>(kMax) ? kMax : static_cast<int64_t>(bytes);
  }

  bool FlushWrites() override { return true; }

  int64_t CopyWithStamp(std::string_view source, std::string_view target,
                        const CopyOptions& options) override;

 private:
  // Opens the regular file `at` names; invalid when there is none or it is no regular file.
  UniqueFd OpenFile(Located& at, int flags, struct stat& st) {
    if (!at.entry || at.entry->type != DT_REG) return UniqueFd{};
    UniqueFd fd(openat(at.folder.fd.get(), at.entry->host.c_str(), flags | kOpenFlags));
    if (!fd.valid()) {
      if (errno == ENOENT) dos_.cache().Forget(at.folder.st);  // the kept names were out of date
      return UniqueFd{};
    }
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd{};
    return fd;
  }

  // Whether `at` names a regular file that may be written; `st` receives its status.
  bool WritableFile(const Located& at, struct stat& st) {
    return at.entry && at.entry->type == DT_REG &&
           fstatat(at.folder.fd.get(), at.entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && dos_.WritableByMode(st);
  }

  // Makes a new hidden temporary file in `dir`; its name goes to `name`.
  UniqueFd MakeTempFile(int dir, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name = ".tandrell-" + pid_ + "-" + std::to_string(++tempCounter_) + ".tmp";
      UniqueFd fd(openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600));
      if (fd.valid() || errno != EEXIST) return fd;
    }
    return UniqueFd{};
  }

  DosResolver dos_;
  IoHooks* hooks_ = nullptr;
  const std::string pid_;  // temporary names carry it, so that two copies of the program never meet
  unsigned long tempCounter_ = 0;
};

int64_t PosixFileSystemImpl::CopyWithStamp(std::string_view source, std::string_view target,
                                           const CopyOptions& options) {
  std::optional<Located> src = dos_.Locate(source);
  if (!src) return -1;
  struct stat srcSt;
  UniqueFd in = OpenFile(*src, O_RDONLY, srcSt);
  if (!in.valid()) return -1;
  const std::string srcHost = src->entry->host;

  std::optional<Located> dst = dos_.Locate(target);
  if (!dst) return -1;
  const int dir = dst->folder.fd.get();
  // An existing target is replaced under its own name and keeps its permission bits; a new one
  // takes the source's host name (a long name survives) and permission bits.
  std::vector<std::string> finalNames;
  mode_t mode = srcSt.st_mode & 0777;
  std::pair<uid_t, gid_t> oldOwner{};
  const bool replace = dst->entry != nullptr;
  if (replace && options.createOnly) return -1;
  if (replace) {
    struct stat oldSt;
    if (!WritableFile(*dst, oldSt)) return -1;
    finalNames.push_back(dst->entry->host);
    mode = oldSt.st_mode & 07777;
    oldOwner = {oldSt.st_uid, oldSt.st_gid};
  } else {
    if (!dst->names->FindHost(srcHost)) finalNames.push_back(srcHost);
    if (dst->name != srcHost && IsNewName(dst->name) && !dst->names->FindHost(dst->name))
      finalNames.push_back(dst->name);
    if (finalNames.empty()) return -1;
  }

  std::string temp;
  UniqueFd out = MakeTempFile(dir, temp);
  if (!out.valid()) return -1;
  const int64_t bytes = CopyFileBytes(in.get(), out.get(), static_cast<uint64_t>(srcSt.st_size),
                                      hooks_, options.observer);
  // The observer abandoned the copy: cleaned up like a failure, but no failure to report.
  const bool abandoned = bytes < 0 && errno == ECANCELED;
  const struct timespec times[2] = {{0, UTIME_OMIT}, srcSt.st_mtim};
  bool ok = bytes >= 0;
  // A replaced file stays its owner's: run by root, the copy would otherwise hand a user's file
  // to root, and with mode 0600 the user could no longer read it. Where the owner cannot be
  // given (an ordinary user replacing a file it may write), the group at least is kept when it
  // can be. Before fchmod, which a change of owner would undo for set-id bits.
  if (ok && replace && (oldOwner.first != geteuid() || oldOwner.second != getegid())) {
    if (fchown(out.get(), oldOwner.first, oldOwner.second) != 0)
      (void)!fchown(out.get(), static_cast<uid_t>(-1), oldOwner.second);
  }
  ok = ok && fchmod(out.get(), mode) == 0 && futimens(out.get(), times) == 0;
  ok = out.Close() && ok;
  if (ok && hooks_) {
    if (const int err = hooks_->BeforeCopyCommit(); err != 0) {
      errno = err;
      ok = false;
    }
  }
  std::string made;
  if (ok && replace) {
    ok = renameat(dir, temp.c_str(), dir, finalNames.front().c_str()) == 0;
  } else if (ok) {
    ok = false;
    for (const std::string& name : finalNames) {
      if (RenameNoReplace(dir, temp, dir, name)) {
        ok = true;
        made = name;
        break;
      }
      // The name is taken after all, or this file system refuses it: try the next one.
      if (errno != EEXIST && errno != EINVAL && errno != ENAMETOOLONG && errno != EILSEQ) break;
    }
  }
  if (!ok) {
    unlinkat(dir, temp.c_str(), 0);
    dos_.cache().Touched(dir);
    return abandoned ? kCopyAbandoned : -1;
  }
  if (made.empty())
    dos_.cache().Touched(dir);
  else
    dos_.cache().Added(dir, made, DT_REG);
  return bytes;
}

}  // namespace

std::unique_ptr<PosixFileSystem> MakePosixFileSystem(DriveTable table) {
  return std::make_unique<PosixFileSystemImpl>(std::move(table));
}

}  // namespace tandrell
