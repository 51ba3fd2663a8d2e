#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/interface.h"

namespace tandrell {

// DOS attribute bits as the directory search reports them.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
// Not an attribute: a search whose mask holds this bit (beside kAttrDirectory) yields folders
// only, for callers that look for folders alone and need no plain file's details.
inline constexpr uint8_t kFindFoldersOnly = 0x80;

// Results of the directory search.
inline constexpr int kFindFound = 0;
inline constexpr int kFindPathNotFound = 3;
inline constexpr int kFindNoMoreEntries = 18;

// A file's stamp in the DOS packed form. Date: year-1980 in bits 9-15, month in 5-8, day in 0-4.
// Time: hour in 11-15, minute in 5-10, seconds/2 in 0-4.
struct DosStamp {
  uint16_t date = 0;
  uint16_t time = 0;
  friend bool operator==(const DosStamp&, const DosStamp&) = default;
};

struct DosDateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Unpacks a stamp; the second is always even.
DosDateTime UnpackStamp(DosStamp stamp);
// Packs a date and time; years are clamped to 1980..2107, odd seconds are rounded down.
// A moment before 1980 gives 1 Jan 1980 00:00:00, one after 2107 gives 31 Dec 2107 23:59:58,
// so that clamped stamps keep the order of the times they stand for.
DosStamp PackStamp(const DosDateTime& dt);

// One entry of a directory search.
struct DirEntry {
  std::string name;  // 8.3 name in upper case (or the folder's alias for a non-8.3 host name)
  uint8_t attr = 0;
  DosStamp stamp;
  uint64_t size = 0;
};

// The state of one directory search (find first / find next).
struct DirSearch {
  std::vector<DirEntry> entries;
  size_t next = 0;
};

// Watches one copy while its bytes move, so that a long copy can keep the program's windows
// alive, show how far it is, and be abandoned.
class CopyObserver {
 public:
  virtual ~CopyObserver() = default;
  // Asked before the first slice of the bytes and after each one: `done` of `total` bytes are
  // in the temporary file. False abandons the copy: the temporary file is removed, the target
  // stays exactly as it was, and the copy gives kCopyAbandoned. A slice takes a few tens of
  // milliseconds at most, so that an observer that keeps windows alive is asked often enough.
  virtual bool Continue(uint64_t done, uint64_t total) = 0;
};

// What CopyWithStamp gives back when its observer abandoned the copy (any other negative value
// is a failure).
inline constexpr int64_t kCopyAbandoned = -2;

// Reasons of failures that no errno value names; LastError gives them in FileSystemCategory().
enum class FileSystemError {
  // The target is no longer the file that was compared: it changed or was put there since.
  kChangedSinceCompared = 1,
  // Another name in the folder differs from the file's only in letter case, so that it is not
  // clear which of the two is meant.
  kNameNotClear,
  // The file system keeps another modification time than the one a copy gave.
  kStampNotKept,
};
const std::error_category& FileSystemCategory();
inline std::error_code MakeErrorCode(FileSystemError e) {
  return {static_cast<int>(e), FileSystemCategory()};
}

// How a copy may treat its target.
struct CopyOptions {
  // The target was absent when its pair was scanned: the copy only creates it, and fails
  // rather than replace an entry that has appeared under that name since.
  bool createOnly = false;
  // May be null.
  CopyObserver* observer = nullptr;
};

// The DOS file, directory and drive services over the host file system.
//
// Paths are DOS paths: "C:\WORK\A.TXT", "c:\work", "a:", "SUB", "..". A path without a drive
// means the current drive; one without a leading backslash is relative to that drive's
// current directory. Names match without regard to case; a short alias resolves to the host
// entry it stands for. No operation follows a symbolic link below a drive's root, and none
// writes through one.
class FileSystem : public Interface {
 public:
  // Starts a directory search. `pattern` is a path whose last component may hold * and ?
  // ("C:\WORK\*.*"). `attrMask` selects, beyond plain files, entries with the hidden (0x02),
  // system (0x04) and directory (0x10) bits; mask 0 yields plain files only. Returns
  // kFindFound with the first entry in `entry`, kFindPathNotFound when the folder is missing,
  // and any other value (kFindNoMoreEntries) when nothing matches.
  virtual int FindFirst(std::string_view pattern, uint8_t attrMask, DirSearch& search,
                        DirEntry& entry) = 0;
  // The next entry of a search: kFindFound, or kFindNoMoreEntries at the end.
  int FindNext(DirSearch& search, DirEntry& entry);

  // Presence test: true when the file exists and can be opened for reading and writing
  // (a read-only file, a directory or a missing file gives false). On success `stamp`, when
  // given, receives the file's stamp. The file is closed again at once.
  virtual bool OpenReadWrite(std::string_view path, DosStamp* stamp) = 0;
  // The stamp of a file that can be opened for reading. False when it cannot.
  virtual bool GetStamp(std::string_view path, DosStamp& stamp) = 0;
  // Creates the file empty, or truncates an existing one. False on failure.
  virtual bool CreateOrTruncate(std::string_view path) = 0;
  // Erases a file (never a directory). False on failure.
  virtual bool Erase(std::string_view path) = 0;
  // Renames a file within its drive. Never replaces an existing entry: fails instead.
  virtual bool Rename(std::string_view from, std::string_view to) = 0;
  // Makes one directory level; `path` is a name in the current directory or a full path whose
  // parent exists. False on failure (also when it exists already).
  virtual bool MakeDirectory(std::string_view path) = 0;
  // Makes one directory level as MakeDirectory does, for the existing folder `model` (a DOS
  // path, usually on another drive): the new folder takes the model's own name, as a copied
  // file takes its source's, so that a folder shown under a short alias keeps its long name.
  // Where the model's name cannot be used (the file system refuses it), the name in `path` is
  // used; where the model is no folder, this is MakeDirectory. False on failure.
  virtual bool MakeDirectoryLike(std::string_view path, std::string_view model) {
    (void)model;
    return MakeDirectory(path);
  }
  // Selects the drive named in the path (when it has one), then changes that drive's current
  // directory. A bare "a:" selects drive A and keeps its current directory. False on failure;
  // a drive selected in the first step stays selected.
  virtual bool ChangeDirectory(std::string_view path) = 0;
  // Selects a drive by its letter. False when the drive is not in the table.
  virtual bool SelectDrive(char letter) = 0;
  // The current directory of the current drive: upper-case letter, colon, backslash, path
  // ("C:\WORK\SUB", "C:\").
  virtual std::string CurrentDirectory() = 0;
  // The letters of the drives in the table, in lower case, in alphabetical order.
  virtual std::vector<char> Drives() = 0;
  // Free bytes on the file system that holds the folder `directory` (a DOS path; a stick
  // mounted below a drive's root counts as itself). -1 when the path leads to no folder.
  virtual int64_t FreeSpace(std::string_view directory) = 0;
  // Copies `source` over `target`, creating the target when missing (under the source's host
  // name). The target receives the source's bytes and exact modification time; a new target
  // takes the source's permission bits plus the owner's write bit, an existing one keeps its own. The bytes go to a hidden
  // temporary file beside the target which then replaces it in one rename: on any failure the
  // temporary file is removed and an existing target is left whole. Returns the number of bytes
  // copied, kCopyAbandoned when the observer stopped the copy, or another negative value on
  // failure. `options` may forbid replacing and watch the bytes.
  virtual int64_t CopyWithStamp(std::string_view source, std::string_view target,
                                const CopyOptions& options) = 0;
  // Whether a copy of `source` over `target` is clear as far as their names go: false when the
  // two stand for host names that differ in letter case and either folder holds yet another
  // spelling of that name, so that it is not clear which of the rivals the copy is meant for
  // (CopyWithStamp then fails). True when either file is missing.
  virtual bool IsClearPair(std::string_view source, std::string_view target) {
    (void)source;
    (void)target;
    return true;
  }
  // Mark the start and the end of one Twyn (they may nest; the outermost pair counts). Between
  // them the file system may remember what it learnt (open folders, the names in them, the
  // status of each file as its search found it) instead of asking the host again, where a
  // stale fact can do no harm; see the implementation for which facts.
  virtual void BeginTwyn() {}
  virtual void EndTwyn() {}
  // Makes what this process has written since the last call durable on removable devices, so
  // that a stick may be pulled once the program says it is done; fixed disks are left to the
  // kernel. False when a flush failed.
  virtual bool FlushWrites() = 0;

  // Why the last call that failed failed: an errno value in std::generic_category() (ENOSPC,
  // EACCES, EEXIST for a name that is taken, ...) or a FileSystemError. Set by every failing
  // CopyWithStamp (ECANCELED for an abandoned one), Erase, Rename, MakeDirectory(Like) and
  // CreateOrTruncate; these clear it when they start. Empty when the reason is unknown.
  virtual std::error_code LastError() const { return {}; }
};

// Forwards every call to another FileSystem; tests derive from it to inject faults.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  FileSystem& target() { return target_; }

  int FindFirst(std::string_view p, uint8_t m, DirSearch& s, DirEntry& e) override {
    return target_.FindFirst(p, m, s, e);
  }
  bool OpenReadWrite(std::string_view p, DosStamp* s) override { return target_.OpenReadWrite(p, s); }
  bool GetStamp(std::string_view p, DosStamp& s) override { return target_.GetStamp(p, s); }
  bool CreateOrTruncate(std::string_view p) override { return target_.CreateOrTruncate(p); }
  bool Erase(std::string_view p) override { return target_.Erase(p); }
  bool Rename(std::string_view a, std::string_view b) override { return target_.Rename(a, b); }
  bool MakeDirectory(std::string_view p) override { return target_.MakeDirectory(p); }
  bool MakeDirectoryLike(std::string_view p, std::string_view m) override {
    return target_.MakeDirectoryLike(p, m);
  }
  bool ChangeDirectory(std::string_view p) override { return target_.ChangeDirectory(p); }
  bool SelectDrive(char l) override { return target_.SelectDrive(l); }
  std::string CurrentDirectory() override { return target_.CurrentDirectory(); }
  std::vector<char> Drives() override { return target_.Drives(); }
  int64_t FreeSpace(std::string_view d) override { return target_.FreeSpace(d); }
  int64_t CopyWithStamp(std::string_view s, std::string_view t, const CopyOptions& o) override {
    return target_.CopyWithStamp(s, t, o);
  }
  bool IsClearPair(std::string_view s, std::string_view t) override {
    return target_.IsClearPair(s, t);
  }
  bool FlushWrites() override { return target_.FlushWrites(); }
  std::error_code LastError() const override { return target_.LastError(); }
  void BeginTwyn() override { target_.BeginTwyn(); }
  void EndTwyn() override { target_.EndTwyn(); }

 private:
  FileSystem& target_;
};

}  // namespace tandrell
