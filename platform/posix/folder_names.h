#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tandrell {

// One entry of a host folder as the listing gives it. `type` is a DT_* value of <dirent.h>.
struct HostEntry {
  std::string name;
  unsigned char type = 0;
};

// One entry with its DOS name (see FolderNames).
struct FolderEntry {
  std::string host;
  std::string dos;
  unsigned char type = 0;
};

// The DOS names of one host folder.
//
// Host names that differ only in letter case ("Makefile", "makefile") are rivals: DOS cannot
// tell them apart. Of each set of rivals, the name that sorts first by exact byte order (capitals
// sort before small letters, so MAKEFILE before Makefile before makefile) takes the name the set
// would have if it were alone; each of the others takes RivalAlias of its exact host name. The
// name of a set, or of a host name without rivals: its upper-cased form when it has the shape of
// an 8.3 name, else ShortAlias, which folds case, so that "My Report.txt" here and "my
// report.txt" in another folder pair up. The rule is the same in every folder, so a host name
// pairs with itself wherever the rivals around it allow, and with a case variant of itself where
// neither folder has rivals for it.
//
// When an alias is taken in the folder (by a short name, or by the alias of another entry),
// every entry claiming it moves on to its next alias level, until all names are unique. So two
// different host names never share a DOS name by accident of the other folder's contents.
//
// Names are worked out when the folder is listed. Add and Remove, which record the changes of
// this process, never change another entry's name: a name shown by a search keeps standing for
// the same host entry, whatever the process then makes or removes, until the folder is listed
// again (which happens when someone else changes it).
class FolderNames {
 public:
  FolderNames() = default;
  explicit FolderNames(std::vector<HostEntry> entries);

  const std::vector<FolderEntry>& entries() const { return entries_; }

  // The entry a name typed by a caller stands for: the entry whose DOS name equals it, letter
  // case ignored; failing that, for a name without the shape of a short name (a long host name
  // typed by the user), the entry of exactly that host name, else the one entry whose host name
  // equals it when case is ignored. Null when none.
  const FolderEntry* Find(std::string_view typed) const;
  // The entry with exactly this host name; null when none.
  const FolderEntry* FindHost(std::string_view host) const;
  // Whether the folder holds another host name that differs from `host` only in letter case.
  bool HasCaseRival(std::string_view host) const;

  // Records an entry made by this process, without listing the folder again. The newcomer
  // takes `madeAs` (the DOS name the caller wrote for it) when that is one of its possible names
  // and free, else the first free one of its own names; the other entries keep theirs.
  void Add(std::string host, unsigned char type, std::string_view madeAs = {});
  // Records an entry removed by this process; the other entries keep their names.
  void Remove(std::string_view host);

 private:
  // Entry indexes by the hash of a key (a DOS name, a host name, a host name in either case),
  // open-addressed in one array: a folder of a few hundred names is indexed in a handful of
  // allocations. Several entries may share a key.
  class Index {
   public:
    static constexpr uint32_t kNone = UINT32_MAX;
    // Empties the index and makes room for `expected` entries.
    void Clear(size_t expected);
    void Insert(uint32_t entry, uint64_t hash);
    // Calls `match(entry)` for the entries stored under `hash` until it returns true, and gives
    // that entry; kNone when it never does.
    template <class Match>
    uint32_t Scan(uint64_t hash, Match match) const;

   private:
    struct Slot {
      uint32_t entry = kNone;
      uint32_t hash = 0;  // its low half, which sorts most others out without a comparison
    };
    void Grow(size_t slots);
    std::vector<Slot> slots_;  // a power of two long, at most three quarters full
    size_t used_ = 0;
  };

  void Rebuild();
  // Indexes the entries anew from entries_ and short_.
  void Reindex();
  void IndexEntry(size_t i);
  // How many entries have a host name equal to `name` when letter case is ignored; `folded`
  // is its hash with case folded.
  size_t CaseCount(std::string_view name, uint64_t folded) const;
  // The one entry with a long host name equal to `name` when letter case is ignored (`folded`
  // is its hash with case folded); null when none or several.
  const FolderEntry* LongNameIgnoringCase(std::string_view name, uint64_t folded) const;
  // Whether an entry is shown under this DOS name (whose hash is `hash`).
  bool DosTaken(std::string_view dos) const;
  bool DosTaken(std::string_view dos, uint64_t hash) const;
  // The entry with exactly this host name (whose hash is `hash`); null when none.
  const FolderEntry* FindHost(std::string_view host, uint64_t hash) const;

  std::vector<FolderEntry> entries_;
  // Whether each entry's host name has the shape of a short name; by index.
  std::vector<bool> short_;
  Index byDos_;
  Index byHost_;
  Index byFolded_;  // by the host name with its letter case folded
};

}  // namespace tandrell
