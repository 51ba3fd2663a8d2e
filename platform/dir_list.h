#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/ui.h"

namespace tandrell {

// Bits of the directory-list attribute word beyond the file attribute bits (0x01 read-only,
// 0x02 hidden, 0x04 system, 0x10 subdirectories).
inline constexpr uint16_t kDirListDrives = 0x4000;
inline constexpr uint16_t kDirListExclusive = 0x8000;  // no plain files

// The entries of a directory list for the current directory of `fs`, in this order:
// - with 0x10: "[..]" unless the directory is a root, then "[name]" for each subdirectory,
//   lower case, sorted by name (hidden and system ones only when their bits are in the word);
// - without kDirListExclusive: the plain files ("name.ext", lower case, sorted);
// - with kDirListDrives: "[-x-]" for each drive of the table, alphabetically.
// 0xC010 thus gives subdirectories and drives, 0xC000 drives only.
std::vector<std::string> DirListEntries(FileSystem& fs, uint16_t attrWord);

// Empties list `listId` of `window`, fills it with DirListEntries and sets field `fieldId` to
// the full path of the current directory in lower case ("c:\work\sub").
void DlgDirList(FileSystem& fs, Window& window, int listId, int fieldId, uint16_t attrWord);

}  // namespace tandrell
