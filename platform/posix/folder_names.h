#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // UpperAscii and IsShortName of each entry's host name, by index.
  struct Forms {
    std::vector<std::string> upper;
    std::vector<bool> isShort;
  };
  Forms FormsOfEntries() const;
  void Rebuild();
  // Indexes the entries (`forms` as FormsOfEntries gives them).
  void Index();
  void Index(Forms forms);

  std::vector<FolderEntry> entries_;
  std::unordered_map<std::string, size_t> byDos_;
  std::unordered_map<std::string, size_t> byHost_;
  // Upper-cased host names: how many entries share each.
  std::unordered_map<std::string, size_t> caseCount_;
  // Upper-cased long host names; kAmbiguous where two of them share one.
  std::unordered_map<std::string, size_t> byLongUpper_;
};

}  // namespace tandrell
