#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/posix/dos_names.h"
#include "platform/posix/dos_pattern.h"
#include "platform/posix/dos_resolver.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/file_copy.h"
#include "support/ascii_text.h"

namespace tandrell {

namespace {

// Never follow a link, never hang on a pipe, never take a terminal.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

DosStamp StampOf(const struct timespec& t) {
  // The files of one folder often share their second (a checkout, an unpacked archive, a
  // copy), and a Twyn converts each file's time more than once: the last conversions are kept,
  // by second and by the time zone they were made in (tzset changes its names and offset).
  struct Known {
    time_t sec = 0;
    const char* zone[2] = {nullptr, nullptr};
    long offset = 0;
    DosStamp stamp{};
  };
  thread_local std::array<Known, 64> known;
  const time_t sec = t.tv_sec;
  Known& k = known[static_cast<size_t>(sec) % known.size()];
  if (k.zone[0] != nullptr && k.sec == sec && k.zone[0] == tzname[0] && k.zone[1] == tzname[1] &&
      k.offset == timezone)
    return k.stamp;
  std::tm tm{};
  if (!localtime_r(&sec, &tm)) return PackStamp(DosDateTime{});
  const DosStamp stamp = PackStamp(DosDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                               tm.tm_hour, tm.tm_min, tm.tm_sec});
  k = Known{sec, {tzname[0], tzname[1]}, timezone, stamp};
  return stamp;
}

// Of a status, what the Twyn looks at again: the file's identity, size and time for the check
// before it is replaced, its permission bits and owner for the date texts.
struct SeenFile {
  dev_t dev;
  ino_t ino;
  off_t size;
  struct timespec mtime;
  mode_t mode;
  uid_t uid;
  gid_t gid;

  explicit SeenFile(const struct stat& st)
      : dev(st.st_dev), ino(st.st_ino), size(st.st_size), mtime(st.st_mtim),
        mode(st.st_mode), uid(st.st_uid), gid(st.st_gid) {}
  // Whether `st` is still the file, as the search found it.
  bool Same(const struct stat& st) const {
    return dev == st.st_dev && ino == st.st_ino && size == st.st_size &&
           mtime.tv_sec == st.st_mtim.tv_sec && mtime.tv_nsec == st.st_mtim.tv_nsec;
  }
  // A status with the fields kept here.
  struct stat Status() const {
    struct stat st {};
    st.st_dev = dev;
    st.st_ino = ino;
    st.st_size = size;
    st.st_mtim = mtime;
    st.st_mode = mode;
    st.st_uid = uid;
    st.st_gid = gid;
    return st;
  }
};

// A name that may be given to a new host entry. Characters that DOS paths use for themselves
// (separators, the drive colon, wildcards) are refused, as are control characters.
bool IsNewName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') return false;
  return true;
}

// Whether a failed create or rename refused the name itself (a FAT file system has no room for
// some characters a Linux name may hold), so that another name may still succeed.
bool NameRefused(int err) { return err == EINVAL || err == ENAMETOOLONG || err == EILSEQ; }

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
  explicit PosixFileSystemImpl(DriveTable table) : dos_(std::move(table)) {}

  void SetIoHooks(IoHooks* hooks) override {
    hooks_ = hooks;
    dos_.SetIoHooks(hooks);
  }

  void BeginTwyn() override { dos_.BeginHolding(); }
  void EndTwyn() override {
    dos_.EndHolding();
    if (dos_.holding()) return;
    seen_.clear();
    seenCount_ = 0;
    keepsStamps_.clear();
    plainModes_.clear();
  }

  int FindFirst(std::string_view pattern, uint8_t mask, DirSearch& search,
                DirEntry& entry) override {
    search = DirSearch{};
    dos_.RefreshDrives();
    std::string_view folderPath, namePattern;
    SplitPattern(pattern, folderPath, namePattern);
    std::optional<DosLocation> loc = dos_.Parse(folderPath);
    if (!loc) return kFindPathNotFound;
    std::optional<OpenFolder> folder = dos_.Open(loc->drive, loc->parts);
    if (!folder) return kFindPathNotFound;
    // A search always looks at the folder as it is now.
    std::shared_ptr<FolderNames> names = dos_.FreshNames(*folder);
    if (!names) return kFindPathNotFound;
    if (RemoveLeftTempFiles(*folder, *names)) names = dos_.FreshNames(*folder);
    if (!names) return kFindPathNotFound;
    const bool foldersOnly = (mask & kFindFoldersOnly) && (mask & kAttrDirectory);
    const DosPattern wanted(namePattern);
    Statuses* seen = nullptr;
    if (dos_.holding() && !foldersOnly) {
      if (seenCount_ > kMaxSeen) {
        seen_.clear();
        seenCount_ = 0;
      }
      seen = &seen_[{folder->st.st_dev, folder->st.st_ino}];
      seenCount_ -= seen->size();
      seen->clear();
      seen->reserve(names->entries().size());
    }
    search.entries.reserve(names->entries().size() + 2);

    if (!folder->dosPath().empty() && (mask & kAttrDirectory)) {
      for (const char* dot : {".", ".."})
        if (wanted.Matches(dot))
          search.entries.push_back(DirEntry{dot, kAttrDirectory, StampOf(folder->st.st_mtim), 0});
    }
    const size_t firstNamed = search.entries.size();
    for (const FolderEntry& e : names->entries()) {
      // The listing's type spares a stat for what the mask leaves out anyway.
      if (e.type != DT_REG && e.type != DT_DIR) continue;
      const bool hidden = e.host.front() == '.';
      if (hidden && !(mask & kAttrHidden)) continue;
      if (e.type == DT_DIR && !(mask & kAttrDirectory)) continue;
      if (e.type == DT_REG && foldersOnly) continue;
      if (!wanted.Matches(e.dos)) continue;
      struct stat st;
      Announce(hooks_, SystemCall::kStat);
      if (fstatat(folder->fd.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (seen && S_ISREG(st.st_mode)) seen->emplace(e.host, st);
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
    if (seen) seenCount_ += seen->size();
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
    // Asked for every file a run handles: judged from the permission bits, without an open, and
    // during a Twyn from the status its search found (the date texts show what was compared).
    std::optional<Located> at = dos_.Locate(path);
    if (!at || !at->entry || at->entry->type != DT_REG) return false;
    struct stat st;
    if (const SeenFile* known = Seen(*at)) {
      st = known->Status();
    } else {
      Announce(hooks_, SystemCall::kStat);
      if (fstatat(at->folder.fd.get(), at->entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode))
        return false;
    }
    if (!dos_.ReadableByMode(st)) return false;
    stamp = StampOf(st.st_mtim);
    return true;
  }

  bool CreateOrTruncate(std::string_view path) override {
    lastError_.clear();
    std::optional<Located> at = dos_.Locate(path);
    if (!at) return Fail(ENOENT);
    const int dir = at->folder.fd.get();
    if (at->entry) {
      struct stat st;
      if (!WritableFile(*at, st)) return false;
      Forget(*at, at->entry->host);
      Announce(hooks_, SystemCall::kOpen);
      UniqueFd fd(openat(dir, at->entry->host.c_str(), O_WRONLY | O_TRUNC | kOpenFlags));
      return fd.valid() || Fail(errno);
    }
    if (!IsNewName(at->name)) return Fail(BadNameError(at->name));
    Announce(hooks_, SystemCall::kOpen);
    UniqueFd fd(openat(dir, at->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666));
    if (!fd.valid()) return Fail(errno);
    dos_.cache().Added(dir, at->folder.st, at->name, DT_REG, at->name);
    NoteWrite(at->folder);
    return true;
  }

  bool Erase(std::string_view path) override {
    lastError_.clear();
    std::optional<Located> at = dos_.Locate(path);
    struct stat st;
    if (!at) return Fail(ENOENT);
    if (!WritableFile(*at, st)) return false;
    const std::string host = at->entry->host;
    const int dir = at->folder.fd.get();
    Forget(*at, host);
    Announce(hooks_, SystemCall::kUnlink);
    if (unlinkat(dir, host.c_str(), 0) != 0) return Fail(errno);
    dos_.cache().Removed(dir, at->folder.st, host);
    NoteWrite(at->folder);
    return true;
  }

  bool Rename(std::string_view from, std::string_view to) override {
    lastError_.clear();
    std::optional<DosLocation> a = dos_.Parse(from), b = dos_.Parse(to);
    if (!a || !b) return Fail(ENOENT);
    if (a->drive != b->drive) return Fail(EXDEV);
    std::optional<Located> src = dos_.Locate(from);
    struct stat st;
    if (!src || !src->entry) return Fail(ENOENT);
    if (src->entry->type != DT_REG) return Fail(NotAFileError(*src->entry));
    Announce(hooks_, SystemCall::kStat);
    if (fstatat(src->folder.fd.get(), src->entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return Fail(errno);
    if (!S_ISREG(st.st_mode)) return Fail(EINVAL);
    const std::string host = src->entry->host;
    std::optional<Located> dst = dos_.Locate(to);
    if (!dst) return Fail(ENOENT);
    if (dst->entry || dst->names->FindHost(dst->name)) return Fail(EEXIST);
    if (!IsNewName(dst->name)) return Fail(BadNameError(dst->name));
    // A file named in lower case on the host keeps that style under its new name (a backup of
    // report.txt is report.~tx, not REPORT.~TX); the DOS name stays the same.
    std::string name = dst->name;
    if (IsLowerCaseOnly(host)) {
      std::string lower = LowerAscii(name);
      if (lower != name && !dst->names->FindHost(lower) && IsNewName(lower)) name = lower;
    }
    Forget(*src, host);
    Forget(*dst, name);
    Announce(hooks_, SystemCall::kRename);
    if (!RenameNoReplace(src->folder.fd.get(), host, dst->folder.fd.get(), name))
      return Fail(errno);
    dos_.cache().Removed(src->folder.fd.get(), src->folder.st, host);
    dos_.cache().Added(dst->folder.fd.get(), dst->folder.st, name, DT_REG, dst->name);
    NoteWrite(dst->folder);
    return true;
  }

  bool MakeDirectory(std::string_view path) override { return MakeDirectoryLike(path, {}); }

  bool MakeDirectoryLike(std::string_view path, std::string_view model) override {
    lastError_.clear();
    // The model's host name is read before the new folder is located: both may lie in one
    // folder, whose names the second look-up may list again.
    std::string host;
    if (!model.empty()) {
      std::optional<Located> like = dos_.Locate(model);
      if (like && like->entry && like->entry->type == DT_DIR) host = like->entry->host;
    }
    std::optional<Located> at = dos_.Locate(path);
    if (!at) return Fail(ENOENT);
    if (at->entry || at->names->FindHost(at->name)) return Fail(EEXIST);
    if (!IsNewName(at->name)) return Fail(BadNameError(at->name));
    const int dir = at->folder.fd.get();
    std::vector<std::string> names;
    if (!host.empty() && host != at->name) {
      // A folder of that host name already here is shown under another DOS name, beside a
      // rival in letter case: which of the two the new one would stand for is not clear.
      if (at->names->FindHost(host)) {
        if (CanStandFor(at->name, host)) return Fail(FileSystemError::kNameNotClear);
      } else {
        names.push_back(host);
      }
    }
    names.push_back(at->name);
    for (const std::string& name : names) {
      Announce(hooks_, SystemCall::kMakeDir);
      if (mkdirat(dir, name.c_str(), 0777) == 0) {
        dos_.cache().Added(dir, at->folder.st, name, DT_DIR, at->name);
        NoteWrite(at->folder);
        return true;
      }
      if (!NameRefused(errno)) break;  // taken meanwhile, or no room: no other name helps
    }
    return Fail(errno);
  }

  bool ChangeDirectory(std::string_view path) override {
    if (path.empty()) return false;
    dos_.RefreshDrives();
    if (path.size() >= 2 && path[1] == ':') {
      if (!dos_.SelectDrive(path[0])) return false;
      if (path.size() == 2) return true;  // the drive keeps its own current directory
    }
    std::optional<DosLocation> loc = dos_.Parse(path);
    if (!loc) return false;
    std::optional<OpenFolder> folder = dos_.Open(loc->drive, loc->parts);
    if (!folder) return false;
    dos_.SetCurrentParts(loc->drive, folder->dosPath());
    return true;
  }

  bool SelectDrive(char letter) override {
    dos_.RefreshDrives();
    return dos_.SelectDrive(letter);
  }

  std::string CurrentDirectory() override {
    const char drive = dos_.currentDrive();
    std::string out{UpperChar(drive), ':', '\\'};
    const std::vector<std::string>& parts = dos_.CurrentParts(drive);
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '\\';
      out += parts[i];
    }
    return out;
  }

  std::vector<char> Drives() override {
    std::vector<char> out;
    dos_.RefreshDrives();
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
    if (!folder) return -1;
    Announce(hooks_, SystemCall::kStat);
    if (fstatvfs(folder->fd.get(), &vfs) != 0) return -1;
    const unsigned __int128 bytes =
        static_cast<unsigned __int128>(vfs.f_bavail) * static_cast<unsigned __int128>(vfs.f_frsize);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    return bytes > static_cast<unsigned __int128>(kMax) ? kMax : static_cast<int64_t>(bytes);
  }

  bool FlushWrites() override {
    bool ok = true;
    for (auto& [dev, fd] : toFlush_) {
      int err = hooks_ ? hooks_->BeforeFlush() : 0;
      if (err == 0 && syncfs(fd.get()) != 0) err = errno;
      ok = ok && err == 0;
    }
    toFlush_.clear();
    flushChecked_.clear();  // a device number may stand for another device by the next run
    return ok;
  }

  bool IsClearPair(std::string_view source, std::string_view target) override {
    std::optional<Located> src = dos_.Locate(source);
    if (!src || !src->entry) return true;
    std::optional<Located> dst = dos_.Locate(target);
    return !dst || !dst->entry || ClearPair(*src, *dst);
  }

  int64_t CopyWithStamp(std::string_view source, std::string_view target,
                        const CopyOptions& options) override;

  std::error_code LastError() const override { return lastError_; }

 private:
  // Records why the current call failed; gives false, the failure, for a `return Fail(...)`.
  bool Fail(int err) {
    lastError_ = std::error_code(err != 0 ? err : EIO, std::generic_category());
    return false;
  }
  bool Fail(FileSystemError err) { return Fail(MakeErrorCode(err)); }
  bool Fail(std::error_code err) {
    lastError_ = err ? err : std::error_code(EIO, std::generic_category());
    return false;
  }
  // The same for the copy (its failure is -1) and for an open (an invalid descriptor).
  template <typename Reason>
  int64_t FailedCopy(Reason reason) {
    Fail(reason);
    return -1;
  }
  UniqueFd FailFd(int err) {
    Fail(err);
    return UniqueFd{};
  }
  // The reason a name cannot be given to a new entry (see IsNewName).
  static int BadNameError(std::string_view name) {
    return name.size() > NAME_MAX ? ENAMETOOLONG : EINVAL;
  }
  // The reason an entry that is no regular file cannot be used as one.
  static int NotAFileError(const FolderEntry& entry) {
    return entry.type == DT_DIR ? EISDIR : EINVAL;
  }

  // Opens the regular file `at` names; invalid when there is none or it is no regular file
  // (the reason goes to LastError).
  UniqueFd OpenFile(Located& at, int flags, struct stat& st) {
    if (!at.entry) return FailFd(ENOENT);
    if (at.entry->type != DT_REG) return FailFd(NotAFileError(*at.entry));
    Announce(hooks_, SystemCall::kOpen);
    UniqueFd fd(openat(at.folder.fd.get(), at.entry->host.c_str(), flags | kOpenFlags));
    if (!fd.valid()) {
      if (errno == ENOENT) dos_.cache().Forget(at.folder.st);  // the kept names were out of date
      return FailFd(errno);
    }
    Announce(hooks_, SystemCall::kStat);
    if (fstat(fd.get(), &st) != 0) return FailFd(errno);
    if (!S_ISREG(st.st_mode)) return FailFd(EINVAL);
    return fd;
  }

  // Two existing files whose host names differ in letter case pair up only where neither folder
  // holds another name of that spelling: otherwise the copy may be meant for the rival.
  static bool ClearPair(const Located& src, const Located& dst) {
    const std::string& a = src.entry->host;
    const std::string& b = dst.entry->host;
    return a == b || (!src.names->HasCaseRival(a) && !dst.names->HasCaseRival(b));
  }

  // Whether `at` names a regular file that may be written; `st` receives its status.
  // The reason goes to LastError when it is not.
  bool WritableFile(const Located& at, struct stat& st) {
    if (!at.entry) return Fail(ENOENT);
    if (at.entry->type != DT_REG) return Fail(NotAFileError(*at.entry));
    Announce(hooks_, SystemCall::kStat);
    if (fstatat(at.folder.fd.get(), at.entry->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return Fail(errno);
    if (!S_ISREG(st.st_mode)) return Fail(EINVAL);
    // A file without write permission is read-only for root too (see the class's contract).
    return dos_.WritableByMode(st) || Fail(EACCES);
  }

  // Removes the temporary files that copies of this program left in `folder` when they were
  // killed (on file systems without unnamed temporary files). True when one was removed.
  bool RemoveLeftTempFiles(const OpenFolder& folder, const FolderNames& names) {
    std::vector<std::string> left;
    const time_t now = time(nullptr);
    for (const FolderEntry& e : names.entries()) {
      if (e.type != DT_REG || !e.host.starts_with(".tandrell-")) continue;
      struct stat st;
      if (fstatat(folder.fd.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode) && tempNames_.LeftBehind(e.host, st, now))
        left.push_back(e.host);
    }
    bool removed = false;
    for (const std::string& host : left) {
      if (unlinkat(folder.fd.get(), host.c_str(), 0) != 0) continue;
      dos_.cache().Removed(folder.fd.get(), folder.st, host);
      removed = true;
    }
    return removed;
  }

  // Remembers that this process wrote to the file system of `folder`, for FlushWrites.
  void NoteWrite(const OpenFolder& folder) {
    const dev_t dev = folder.st.st_dev;
    if (!flushChecked_.insert(dev).second) return;
    if (!NeedsFlush(dev)) return;
    UniqueFd fd(fcntl(folder.fd.get(), F_DUPFD_CLOEXEC, 0));
    if (fd.valid()) toFlush_.emplace(dev, std::move(fd));
  }

  // The status a search of this Twyn found for a file of `at`'s folder; null when none is kept.
  const SeenFile* Seen(const Located& at) const {
    if (!at.entry) return nullptr;
    auto folder = seen_.find({at.folder.st.st_dev, at.folder.st.st_ino});
    if (folder == seen_.end()) return nullptr;
    auto file = folder->second.find(at.entry->host);
    return file == folder->second.end() ? nullptr : &file->second;
  }
  // Drops the kept status of `host` in `at`'s folder: this process is about to change it.
  void Forget(const Located& at, const std::string& host) {
    auto folder = seen_.find({at.folder.st.st_dev, at.folder.st.st_ino});
    if (folder != seen_.end() && folder->second.erase(host) != 0) --seenCount_;
  }
  // Whether the file system of `folder` keeps a modification time exactly as it is given, so
  // that a copy need not read it back. Decided once per device during a Twyn, by the kind of
  // file system; outside a Twyn the answer is no (a device number may stand for another device
  // later: a stick pulled and another one put in).
  bool KeepsExactStamps(const OpenFolder& folder) {
    if (!dos_.holding()) return false;
    auto it = keepsStamps_.find(folder.st.st_dev);
    if (it != keepsStamps_.end()) return it->second;
    struct statfs fs;
    Announce(hooks_, SystemCall::kStat);
    bool keeps = false;
    if (fstatfs(folder.fd.get(), &fs) == 0) {
      switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
          keeps = true;
          break;
        default:  // FAT, exFAT, FUSE, network mounts and the unknown: read back
          break;
      }
    }
    keepsStamps_.emplace(folder.st.st_dev, keeps);
    return keeps;
  }

  // Whether a file made in `folder` with the permission bits `mode` comes out with exactly
  // these bits, so that no fchmod is needed: during a Twyn, on the file systems that keep them
  // (see KeepsExactStamps: the same local ones), for plain bits that the umask leaves alone, in
  // a folder without a default ACL (which would take the umask's place). Decided once per
  // folder; everywhere else the bits are set after all.
  bool CreatesWithMode(const OpenFolder& folder, mode_t mode) {
    if ((mode & ~mode_t{0777}) != 0 || !KeepsExactStamps(folder) || (mode & Umask()) != 0)
      return false;
    auto [it, fresh] = plainModes_.try_emplace({folder.st.st_dev, folder.st.st_ino}, false);
    if (fresh) {
      Announce(hooks_, SystemCall::kOther);
      const ssize_t n = fgetxattr(folder.fd.get(), "system.posix_acl_default", nullptr, 0);
      it->second = n < 0 && (errno == ENODATA || errno == EOPNOTSUPP);
    }
    return it->second;
  }
  // The process's umask, read once (the program never changes it); all bits when unknown.
  mode_t Umask() {
    if (!umask_) {
      umask_ = 0777;
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("Umask:")) continue;
        umask_ = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
        break;
      }
    }
    return *umask_;
  }

  DosResolver dos_;
  IoHooks* hooks_ = nullptr;
  std::error_code lastError_;  // see LastError
  std::optional<mode_t> umask_;
  std::map<std::pair<dev_t, ino_t>, bool> plainModes_;  // per folder during a Twyn
  // What searches of this Twyn found: the status of each plain file, by folder (device, inode)
  // and host name. Cleared at the end of the Twyn.
  using Statuses = std::unordered_map<std::string, SeenFile>;
  std::map<std::pair<dev_t, ino_t>, Statuses> seen_;
  size_t seenCount_ = 0;
  static constexpr size_t kMaxSeen = 100000;
  std::map<dev_t, bool> keepsStamps_;  // per device during a Twyn: see KeepsExactStamps
  TempNames tempNames_;
  std::set<dev_t> noTmpFile_;  // file systems that cannot make unnamed temporary files
  // Written to since the last FlushWrites: the devices looked at, and a folder of each one that
  // is to be flushed (held open until then, so that the flush reaches the same file system).
  std::set<dev_t> flushChecked_;
  std::map<dev_t, UniqueFd> toFlush_;
};

int64_t PosixFileSystemImpl::CopyWithStamp(std::string_view source, std::string_view target,
                                           const CopyOptions& options) {
  lastError_.clear();
  std::optional<Located> src = dos_.Locate(source);
  if (!src) return FailedCopy(ENOENT);
  struct stat srcSt;
  UniqueFd in = OpenFile(*src, O_RDONLY, srcSt);
  if (!in.valid()) return -1;
  const std::string srcHost = src->entry->host;

  std::optional<Located> dst = dos_.Locate(target);
  if (!dst) return FailedCopy(ENOENT);
  const int dir = dst->folder.fd.get();
  // An existing target is replaced under its own name and keeps its permission bits; a new one
  // takes the source's host name (a long name survives) and permission bits, plus the owner's
  // write bit, as a DOS copy makes a normal file: a copy of a read-only file must not become a
  // target that the next run can neither update nor erase.
  std::vector<std::string> finalNames;
  finalNames.reserve(2);
  mode_t mode = (srcSt.st_mode & 0777) | S_IWUSR;
  std::pair<uid_t, gid_t> oldOwner{};
  const bool replace = dst->entry != nullptr;
  if (replace && options.createOnly) return FailedCopy(EEXIST);
  if (replace) {
    if (!ClearPair(*src, *dst)) return FailedCopy(FileSystemError::kNameNotClear);
    struct stat oldSt;
    if (!WritableFile(*dst, oldSt)) return -1;
    // The file under the target's name must still be the one its search found in this Twyn:
    // one changed or put there since was not compared, and is not replaced unseen.
    if (const SeenFile* seen = Seen(*dst); seen && !seen->Same(oldSt))
      return FailedCopy(FileSystemError::kChangedSinceCompared);
    Forget(*dst, dst->entry->host);
    finalNames.push_back(dst->entry->host);
    mode = oldSt.st_mode & 07777;
    oldOwner = {oldSt.st_uid, oldSt.st_gid};
  } else {
    // The target names the source's host name, which is here already under another DOS name
    // (beside a rival in letter case): the new file would stand for neither, so none is made.
    // A copy under a name of its own (A.TXT to B.TXT in one folder) takes that name instead.
    if (dst->names->FindHost(srcHost)) {
      if (CanStandFor(dst->name, srcHost)) return FailedCopy(FileSystemError::kNameNotClear);
    } else {
      finalNames.push_back(srcHost);
    }
    // The name the caller wrote, for a file system that refuses the host name.
    if (dst->name != srcHost && IsNewName(dst->name) && !dst->names->FindHost(dst->name))
      finalNames.push_back(dst->name);
    if (finalNames.empty()) return FailedCopy(EEXIST);
  }

  // Where the new file is known to come out with the wanted permission bits, they need not be
  // set again (see CreatesWithMode). The temporary has no name where the file system allows
  // (see TempKind); one that refused once is not asked again.
  const bool modeGiven = CreatesWithMode(dst->folder, mode);
  const dev_t dev = dst->folder.st.st_dev;
  const bool tryUnnamed = !noTmpFile_.count(dev);
  AtomicFile out;
  if (!out.Create(dir, modeGiven ? mode : 0600,
                  tryUnnamed ? TempKind::kUnnamedWhereSupported : TempKind::kNamed, hooks_))
    return FailedCopy(errno);
  const bool unnamed = out.unnamed();
  if (tryUnnamed && !unnamed) noTmpFile_.insert(dev);
  const std::string temp = out.name();  // empty for an unnamed temporary
  const int64_t bytes = CopyFileBytes(in.get(), out.fd(), static_cast<uint64_t>(srcSt.st_size),
                                      hooks_, options.observer);
  // The observer abandoned the copy: cleaned up like a failure, but no failure to report.
  const bool abandoned = bytes < 0 && errno == ECANCELED;
  // Why the first step that failed failed, for LastError (clean-ups must not overwrite it).
  // errno 0 there means no call failed: the file system kept another stamp than the one given.
  std::error_code failure;
  auto noteFailure = [&](bool stepOk) {
    if (!stepOk && !failure)
      failure = errno != 0 ? std::error_code(errno, std::generic_category())
                           : MakeErrorCode(FileSystemError::kStampNotKept);
    return stepOk;
  };
  bool ok = noteFailure(bytes >= 0);
  // Only the bytes and the stamp are essential. Owner and permission bits are carried where
  // the file system keeps them, and left out where it refuses them (FAT, FUSE, network mounts
  // with restricted metadata).
  //
  // A replaced file stays its owner's: run by root, the copy would otherwise hand a user's file
  // to root, and with mode 0600 the user could no longer read it. Where the owner cannot be
  // given (an ordinary user replacing a file it may write), the group at least is kept when it
  // can be. Before fchmod, which a change of owner would undo for set-id bits.
  if (ok && replace && (oldOwner.first != geteuid() || oldOwner.second != getegid())) {
    int err = hooks_ ? hooks_->BeforeCopyChown() : 0;
    Announce(hooks_, SystemCall::kChown);
    if (err == 0 && fchown(out.fd(), oldOwner.first, oldOwner.second) != 0) {
      err = errno;
      Announce(hooks_, SystemCall::kChown);
      if (fchown(out.fd(), static_cast<uid_t>(-1), oldOwner.second) == 0) err = 0;
    }
    ok = err == 0 || MetadataRefused(err);
    if (!ok) failure = std::error_code(err, std::generic_category());
  }
  const bool chowned = replace && (oldOwner.first != geteuid() || oldOwner.second != getegid());
  if (ok && !(modeGiven && unnamed && !chowned)) {
    int err = hooks_ ? hooks_->BeforeCopyChmod() : 0;
    Announce(hooks_, SystemCall::kChmod);
    if (err == 0 && fchmod(out.fd(), mode) != 0) err = errno;
    ok = err == 0 || MetadataRefused(err);
    if (!ok) failure = std::error_code(err, std::generic_category());
  }
  // Both times are given: some file systems (fusefat) ignore a change that leaves one out.
  const struct timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
  if (ok) {
    const int err = hooks_ ? hooks_->BeforeCopyStamp() : 0;
    Announce(hooks_, SystemCall::kStamp);
    ok = err == 0 && futimens(out.fd(), times) == 0;
    if (err != 0) errno = err;
    noteFailure(ok);
  }
  // Some file systems keep a stamp other than the one given (FAT keeps two-second steps and
  // may round up; fusefat sets the time of the last write when the file is closed, and takes
  // a stamp only afterwards). So the stamp is read back, and set again where it did not hold:
  // at last to the even second below the source's time, which FAT keeps exactly. File systems
  // known to keep every time of the 32-bit range exactly (ext4 and the like, see
  // KeepsExactStamps) are spared the read-back.
  const bool exact = KeepsExactStamps(dst->folder) && srcSt.st_mtim.tv_sec >= 0 &&
                     srcSt.st_mtim.tv_sec < std::numeric_limits<int32_t>::max();
  const DosStamp wanted = StampOf(srcSt.st_mtim);
  const struct timespec even[2] = {srcSt.st_atim, {srcSt.st_mtim.tv_sec & ~time_t{1}, 0}};
  auto stampHolds = [&](auto readBack, auto setAgain) {
    if (exact) return true;
    for (const struct timespec* t : {times, even}) {
      struct stat st;
      if (!readBack(st)) return false;
      if (StampOf(st.st_mtim) == wanted) return true;
      if (!setAgain(t)) return false;
    }
    struct stat st;
    if (!readBack(st)) return false;
    if (StampOf(st.st_mtim) == wanted) return true;
    errno = 0;  // see noteFailure
    return false;
  };
  if (unnamed) {
    ok = ok && noteFailure(stampHolds(
                   [&](struct stat& st) {
                     Announce(hooks_, SystemCall::kStat);
                     return fstat(out.fd(), &st) == 0;
                   },
                   [&](const struct timespec* t) {
                     Announce(hooks_, SystemCall::kStamp);
                     return futimens(out.fd(), t) == 0;
                   }));
  } else {
    ok = noteFailure(out.Finish(Durability::kNone)) && ok;
    ok = ok && noteFailure(stampHolds(
                   [&](struct stat& st) {
                     return fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
                   },
                   [&](const struct timespec* t) {
                     return utimensat(dir, temp.c_str(), t, AT_SYMLINK_NOFOLLOW) == 0;
                   }));
  }
  if (ok && hooks_) {
    if (const int err = hooks_->BeforeCopyCommit(); err != 0) {
      errno = err;
      ok = noteFailure(false);
    }
  }
  // No flush: see Durability::kNone (the source is still there to copy again).
  if (ok && unnamed) ok = noteFailure(out.Finish(Durability::kNone));
  std::string made;
  if (ok && replace) {
    ok = noteFailure(out.Commit(finalNames.front(), Replace::kAllowed));
  } else if (ok) {
    ok = false;
    for (const std::string& name : finalNames) {
      if (out.Commit(name, Replace::kNever)) {
        ok = true;
        made = name;
        break;
      }
      // This file system refuses the name: try the next one. A name taken after all (by
      // another program, or by a rival on a file system that folds case) ends the copy.
      if (!NameRefused(errno)) break;
    }
    noteFailure(ok);
  }
  if (!ok) {
    out.Abandon();  // the temporary goes, whatever its state
    dos_.cache().Touched(dir, dst->folder.st);
    Fail(abandoned ? std::error_code(ECANCELED, std::generic_category()) : failure);
    return abandoned ? kCopyAbandoned : -1;
  }
  NoteWrite(dst->folder);
  if (!unnamed) {
    // Some file systems give a renamed file the time of the rename (fusefat): the stamp is
    // checked under the final name, and set there again where it did not hold. The bytes are
    // whole either way; a stamp that cannot be set is still a failed copy.
    const std::string& finalName = made.empty() ? finalNames.front() : made;
    if (!stampHolds(
            [&](struct stat& st) {
              return fstatat(dir, finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            },
            [&](const struct timespec* t) {
              return utimensat(dir, finalName.c_str(), t, AT_SYMLINK_NOFOLLOW) == 0;
            }))
      ok = noteFailure(false);
  }
  if (made.empty())
    dos_.cache().Touched(dir, dst->folder.st);
  else
    dos_.cache().Added(dir, dst->folder.st, made, DT_REG, dst->name);
  if (!ok) Fail(failure);
  return ok ? bytes : -1;
}

}  // namespace

std::unique_ptr<PosixFileSystem> MakePosixFileSystem(DriveTable table) {
  return std::make_unique<PosixFileSystemImpl>(std::move(table));
}

}  // namespace tandrell
