#include "platform/posix/name_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace tandrell {

namespace {

// Folders kept at most; past it everything is dropped (a run works in a few folders at a time).
constexpr size_t kMaxFolders = 256;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Lists the folder open at `dirFd`. False when it cannot be read.
bool ListFolder(int dirFd, std::vector<HostEntry>& out, IoHooks* hooks, bool atStart) {
  if (!atStart) {
    Announce(hooks, SystemCall::kList);
    if (lseek(dirFd, 0, SEEK_SET) != 0) return false;
  }
  alignas(struct dirent64) char buf[32768];
  for (;;) {
    Announce(hooks, SystemCall::kList);
    const ssize_t n = getdents64(dirFd, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t off = 0; off < n;) {
      auto* d = reinterpret_cast<struct dirent64*>(buf + off);
      off += d->d_reclen;
      const char* name = d->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      unsigned char type = d->d_type;
      if (type == DT_UNKNOWN) {  // some file systems do not say; ask
        struct stat st;
        Announce(hooks, SystemCall::kStat);
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        type = static_cast<unsigned char>(IFTODT(st.st_mode));
      }
      out.push_back(HostEntry{name, type});
    }
  }
}

}  // namespace

std::shared_ptr<FolderNames> NameCache::Get(int dirFd, const struct stat& st, bool fresh,
                                             const std::function<bool()>& atStart) {
  const Key key{st.st_dev, st.st_ino};
  auto it = folders_.find(key);
  if (it != folders_.end()) {
    Folder& f = it->second;
    if (trusting_ && !fresh && f.generation == generation_) return f.names;
    if (!f.racy && !f.dirty && SameTime(f.mtime, st.st_mtim) && SameTime(f.ctime, st.st_ctim)) {
      if (trusting_) f.generation = generation_;
      return f.names;
    }
  }

  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::vector<HostEntry> entries;
  if (!ListFolder(dirFd, entries, hooks_, atStart && atStart())) {
    if (it != folders_.end()) folders_.erase(it);
    return nullptr;
  }
  if (it == folders_.end() && folders_.size() >= kMaxFolders) folders_.clear();
  Folder& f = folders_[key];
  f.mtime = st.st_mtim;
  f.ctime = st.st_ctim;
  f.racy = st.st_mtim.tv_sec + kRacySeconds >= now.tv_sec;
  f.dirty = false;
  f.generation = trusting_ ? generation_ : 0;
  f.names = std::make_shared<FolderNames>(std::move(entries));
  return f.names;
}

template <class Change>
void NameCache::Update(int dirFd, const struct stat& folderSt, Change change) {
  if (trusting_) {
    // Our own change, recorded as it is; the folder's new times are read at its next fresh look.
    auto it = folders_.find(Key{folderSt.st_dev, folderSt.st_ino});
    if (it == folders_.end()) return;
    change(*it->second.names);
    it->second.dirty = true;
    return;
  }
  struct stat st;
  Announce(hooks_, SystemCall::kStat);
  if (fstat(dirFd, &st) != 0) return;
  auto it = folders_.find(Key{st.st_dev, st.st_ino});
  if (it == folders_.end()) return;
  change(*it->second.names);
  it->second.mtime = st.st_mtim;
  it->second.ctime = st.st_ctim;
  // The names were read or checked at the start of this operation and the change is ours: they
  // are as current as a fresh listing, and better, since no time stamp race is involved.
  it->second.racy = false;
}

void NameCache::Added(int dirFd, const struct stat& folderSt, const std::string& host,
                      unsigned char type, std::string_view madeAs) {
  Update(dirFd, folderSt, [&](FolderNames& names) { names.Add(host, type, madeAs); });
}

void NameCache::Removed(int dirFd, const struct stat& folderSt, const std::string& host) {
  Update(dirFd, folderSt, [&](FolderNames& names) { names.Remove(host); });
}

void NameCache::Touched(int dirFd, const struct stat& folderSt) {
  Update(dirFd, folderSt, [](FolderNames&) {});
}

void NameCache::Forget(const struct stat& st) { folders_.erase(Key{st.st_dev, st.st_ino}); }

}  // namespace tandrell
