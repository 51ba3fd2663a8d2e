#include "platform/dir_list.h"

#include <algorithm>

#include "support/ascii_text.h"

namespace tandrell {

std::vector<std::string> DirListEntries(FileSystem& fs, uint16_t attrWord) {
  const uint8_t fileBits = static_cast<uint8_t>(attrWord & (kAttrReadOnly | kAttrHidden | kAttrSystem));
  const bool wantDirs = attrWord & kAttrDirectory;
  const bool wantFiles = !(attrWord & kDirListExclusive);
  std::vector<std::string> dirs, files;
  if (wantDirs || wantFiles) {
    DirSearch search;
    DirEntry e;
    // Without plain files the search takes folders only and reads no file's status: the main
    // window lists a folder of hundreds of files this way at every start and after every Twyn.
    const uint8_t foldersOnly = wantFiles ? 0 : kFindFoldersOnly;
    const uint8_t mask =
        static_cast<uint8_t>(fileBits | (wantDirs ? kAttrDirectory | foldersOnly : 0));
    for (int rc = fs.FindFirst("*.*", mask, search, e); rc == kFindFound; rc = fs.FindNext(search, e)) {
      if (e.name == "." || e.name == "..") continue;
      // An entry is listed only when every special bit it carries was asked for.
      const uint8_t special = e.attr & (kAttrHidden | kAttrSystem);
      if ((special & fileBits) != special) continue;
      if (e.attr & kAttrDirectory) {
        if (wantDirs) dirs.push_back("[" + LowerAscii(e.name) + "]");
      } else if (wantFiles) {
        files.push_back(LowerAscii(e.name));
      }
    }
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());

  std::vector<std::string> out;
  // "X:\" is a root; anything longer is below one.
  if (wantDirs && fs.CurrentDirectory().size() > 3) out.push_back("[..]");
  out.insert(out.end(), dirs.begin(), dirs.end());
  out.insert(out.end(), files.begin(), files.end());
  if (attrWord & kDirListDrives)
    for (char letter : fs.Drives()) out.push_back(std::string("[-") + letter + "-]");
  return out;
}

void DlgDirList(FileSystem& fs, Window& window, int listId, int fieldId, uint16_t attrWord) {
  window.ListClear(listId);
  for (const std::string& entry : DirListEntries(fs, attrWord)) window.ListAdd(listId, entry);
  window.SetText(fieldId, LowerAscii(fs.CurrentDirectory()));
}

}  // namespace tandrell
