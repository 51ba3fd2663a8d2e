#include "engine/scan_pair.h"

#include "engine/extension_filter.h"
#include "settings/directory_checks.h"

namespace tandrell {

namespace {

enum class ListResult { Listed, PathMissing, TooMany };

ListResult ListDirectory(FileSystem& fs, const SharedState& st, std::string_view pattern,
                         FileList& list) {
  list.Count = 0;
  DirSearch search;
  DirEntry entry;
  int result = fs.FindFirst(pattern, 0, search, entry);
  if (result == kFindPathNotFound) return ListResult::PathMissing;
  for (; result == kFindFound; result = fs.FindNext(search, entry)) {
    if (!PassesFilter(st.ext, st.settings, entry.name)) continue;
    if (list.Count >= kMaxFiles) return ListResult::TooMany;
    FileEntry& e = list.entries[list.Count++];
    e.name = std::move(entry.name);
    e.stamp = entry.stamp;
    e.size = entry.size;
  }
  return ListResult::Listed;
}

// A path of nothing but blanks names no directory. Its pattern would search whatever
// directory happens to be current, and the run would then write there.
bool NamesNoDirectory(std::string_view dir) {
  return dir.find_first_not_of(' ') == std::string_view::npos;
}

// Lists one side; false when the run must be given up (the message has been shown).
bool ListSide(Services& sv, const SharedState& st, std::string_view dir, std::string_view pattern,
              FileList& list, const char* missingMessage, Window* mainWindow) {
  const ListResult result =
      NamesNoDirectory(dir) ? ListResult::PathMissing : ListDirectory(sv.fs, st, pattern, list);
  switch (result) {
    case ListResult::Listed:
      return true;
    case ListResult::PathMissing:
      sv.ui.MessageBox(nullptr, missingMessage, "Error", MbIcon::Exclamation, MbButtons::Ok);
      return false;
    case ListResult::TooMany:
      sv.ui.MessageBox(mainWindow, "Tandrell Cannot Handle More Than 300 Files in Either Directory",
                       "Capacity Exceeded", MbIcon::Stop, MbButtons::Ok);
      return false;
  }
  return false;
}

}  // namespace

std::string PathIn(std::string_view dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  // A root ("c:\", "\") already ends in its backslash and a bare drive ("c:") stands for
  // its current directory. Every other directory gets one, however short: "sub" + "*.*" would
  // search the current directory for names beginning with SUB instead of searching sub.
  const bool bareDrive = dir.size() == 2 && dir[1] == ':';
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && !bareDrive) path += '\\';
  path += name;
  return path;
}

void ScanPair(Services& sv, SharedState& st, EngineState& es, Window* mainWindow) {
  st.flags.PairUsable = 1;
  CheckDirectory(sv, st, st.Dir1Path);
  // A missing Dir 2 made for Dir 1 (the same path on another drive) takes Dir 1's folder names.
  CheckDirectory(sv, st, st.Dir2Path, st.Dir1Path);
  if (st.flags.PairUsable == 0) {
    st.flags.AbortPair = 1;
    return;
  }

  es.Dir1File = PathIn(st.Dir1Path, "*.*");
  es.Dir2File = PathIn(st.Dir2Path, "*.*");
  es.Dir1List.Count = 0;
  es.Dir2List.Count = 0;

  if (!ListSide(sv, st, st.Dir1Path, es.Dir1File, es.Dir1List,
                "Directory Path 1 is invalid - please respecify", mainWindow) ||
      !ListSide(sv, st, st.Dir2Path, es.Dir2File, es.Dir2List,
                "Directory Path 2 is invalid - please respecify", mainWindow))
    st.flags.AbortPair = 1;
}

}  // namespace tandrell
