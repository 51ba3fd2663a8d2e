#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/posix/folder_names.h"
#include "platform/posix/io_hooks.h"

namespace tandrell {

// The DOS names of the folders this process works in, so that a run over many files of one
// folder lists it once instead of once per file.
//
// A folder is known by its device and inode; its names are kept while its modification and
// change times stay as they were when it was listed. Changes made by this process are recorded
// into the kept names as they happen (Added, Removed). A listing taken while the folder's
// modification time was still within kRacySeconds of the clock is used for one call only: a
// file system with coarse time stamps could give a change made just after the listing the very
// same modification time.
//
// While trusting (during a Twyn), names listed or checked since trusting began are used without
// looking at the folder's times, unless the caller asks for a fresh look (a directory search
// does), and changes of this process are recorded without asking the folder for its new times;
// such a folder is listed again at its next fresh look.
class NameCache {
 public:
  // The names of the folder open for reading at `dirFd`, whose fstat is `st`; listed again when
  // the kept ones are out of date. With `fresh`, `st` must be current and the kept names count
  // only when the folder's times say they are. Null when the folder cannot be listed.
  // `atStart`, asked only when the folder is listed, says whether `dirFd` has never been
  // read from, so that the listing needs no rewind.
  std::shared_ptr<FolderNames> Get(int dirFd, const struct stat& st, bool fresh = false,
                                   const std::function<bool()>& atStart = {});

  void SetTrusting(bool on) {
    trusting_ = on;
    ++generation_;
  }
  bool trusting() const { return trusting_; }
  void SetIoHooks(IoHooks* hooks) { hooks_ = hooks; }

  // Records a change this process has just made in the folder open at `dirFd`, whose names
  // were taken from Get in the same operation. `madeAs` is the DOS name the entry was made
  // under (see FolderNames::Add).
  // `folderSt` is the folder's status as it was opened (it names the folder while trusting).
  void Added(int dirFd, const struct stat& folderSt, const std::string& host, unsigned char type,
             std::string_view madeAs = {});
  void Removed(int dirFd, const struct stat& folderSt, const std::string& host);
  // The folder changed in a way that leaves its names as they are (a temporary file made and
  // removed again, a file replaced under its own name).
  void Touched(int dirFd, const struct stat& folderSt);
  // Drops what is kept about a folder (a name that was kept turned out to be gone).
  void Forget(const struct stat& st);

  static constexpr int kRacySeconds = 2;

 private:
  struct Folder {
    struct timespec mtime {};
    struct timespec ctime {};
    bool racy = false;
    bool dirty = false;          // changed by us without its new times read
    unsigned generation = 0;     // the trusting period in which it was listed or checked
    std::shared_ptr<FolderNames> names;
  };
  using Key = std::pair<dev_t, ino_t>;
  // Keeps the folder's record in step with a change of ours; `change` may be null.
  template <class Change>
  void Update(int dirFd, const struct stat& folderSt, Change change);

  std::map<Key, Folder> folders_;
  bool trusting_ = false;
  unsigned generation_ = 1;
  IoHooks* hooks_ = nullptr;
};

}  // namespace tandrell
