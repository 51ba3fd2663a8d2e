#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/posix/unique_fd.h"

namespace tandrell {

// How hard a finished file is pushed to the disk before it replaces its target.
//   kSync: the file is flushed (fsync) before the rename and its folder after it, so that after a
//          power cut the target holds either the old bytes or the new ones whole, never an empty
//          or partial file under the target's name. The settings file and the editor's save use
//          it: each is one small file that the user made by hand or by an explicit action, and a
//          lost settings file silently resets the program.
//   kNone: no flush; the rename alone keeps readers from ever seeing a partial file while the
//          system runs. For bulk copies, where a flush per file would cost more than the copy
//          and the source is still there to copy again.
enum class Durability { kNone, kSync };

// Whether Commit may replace an entry that already has the target's name.
enum class Replace { kAllowed, kNever };

// A new file written beside its target and moved into place only when whole: "write a temporary
// file, then rename it over the target". The temporary is a hidden name of this process's own in
// the target's folder (same file system, so the rename is atomic), created with O_CREAT|O_EXCL so
// that no existing file, or a link planted under the name, is ever opened in its stead.
//
// Every path that does not end in a successful Commit removes the temporary: a failed write or
// rename, and a writer that is dropped or destroyed unfinished.
//
// O_TMPFILE is not used: an unnamed file can only be linked to a free name (linkat cannot replace),
// so the replacing case would need a named step anyway, and not every file system has it.
//
// Errors follow the POSIX layer's convention: false with errno set.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Abandon(); }

  // Creates the temporary in the folder open as `dir`. The descriptor is borrowed: it must stay
  // open until Commit or Abandon. `stem` goes into the hidden name (the target's name, or the
  // program's); `mode` is passed to open, so the umask applies.
  bool Create(int dir, std::string_view stem, mode_t mode);
  // The same in the folder at `folder` (a path), which the writer opens and keeps.
  bool Create(const std::string& folder, std::string_view stem, mode_t mode);

  // The temporary's descriptor (valid between Create and Finish) and its name in the folder.
  int fd() const { return file_.get(); }
  const std::string& name() const { return name_; }

  // Writes all of `bytes` at the current offset, retrying short and interrupted writes.
  bool WriteAll(std::string_view bytes);

  // Flushes the temporary as `durability` says and closes it (a failure that a network file system
  // reports only at close is caught here). The temporary stays until Commit or Abandon.
  bool Finish(Durability durability);

  // Renames the finished temporary to `target` in the folder. With Replace::kNever an existing
  // entry of that name fails the call with EEXIST, and the writer may Commit to another name.
  // With kSync the folder is flushed after the rename; the file is in place whatever that gives.
  bool Commit(const std::string& target, Replace replace);

  // Removes the temporary now, if there still is one.
  void Abandon();

 private:
  UniqueFd ownDir_;  // the folder, when the writer opened it itself
  int dir_ = -1;
  UniqueFd file_;
  std::string name_;  // the temporary's name; empty once committed or removed
  Durability durability_ = Durability::kNone;
  bool finished_ = false;
};

}  // namespace tandrell
