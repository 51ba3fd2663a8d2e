#include "platform/posix/posix_profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/posix/atomic_file.h"
#include "platform/posix/ini_text.h"
#include "platform/posix/unique_fd.h"
#include "support/ascii_text.h"

namespace tandrell {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Values are null-terminated texts for the program: an embedded NUL ends them.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The leading signed decimal number of `text` after any blanks, 0 when there is none. The number
// is taken modulo 2^32 however many digits follow, and its sign applied in that range, as the
// Windows integer read does: 4294967298 reads as 2, -4294967298 as -2, 2147483648 as INT_MIN.
int LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t magnitude = 0;  // unsigned: the wrap is the defined one
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) magnitude = 0u - magnitude;
  return static_cast<int32_t>(magnitude);
}

// Creates `path` and its missing parents. True when it is a directory afterwards.
bool MakeDirectories(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    return false;
  }
  if (mkdir(path.c_str(), 0700) == 0) return true;
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class ReadResult { Ok, Missing, Failed };

class PosixProfile final : public ProfileService {
 public:
  explicit PosixProfile(std::optional<std::string> dir) : dir_(std::move(dir)) {
    while (dir_ && dir_->size() > 1 && dir_->back() == '/') dir_->pop_back();
    if (dir_ && dir_->empty()) dir_.reset();
  }

  std::optional<std::string> WindowsDirectory() override {
    if (!dir_) {
      lastError_ = "no home directory";
      return std::nullopt;
    }
    if (!MakeDirectories(*dir_)) {
      lastError_ = ErrnoText(errno);
      return std::nullopt;
    }
    return dir_;
  }

  int GetInt(std::string_view section, std::string_view key, int def,
             std::string_view file) override {
    std::string content;
    if (Read(file, content) != ReadResult::Ok) return def;
    IniText ini(std::move(content));
    auto value = ini.Find(section, key);
    if (!value) return def;
    return LeadingInt(*value);
  }

  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        int size, std::string_view file) override {
    if (size <= 0) return {};
    const size_t room = static_cast<size_t>(size) - 1;
    std::string content;
    if (Read(file, content) == ReadResult::Ok) {
      IniText ini(std::move(content));
      if (auto value = ini.Find(section, key)) return std::string(value->substr(0, room));
    }
    return std::string(UpToNul(def).substr(0, room));
  }

  std::vector<std::string> GetKeys(std::string_view section, std::string_view file) override {
    std::string content;
    if (Read(file, content) != ReadResult::Ok) return {};
    IniText ini(std::move(content));
    std::vector<std::string> keys = ini.Keys(section);
    for (auto& k : keys) k.resize(UpToNul(k).size());
    return keys;
  }

  bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                   std::string_view file) override {
    if (!WindowsDirectory()) return false;
    auto path = Resolve(file);
    if (!path) return false;
    std::string target = FollowLink(*path);

    std::string content;
    ReadResult read = ReadPath(target, content);
    if (read == ReadResult::Failed) return false;
    IniText ini(content);
    if (!ini.Set(section, key, value)) {
      lastError_ = "the name or the value cannot be written";
      return false;
    }
    if (read == ReadResult::Ok && ini.content() == content) return true;
    kept_.reset();  // this process changes the file
    return ReplaceFile(target, ini.content());
  }

  bool Exists(std::string_view file) override {
    auto path = Resolve(file);
    struct stat st;
    return path && stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  bool Erase(std::string_view file) override {
    kept_.reset();  // this process changes the file
    auto path = Resolve(file);
    if (!path) return false;
    if (unlink(path->c_str()) != 0) {
      lastError_ = ErrnoText(errno);
      return false;
    }
    return true;
  }

  bool Truncate(std::string_view file) override {
    kept_.reset();  // this process changes the file
    if (!WindowsDirectory()) return false;
    auto path = Resolve(file);
    if (!path) return false;
    // O_NONBLOCK: a FIFO planted under the name must not hang the program.
    UniqueFd fd(open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd.valid()) {
      lastError_ = ErrnoText(errno);
      return false;
    }
    struct stat st;
    const bool regular = fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) lastError_ = "not a regular file";
    return regular;
  }

  std::optional<std::string> HostPath(std::string_view file) override {
    if (!dir_ || !IsDirectory(*dir_)) return std::nullopt;
    return Resolve(file);
  }

  std::string LastError() override { return lastError_; }

 private:
  // The host path of `file` in the settings directory: the entry of exactly that name when
  // there is one, else the first (by byte order) whose name differs only in letter case, else
  // the exact name. nullopt for a name that is not a bare file name.
  // `exactSt`, when given, receives the status of the entry of exactly that name (a link is
  // not followed); its st_nlink is 0 when there is none.
  std::optional<std::string> Resolve(std::string_view file, struct stat* exactSt = nullptr) {
    if (exactSt) exactSt->st_nlink = 0;
    if (!dir_ || file.empty() || file == "." || file == ".." ||
        file.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
      lastError_ = dir_ ? "invalid file name" : "no settings directory";
      return std::nullopt;
    }
    std::string exact = *dir_ + "/" + std::string(file);
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) {
      if (exactSt) *exactSt = st;
      return exact;
    }
    std::string best;
    if (UniqueDir d(opendir(dir_->c_str())); d) {
      while (dirent* e = readdir(d.get())) {
        std::string_view name(e->d_name);
        if (EqualsIgnoreCase(name, file) && (best.empty() || name < best)) best = name;
      }
    }
    return best.empty() ? exact : *dir_ + "/" + best;
  }

  // Where a write must go so that a symbolic link placed by the user stays a link.
  static std::string FollowLink(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;  // a dangling link is replaced by the file
    std::string result(real);
    std::free(real);
    return result;
  }

  // The program reads its settings one value at a time, a score of values in a row at every
  // start. The text read last is used again while the file's status is the same as when it was
  // read: every change of its bytes gives it a new change time, or a new inode when it is
  // replaced. Only a text read at least kRacySeconds after the file's last change is kept: a
  // change within the same tick of the file system's clock could otherwise leave the status as
  // it was.
  ReadResult Read(std::string_view file, std::string& out) {
    struct stat exact;
    auto path = Resolve(file, &exact);
    if (!path) return ReadResult::Failed;
    if (kept_ && kept_->path == *path) {
      struct stat now;
      const bool known = exact.st_nlink != 0 && S_ISREG(exact.st_mode)
                             ? (now = exact, true)
                             : stat(path->c_str(), &now) == 0;
      if (known && SameStatus(now, kept_->st)) {
        out = kept_->content;
        return ReadResult::Ok;
      }
    }
    kept_.reset();
    struct timespec before {};
    clock_gettime(CLOCK_REALTIME, &before);
    struct stat st;
    const ReadResult result = ReadPath(*path, out, &st);
    if (result == ReadResult::Ok &&
        std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) + kRacySeconds < before.tv_sec)
      kept_ = KeptText{*path, st, out};
    return result;
  }

  static bool SameStatus(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mode == b.st_mode && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
  }

  // `stOut`, when given, receives the file's status as it was opened.
  ReadResult ReadPath(const std::string& path, std::string& out, struct stat* stOut = nullptr) {
    out.clear();
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
      lastError_ = ErrnoText(errno);
      return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat ownSt;
    struct stat& st = stOut ? *stOut : ownSt;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      lastError_ = "not a regular file";
      return ReadResult::Failed;
    }
    char buf[65536];
    for (;;) {
      ssize_t n = read(fd.get(), buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        lastError_ = ErrnoText(errno);
        return ReadResult::Failed;
      }
    }
    return ReadResult::Ok;
  }

  // Writes `content` to a temporary file beside `path`, flushes it and renames it over `path`.
  bool ReplaceFile(const std::string& path, const std::string& content) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    struct stat old;
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    AtomicFile file;
    if (!file.Create(folder, 0600) || fchmod(file.fd(), mode) != 0 ||
        !file.WriteAll(content) || !file.Finish(Durability::kSync) ||
        !file.Commit(name, Replace::kAllowed)) {
      lastError_ = ErrnoText(errno);
      return false;
    }
    return true;
  }

  static constexpr time_t kRacySeconds = 2;
  struct KeptText {
    std::string path;
    struct stat st;
    std::string content;
  };

  std::optional<std::string> dir_;
  std::string lastError_;
  std::optional<KeptText> kept_;  // see Read
};

}  // namespace

std::optional<std::string> DefaultSettingsDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tandrell";
  const char* home = std::getenv("HOME");
  std::string base;
  if (home && home[0] == '/') {
    base = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    base = pw->pw_dir;
  } else {
    return std::nullopt;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base + "/.config/tandrell";
}

std::unique_ptr<ProfileService> MakePosixProfile(std::optional<std::string> settingsDir) {
  if (!settingsDir) settingsDir = DefaultSettingsDirectory();
  return std::make_unique<PosixProfile>(std::move(settingsDir));
}

}  // namespace tandrell
