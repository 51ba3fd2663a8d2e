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

// One entry with its DOS name: the upper-cased host name when that is a short name unique in
// the folder, else its alias.
struct FolderEntry {
  std::string host;
  std::string dos;
  unsigned char type = 0;
};

// The DOS names of one host folder.
//
// A host name with the shape of an 8.3 name whose upper-case form no other entry of the folder
// shares is shown upper-cased. Every other name gets ShortAlias(name); when that alias is taken
// in the folder (by a short name, or by the alias of another entry), every entry claiming it
// moves on to its next alias level, until all names are unique. So a name's DOS name differs
// between two folders only when one of them holds a rival for it, and two different host names
// never share a DOS name by accident of the other folder's contents.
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

  // Records an entry made, or one removed, by this process, without listing the folder again.
  void Add(std::string host, unsigned char type);
  void Remove(std::string_view host);

 private:
  void Rebuild();
  void Index();

  std::vector<FolderEntry> entries_;
  std::unordered_map<std::string, size_t> byDos_;
  std::unordered_map<std::string, size_t> byHost_;
  // Upper-cased long host names; kAmbiguous where two of them share one.
  std::unordered_map<std::string, size_t> byLongUpper_;
  // Some entry's name depends on another entry (a case collision or a moved alias): changes
  // then need the names worked out again.
  bool rivals_ = false;
};

}  // namespace tandrell
