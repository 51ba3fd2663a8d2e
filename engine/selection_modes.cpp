#include "engine/selection_modes.h"

#include <optional>

#include "engine/engine_state.h"
#include "engine/update_run.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "support/ascii_text.h"

namespace tandrell {
namespace {

// Reads the two path fields into the current pair and reports empty ones. True when both hold
// a path.
bool ReadPathFields(Services& sv, SharedState& st, Window& mainWindow) {
  st.Dir1Path = CutText(mainWindow.Text(kIdDir1Field), kMaxPath);
  st.Dir2Path = CutText(mainWindow.Text(kIdDir2Field), kMaxPath);
  if (st.Dir1Path.empty())
    sv.ui.MessageBox(nullptr, "Directory Path 1 is invalid - please respecify", "Error",
                     MbIcon::Exclamation, MbButtons::Ok);
  if (st.Dir2Path.empty())
    sv.ui.MessageBox(nullptr, "Directory Path 2 is invalid - please respecify", "Error",
                     MbIcon::Exclamation, MbButtons::Ok);
  return !st.Dir1Path.empty() && !st.Dir2Path.empty();
}

// A path longer than a path field can hold is never cut: the cut path would name another
// directory, which the pair check could then create and the run fill. Such a pair is left out,
// and the user is told so. True when `path` fits.
bool PathFits(Services& sv, const std::string& path) {
  if (path.size() <= kMaxPath) return true;
  sv.ui.MessageBox(nullptr,
                   "The Directory Path " + path + " Is Longer Than " + std::to_string(kMaxPath) +
                       " Characters - It Will Not Be Twyned",
                   "Error", MbIcon::Exclamation, MbButtons::Ok);
  return false;
}

void RunSubdirectoryModes(Services& sv, SharedState& st, EngineState& es, Window& mainWindow) {
  if (!ReadPathFields(sv, st, mainWindow)) return;
  SubdirTable table;
  WalkSubdirs(sv, table, st.Dir1Path, mainWindow);
  if (table.SubdirCount > SubdirTable::kMaxDirs) return;
  std::string dir2Field = mainWindow.Text(kIdDir2Field);
  const char drive2 = dir2Field.empty() ? st.Dir2Path[0] : dir2Field[0];
  st.flags.StopAll = 0;
  st.flags.StopSequence = 0;
  for (int i = st.settings.UseDir1And == 1 ? 0 : 1;
       i < table.SubdirCount && st.flags.StopSequence == 0; ++i) {
    if (!PathFits(sv, table.entries[i])) continue;
    st.Dir1Path = table.entries[i];
    st.Dir2Path = st.Dir1Path;
    st.Dir2Path[0] = drive2;
    UpdateRun(sv, st, es, &mainWindow);
    if (st.flags.StopAll == 1) break;
  }
}

void RunBatch(Services& sv, SharedState& st, EngineState& es, int pairCount, Window& mainWindow) {
  st.flags.StopSequence = 0;
  // StopAll is neither cleared nor tested: a Cancel ends only the pair in progress.
  for (int i = 0; i < pairCount && st.flags.StopSequence == 0; ++i) {
    std::string line = mainWindow.ListItem(kIdPairList, i);
    size_t blank = line.find(' ');
    std::string dir1, dir2;
    if (blank == std::string::npos) {
      dir2 = line;
    } else {
      dir1 = line.substr(0, blank);
      dir2 = line.substr(blank + 1);
    }
    if (!PathFits(sv, dir1) || !PathFits(sv, dir2)) continue;
    st.Dir1Path = std::move(dir1);
    st.Dir2Path = std::move(dir2);
    UpdateRun(sv, st, es, &mainWindow);
  }
}

}  // namespace

void CollectSubdirs(Services& sv, SubdirTable& table, const std::string& directory,
                    Window& mainWindow) {
  int index = 0;
  while (index < SubdirTable::kMaxDirs && !table.entries[index].empty()) ++index;
  std::string prefix = directory;
  if (prefix.size() > 3) prefix += '\\';
  DirSearch search;
  DirEntry entry;
  // Only folders are taken: the files' details need not be read.
  int rc = sv.fs.FindFirst(prefix + "*.*", kAttrDirectory | kFindFoldersOnly, search, entry);
  while (rc == kFindFound && index <= SubdirTable::kMaxDirs) {
    if (entry.attr == kAttrDirectory && entry.name != "." && entry.name != "..") {
      table.entries[index] = prefix + LowerAscii(entry.name);
      ++index;
      ++table.SubdirCount;
      if (table.SubdirCount > SubdirTable::kMaxDirs) {
        sv.ui.MessageBox(&mainWindow, "Tandrell Cannot Handle More Than 20 SubDirectories Per Twyn",
                         "Capacity Exceeded", MbIcon::Stop, MbButtons::Ok);
        break;
      }
    }
    rc = sv.fs.FindNext(search, entry);
  }
}

void WalkSubdirs(Services& sv, SubdirTable& table, const std::string& dir1, Window& mainWindow) {
  table = SubdirTable{};
  table.entries[0] = dir1;
  table.SubdirCount = 1;
  int levelStart = 0;
  int levelEnd = 1;
  while (levelStart < levelEnd) {
    const int nextStart = table.SubdirCount;
    for (int i = levelStart; i < levelEnd; ++i) {
      CollectSubdirs(sv, table, table.entries[i], mainWindow);
      if (table.SubdirCount > SubdirTable::kMaxDirs) return;
    }
    levelStart = nextStart;
    levelEnd = table.SubdirCount;
  }
}

void TwynCommand(Services& sv, SharedState& st, EngineState& es, int pairCount,
                 Window& mainWindow) {
  st.Dir1Path.clear();
  st.Dir2Path.clear();
  // What the file system learns during this Twyn may be kept until its end (see BeginTwyn).
  struct TwynScope {
    FileSystem& fs;
    explicit TwynScope(FileSystem& f) : fs(f) { fs.BeginTwyn(); }
    ~TwynScope() { fs.EndTwyn(); }
    TwynScope(const TwynScope&) = delete;
    TwynScope& operator=(const TwynScope&) = delete;
  };
  std::optional<TwynScope> scope(std::in_place, sv.fs);
  const Settings& s = st.settings;
  if (s.SelectSeparate == 1 || s.UseDir1 == 1) {
    if (ReadPathFields(sv, st, mainWindow)) UpdateRun(sv, st, es, &mainWindow);
  } else if (s.UseDir1And == 1 || s.UseSubOnly == 1) {
    RunSubdirectoryModes(sv, st, es, mainWindow);
  } else if (s.UseBatchFile == 1) {
    RunBatch(sv, st, es, pairCount, mainWindow);
  }
  // People pull the stick when they see "Done": what was written must be on it by then.
  sv.fs.FlushWrites();
  scope.reset();
  WindowHandler done;
  sv.ui.RunModal(*FindDialogTemplate("DIALOG_DONE"), &mainWindow, done);
}

}  // namespace tandrell
