#include "platform/posix/dos_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/dos_names.h"
#include "support/ascii_text.h"

namespace tandrell {

namespace {

const std::vector<std::string> kNoParts;
// Folders remembered at most; past it all are forgotten (a run works in a few dozen).
constexpr size_t kMaxReached = 1024;
// Folders held open at most during a Twyn (a Twyn works in at most 40, besides their parents).
constexpr size_t kMaxHeld = 128;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Takes a full path ("c:\dir\name") apart at its last separator when Parse would take its last
// name as it is, dots at its end aside: then the folder part alone decides the folder. False for
// any other path (a relative one, one ending in ".", ".." or a separator, a bad name).
bool SplitAtPlainName(std::string_view path, std::string_view& folder, std::string_view& name) {
  if (path.size() < 4 || path[1] != ':' || !IsSeparator(path[2])) return false;
  size_t cut = path.size() - 1;
  while (!IsSeparator(path[cut])) --cut;  // stops at path[2] at the latest
  name = path.substr(cut + 1);
  if (name.size() > NAME_MAX || name.find('\0') != std::string_view::npos) return false;
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  folder = path.substr(0, cut);
  return !name.empty();
}

}  // namespace

DosResolver::DosResolver(DriveTable table) : table_(std::move(table)), euid_(geteuid()) {
  if (!table_.roots.empty() && !table_.roots.count('c')) current_ = table_.roots.begin()->first;
  groups_.push_back(getegid());
  const int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<size_t>(n));
    if (getgroups(n, more.data()) == n) groups_.insert(groups_.end(), more.begin(), more.end());
  }
}

void DosResolver::BeginHolding() {
  if (holdDepth_++ == 0) cache_.SetTrusting(true);
}

void DosResolver::EndHolding() {
  if (holdDepth_ == 0 || --holdDepth_ > 0) return;
  ForgetHeld();
  cache_.SetTrusting(false);
}

std::shared_ptr<FolderNames> DosResolver::FreshNames(OpenFolder& folder) {
  Announce(hooks_, SystemCall::kStat);
  if (fstat(folder.fd.get(), &folder.st) != 0) return nullptr;
  return cache_.Get(folder.fd.get(), folder.st, true, [&] { return folder.fd.TakeFirstListing(); });
}

void DosResolver::RefreshDrives() {
  Announce(hooks_, SystemCall::kStat);
  if (!RefreshDriveTable(table_)) return;
  reached_.clear();  // a letter may lead somewhere else now
  ForgetHeld();
  for (auto it = cwd_.begin(); it != cwd_.end();)
    it = table_.roots.count(it->first) ? std::next(it) : cwd_.erase(it);
  if (!table_.roots.count(current_) && !table_.roots.empty())
    current_ = table_.roots.count('c') ? 'c' : table_.roots.begin()->first;
}

bool DosResolver::HasDrive(char letter) const {
  return IsAsciiLetter(letter) && table_.roots.count(LowerChar(letter)) != 0;
}

bool DosResolver::SelectDrive(char letter) {
  if (!HasDrive(letter)) return false;
  current_ = LowerChar(letter);
  return true;
}

const std::vector<std::string>& DosResolver::CurrentParts(char drive) const {
  auto it = cwd_.find(drive);
  return it == cwd_.end() ? kNoParts : it->second;
}

void DosResolver::SetCurrentParts(char drive, std::vector<std::string> parts) {
  cwd_[drive] = std::move(parts);
}

std::optional<DosLocation> DosResolver::Parse(std::string_view path) const {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  DosLocation loc;
  loc.drive = current_;
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsAsciiLetter(path[0])) return std::nullopt;
    loc.drive = LowerChar(path[0]);
    path.remove_prefix(2);
  }
  if (path.empty() || !IsSeparator(path.front())) loc.parts = CurrentParts(loc.drive);
  const auto separators = std::count_if(path.begin(), path.end(), IsSeparator);
  loc.parts.reserve(loc.parts.size() + static_cast<size_t>(separators) + 1);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part.size() > NAME_MAX) return std::nullopt;
    if (part == "..") {
      if (loc.parts.empty()) return std::nullopt;
      loc.parts.pop_back();
      continue;
    }
    // As in DOS, "NAME." is NAME without an extension: the backup name of MAIN.C is MAI~N.,
    // and the file is MAI~N.
    std::string_view name = part;
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    loc.parts.emplace_back(name);
  }
  return loc;
}

const std::shared_ptr<const FolderPath>& RootFolderPath() {
  static const std::shared_ptr<const FolderPath> root = std::make_shared<const FolderPath>();
  return root;
}

bool DosResolver::Reopen(const std::string& root, const Reached& reached, OpenFolder& f) {
  Announce(hooks_, SystemCall::kOpen);
  UniqueFd rootFd(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.valid()) return false;
  struct open_how how {};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
  Announce(hooks_, SystemCall::kOpen);
  const long fd = syscall(SYS_openat2, rootFd.get(), reached.path->host.c_str(), &how, sizeof how);
  if (fd < 0) {
    if (errno == ENOSYS || errno == E2BIG) haveOpenat2_ = false;  // an older kernel: walk
    return false;
  }
  f.fd.Reset(static_cast<int>(fd));
  Announce(hooks_, SystemCall::kStat);
  if (fstat(f.fd.get(), &f.st) != 0 || f.st.st_dev != reached.dev || f.st.st_ino != reached.ino)
    return false;
  f.path = reached.path;
  return true;
}

std::optional<OpenFolder> DosResolver::Open(char drive, std::span<const std::string> parts) {
  auto root = table_.roots.find(drive);
  if (root == table_.roots.end()) return std::nullopt;
  OpenFolder f;
  // Built in place: asked for every file a run handles.
  std::string key(1, drive);
  size_t keySize = 1;
  for (const std::string& part : parts) keySize += 1 + part.size();
  key.reserve(keySize);
  for (const std::string& part : parts) {
    key += '\\';
    for (char c : part) key += UpperChar(c);
  }
  // The walk starts at the root, or while holding at the nearest held parent. That is as safe
  // as using the held folder itself, which a Twyn does anyway (see the class comment): the
  // parent was reached by a checked walk in this Twyn, and every level below it is walked with
  // O_NOFOLLOW as from the root.
  size_t start = 0;
  bool fromHeld = false;
  if (holding()) {
    if (auto it = held_.find(key); it != held_.end()) return it->second;
    size_t cut = key.size();
    for (size_t level = parts.size(); level-- > 0;) {
      cut -= parts[level].size() + 1;
      if (auto it = held_.find(key.substr(0, cut)); it != held_.end()) {
        f = it->second;
        start = level;
        fromHeld = true;
        break;
      }
    }
  }
  auto hold = [&](const OpenFolder& folder) {
    if (!holding()) return;
    if (held_.size() >= kMaxHeld) ForgetHeld();
    held_[key] = folder;
  };
  if (!parts.empty() && !fromHeld) {
    if (auto it = reached_.find(key); it != reached_.end()) {
      if (haveOpenat2_ && Reopen(root->second, it->second, f)) {
        hold(f);
        return f;
      }
      reached_.erase(it);
      f = OpenFolder{};  // not the folder it was: walked from the root below
    }
  }
  if (!fromHeld) {
    Announce(hooks_, SystemCall::kOpen);
    f.fd.Reset(open(root->second.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Announce(hooks_, SystemCall::kStat);
    if (!f.fd.valid() || fstat(f.fd.get(), &f.st) != 0) return std::nullopt;
  }
  std::optional<FolderPath> walked;  // the path, once a level below `f` is walked
  for (const std::string& part : parts.subspan(start)) {
    std::shared_ptr<FolderNames> names =
        cache_.Get(f.fd.get(), f.st, false, [&] { return f.fd.TakeFirstListing(); });
    if (!names) return std::nullopt;
    const FolderEntry* e = names->Find(part);
    if (!e || e->type != DT_DIR) return std::nullopt;
    Announce(hooks_, SystemCall::kOpen);
    const int next = openat(f.fd.get(), e->host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      if (errno == ENOENT) cache_.Forget(f.st);  // the kept names were out of date
      return std::nullopt;
    }
    if (!walked) walked = *f.path;
    walked->dos.push_back(e->dos);
    if (!walked->host.empty()) walked->host += '/';
    walked->host += e->host;
    f.fd.Reset(next);
    Announce(hooks_, SystemCall::kStat);
    if (fstat(f.fd.get(), &f.st) != 0) return std::nullopt;
  }
  if (walked) f.path = std::make_shared<const FolderPath>(std::move(*walked));
  if (!parts.empty() && haveOpenat2_) {
    if (reached_.size() >= kMaxReached) reached_.clear();
    reached_[key] = Reached{f.path, f.st.st_dev, f.st.st_ino};
  }
  hold(f);
  return f;
}

const OpenFolder* DosResolver::RecentFolder(std::string_view folderPart) const {
  for (const Recent& r : recent_)
    if (r.folder && r.dosPath == folderPart) return &*r.folder;
  return nullptr;
}

std::optional<Located> DosResolver::Locate(std::string_view path) {
  Located out;
  // While holding, a full path in one of the last folders located is answered from that held
  // folder, without taking the path apart again.
  std::string_view folderPart, plainName;
  const bool plain = holding() && SplitAtPlainName(path, folderPart, plainName);
  if (const OpenFolder* recent = plain ? RecentFolder(folderPart) : nullptr) {
    out.folder = *recent;
    out.name.assign(plainName);
  } else {
    std::optional<DosLocation> loc = Parse(path);
    if (!loc || loc->parts.empty()) return std::nullopt;
    out.name = std::move(loc->parts.back());
    loc->parts.pop_back();
    std::optional<OpenFolder> folder = Open(loc->drive, loc->parts);
    if (!folder) return std::nullopt;
    out.folder = std::move(*folder);
    if (plain) {
      // Held now (Open holds what it opens).
      Recent& r = recent_[nextRecent_++ % recent_.size()];
      r.dosPath.assign(folderPart);
      r.folder = out.folder;
    }
  }
  out.names = Names(out.folder);
  if (!out.names) return std::nullopt;
  out.entry = out.names->Find(out.name);
  return out;
}

void DosResolver::ForgetHeld() {
  held_.clear();
  for (Recent& r : recent_) r.folder.reset();
}

bool DosResolver::WritableByMode(const struct stat& st) const {
  if (euid_ == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (st.st_uid == euid_) return (st.st_mode & S_IWUSR) != 0;
  if (std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
    return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

bool DosResolver::ReadableByMode(const struct stat& st) const {
  if (euid_ == 0) return true;
  if (st.st_uid == euid_) return (st.st_mode & S_IRUSR) != 0;
  if (std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
    return (st.st_mode & S_IRGRP) != 0;
  return (st.st_mode & S_IROTH) != 0;
}

}  // namespace tandrell
