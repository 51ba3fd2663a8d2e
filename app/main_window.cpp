/*
 * Handles the main window in one of three layouts chosen from the settings: two directory lists, a
 * Dir 1 list with a drive list that places Dir 2, or a list of directory pairs from the settings
 * file's batch sections. SetUp fills the lists from the shared paths or the batch sections.
 * Double-clicks move through directories by changing the file system's current drive and
 * directory, and reading the result back. The close writes either the last batch or both paths.
 * twynRunning_ and closeDeferred_ keep a close, Options, an edit or a batch change from acting in
 * the middle of a Twyn.
 */
#include "app/main_window.h"

#include <algorithm>

#include "app/main_commands.h"
#include "app/program_state.h"
#include "engine/selection_modes.h"
#include "platform/dir_list.h"
#include "support/ascii_text.h"
#include "support/lookup.h"
#include "settings/directory_checks.h"
#include "settings/settings_file.h"

namespace tandrell {
namespace {

void ErrorBox(Ui& ui, std::string_view text) {
  ui.MessageBox(nullptr, text, "Error", MbIcon::Exclamation, MbButtons::Ok);
}

}  // namespace

MainLayout ChooseMainLayout(const Settings& s) {
  // SelectSeparate wins, then any of the three Dir 1 modes, then the batch mode; with no flag set
  // the layout is Separate. UseDir1And=1 together with UseBatchFile=1 gives Dir1.
  if (s.SelectSeparate == 1) return MainLayout::Separate;
  if (s.UseDir1 == 1 || s.UseDir1And == 1 || s.UseSubOnly == 1) return MainLayout::Dir1;
  if (s.UseBatchFile == 1) return MainLayout::Batch;
  return MainLayout::Separate;
}

const char* LayoutTemplateName(MainLayout layout) {
  constexpr std::pair<MainLayout, const char*> kTemplates[] = {
      {MainLayout::Separate, "DIALOG_TANDRELSEP"},
      {MainLayout::Dir1, "DIALOG_TANDRELDIR1"},
      {MainLayout::Batch, "DIALOG_TANDRELBAT"},
  };
  // A layout not in the table falls back to the two-list template.
  return LookUp(kTemplates, layout, "DIALOG_TANDRELSEP");
}

bool MakePathCurrent(FileSystem& fs, const std::string& path) {
  // An empty path counts as done, with nothing changed. For "c:" only the drive is selected, and
  // for "c:\x" the drive and then the directory. A drive that cannot be selected fails without
  // touching the directory.
  if (path.empty()) return true;
  if (path.size() >= 2 && path[1] == ':') {
    if (!fs.SelectDrive(path[0])) return false;
    if (path.size() == 2) return true;
  }
  return fs.ChangeDirectory(path);
}

MainWindow::MainWindow(Services& services, ProgramState& state, const ProgramFiles& files,
                       MainLayout layout)
    : sv_(services), st_(state), files_(files), layout_(layout) {}

void MainWindow::SetUp(Window& w) {
  if (layout_ == MainLayout::Batch) {
    w.LimitText(kIdBatchBox, 10);
  } else {
    w.LimitText(kIdDir1Field, 40);
    w.LimitText(kIdDir2Field, 40);
  }
  w.SetCaption(kProgramTitle);
  if (layout_ == MainLayout::Batch)
    SetUpBatches(w);
  else
    SetUpDirectoryLists(w);
}

void MainWindow::SetUpDirectoryLists(Window& w) {
  FileSystem& fs = sv_.fs;
  SharedState& sh = st_.shared;
  // A saved path that cannot be made current falls back to C:\, whose own result is not checked.
  if (!MakePathCurrent(fs, sh.Dir1Path)) MakePathCurrent(fs, "C:\\");
  DlgDirList(fs, w, kIdDir1List, kIdDir1Field, kListDirsAndDrives);

  if (layout_ == MainLayout::Separate) {
    if (!MakePathCurrent(fs, sh.Dir2Path)) MakePathCurrent(fs, "C:\\");
    DlgDirList(fs, w, kIdDir2List, kIdDir2Field, kListDirsAndDrives);
    return;
  }
  // Dir 1 layout: Dir 2 is Dir 1's path on Dir 2's drive.
  // (An empty Dir 2 has no first character: the path becomes empty and nothing is changed.)
  std::string dir2 = sh.Dir2Path.empty() ? std::string() : sh.Dir1Path;
  if (!dir2.empty()) dir2[0] = sh.Dir2Path[0];
  sh.Dir2Path = dir2;
  if (!MakePathCurrent(fs, sh.Dir2Path)) MakePathCurrent(fs, "C:\\");
  DlgDirList(fs, w, kIdDir2List, kIdDir2Field, kListDrivesOnly);
  std::string field = w.Text(kIdDir2Field);
  // The drive list fills the Dir 2 field; its first letter becomes Dir2Drive, which later Dir 1
  // moves copy into the Dir 2 path.
  if (!field.empty()) st_.main.Dir2Drive = field[0];
}

void MainWindow::SetUpBatches(Window& w) {
  ProfileService& profile = sv_.profile;
  MainWindowState& m = st_.main;
  m.BatchCount = 0;
  // Batch sections are numbered from 1 without gaps; names carry at most two digits.
  for (int n = 1; n <= 100; ++n) {
    std::string section = "Batch" + std::to_string(n);
    if (n == 100 || profile.GetKeys(section, kSettingsFileName).empty()) {
      m.BatchCount = static_cast<int16_t>(n - 1);
      if (n == 1)
        ErrorBox(sv_.ui,
                 "There Are No DirPair Entries In TANDRELL.INI - See \"Batch Mode\" in Help");
      break;
    }
    // A batch without a description is listed under its section name.
    std::string description = profile.GetString(section, "Description", "", 56, kSettingsFileName);
    w.ListAdd(kIdBatchBox, description.empty() ? section : description);
  }
  m.PairCount = 0;
  // PairCount and StopSequence are reset before any listing, even when there are no batches.
  st_.shared.flags.StopSequence = 0;
  if (m.BatchCount <= 0) return;

  // With no LastBatch, Batch1 is used. When the stored name matches no listed batch, its pairs are
  // still listed and `chosen` stays -1.
  m.CurrentBatch = profile.GetString(kSettingsSection, "LastBatch", "", 8, kSettingsFileName);
  if (m.CurrentBatch.empty()) m.CurrentBatch = "Batch1";
  ListBatchPairs(w);
  int chosen = -1;
  for (int k = 1; k <= m.BatchCount; ++k) {
    // The match ignores case, so "batch2" selects the second entry.
    if (EqualsIgnoreCase(m.CurrentBatch, "Batch" + std::to_string(k))) {
      chosen = k - 1;
      break;
    }
  }
  w.ListSelect(kIdBatchBox, chosen);
}

void MainWindow::ListBatchPairs(Window& w) {
  MainWindowState& m = st_.main;
  RunFlags& flags = st_.shared.flags;
  // Pair keys are numbered from 1 without gaps; names carry at most two digits.
  for (int i = 1; i <= 99 && flags.StopSequence == 0; ++i) {
    // Listing stops at the first empty DirPair or once StopSequence turns nonzero. Each pair is
    // lowercased, starts usable and is listed and counted only if CheckBatchPair leaves PairUsable
    // at 1.
    std::string pair = sv_.profile.GetString(m.CurrentBatch, "DirPair" + std::to_string(i), "",
                                             161, kSettingsFileName);
    if (pair.empty()) break;
    pair = LowerAscii(pair);
    flags.PairUsable = 1;
    CheckBatchPair(sv_, st_.shared, pair);
    if (flags.PairUsable == 1) {
      w.ListAdd(kIdDir1List, pair);
      ++m.PairCount;
    }
  }
}

void MainWindow::ChooseBatch(Window& w) {
  // No selection gives -1, so k is 0 and nothing changes.
  int k = w.ListSelection(kIdBatchBox) + 1;
  if (k <= 0) return;
  sv_.ui.SetWaitCursor(true);
  w.ListClear(kIdDir1List);
  st_.main.PairCount = 0;
  st_.main.CurrentBatch = "Batch" + std::to_string(k);
  st_.shared.flags.StopSequence = 0;
  ListBatchPairs(w);
  sv_.ui.SetWaitCursor(false);
}

void MainWindow::EnterListEntry(Window& w, int listId, int fieldId) {
  int index = w.ListSelection(listId);
  if (index < 0) return;
  std::string entry = w.ListItem(listId, index);
  MainWindowState& m = st_.main;

  if (layout_ == MainLayout::Dir1 && listId == kIdDir2List) {
    // The drive list: Dir 2 is Dir 1 on the chosen drive; nothing is tested. The choice of
    // drive holds even while Dir 1 is empty, for the moves through Dir 1 that follow.
    WorkingPath = CutText(w.Text(kIdDir1Field), kMaxPath);
    if (entry.size() >= 3) {
      // In a drive entry such as "[-b-]", the letter is at index 2; an entry shorter than three
      // characters changes nothing but the Dir 2 field's text.
      if (!WorkingPath.empty()) WorkingPath[0] = entry[2];
      m.Dir2Drive = entry[2];
    }
    w.SetText(kIdDir2Field, WorkingPath);
    return;
  }

  WorkingPath = CutText(w.Text(fieldId), kMaxPath);
  // Example: "[-b-]" gives "b:". "[sub]" on "c:\top" gives "c:\top\sub", while on "c:\" (three
  // characters) no backslash is added, giving "c:\sub".
  if (entry.size() >= 2 && entry[1] == '-') {
    WorkingPath = std::string(1, entry.size() >= 3 ? entry[2] : entry[1]) + ":";
  } else if (!entry.empty() && entry[0] == '[') {
    std::string name = entry.size() >= 2 ? entry.substr(1, entry.size() - 2) : std::string();
    if (WorkingPath.size() > 3) WorkingPath += '\\';
    WorkingPath = CutText(WorkingPath + name, kMaxPath);
  }
  MakePathCurrent(sv_.fs, WorkingPath);  // a failure is not reported
  // The path is read back from the file system, so a move that fails keeps showing the directory
  // still current.
  WorkingPath = sv_.fs.CurrentDirectory();
  DlgDirList(sv_.fs, w, listId, fieldId, kListDirsAndDrives);
  if (layout_ == MainLayout::Dir1 && listId == kIdDir1List) {
    // In the Dir 1 layout each move through Dir 1 is mirrored into the Dir 2 field, on Dir2Drive
    // and lowercased.
    if (!WorkingPath.empty()) WorkingPath[0] = m.Dir2Drive;
    w.SetText(kIdDir2Field, LowerAscii(WorkingPath));
  }
}

void MainWindow::SavePathsAtClose(Window& w) {
  SharedState& sh = st_.shared;
  if (sh.options.SaveAsDefault == 1) {
    // The rebuild after new selection modes were saved: nothing is written.
  } else if (sh.settings.UseBatchFile != 0 && layout_ == MainLayout::Batch) {
    // LastBatch is written only when batch mode is set and the batch layout is showing; otherwise
    // the two paths are taken from the fields.
    if (!sv_.profile.WriteString(kSettingsSection, "LastBatch", st_.main.CurrentBatch, kSettingsFileName))
      ErrorBox(sv_.ui, kSettingsWriteErrorText);
  } else {
    sh.Dir1Path = CutText(w.Text(kIdDir1Field), kMaxPath);
    sh.Dir2Path = CutText(w.Text(kIdDir2Field), kMaxPath);
    if (sh.Dir1Path.empty()) ErrorBox(sv_.ui, "Directory Path 1 is invalid and will not be saved");
    if (sh.Dir2Path.empty()) ErrorBox(sv_.ui, "Directory Path 2 is invalid and will not be saved");
    // Each empty path gets its own error box, and neither path is written unless both are present.
    if (!sh.Dir1Path.empty() && !sh.Dir2Path.empty()) {
      if (!sv_.profile.WriteString(kSettingsSection, "Path1", sh.Dir1Path, kSettingsFileName))
        ErrorBox(sv_.ui, kSettingsWriteErrorText);
      if (!sv_.profile.WriteString(kSettingsSection, "Path2", sh.Dir2Path, kSettingsFileName))
        ErrorBox(sv_.ui, kSettingsWriteErrorText);
    }
  }
  // Cleared on every close, so the window built next saves its paths again.
  sh.options.SaveAsDefault = 0;
}

// Saving on destroy covers every way the window ends: Done, Cancel, the rebuild from Options and a
// close deferred past a Twyn.
void MainWindow::Destroying(Window& w) { SavePathsAtClose(w); }

void MainWindow::Close(Window& w) {
  // QuitProgram is set even when the close waits for a running Twyn.
  st_.shared.flags.QuitProgram = 1;
  if (twynRunning_) {
    // Never destroy the window under a running Twyn: close when it returns.
    closeDeferred_ = true;
    return;
  }
  w.End(kIdDone);
}

void MainWindow::RunTwyn(Window& w) {
  twynRunning_ = true;
  TwynCommand(sv_, st_.shared, st_.engine, st_.main.PairCount, w);
  twynRunning_ = false;
  // The window is checked for being alive because it may have ended during the Twyn.
  if (closeDeferred_ && w.Alive()) {
    closeDeferred_ = false;
    w.End(kIdDone);
  }
}

void MainWindow::Command(Window& w, int id, Notify what) {
  // Once endNow is set, every command is ignored.
  if (st_.endNow) return;
  if (what == Notify::DoubleClicked) {
    if (layout_ == MainLayout::Batch) return;  // the pair list is not a directory list
    if (id == kIdDir1List) EnterListEntry(w, kIdDir1List, kIdDir1Field);
    if (id == kIdDir2List) EnterListEntry(w, kIdDir2List, kIdDir2Field);
    return;
  }
  if (what == Notify::SelChange) {
    // A batch change is taken only in the batch layout and never during a Twyn, which lists pairs
    // from the current batch.
    if (id == kIdBatchBox && layout_ == MainLayout::Batch && !twynRunning_) ChooseBatch(w);
    return;
  }
  switch (id) {
    case kIdDone:
    case kIdCancel:
      Close(w);
      break;
    case kIdHelp:
      ShowHelpContents(sv_, files_);
      break;
    // A Twyn shares the current pair, the lists and the run flags: while one runs, nothing that
    // would start another or rebuild the window is started.
    case kIdTwyn:
      if (!twynRunning_) RunTwyn(w);
      break;
    case kIdOptions:
      if (!twynRunning_) ShowOptionsDialog(sv_, st_, w);
      break;
    case kIdEdit:
      // The settings file is editable from here only in the batch layout.
      if (!twynRunning_ && layout_ == MainLayout::Batch) EditSettingsFile(sv_, st_, w);
      break;
    default:
      break;
  }
}

}  // namespace tandrell
