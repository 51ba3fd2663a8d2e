#include "engine/update_run.h"

#include <string>

#include "dialogs/confirm_dialogs.h"
#include "dialogs/status_dialogs.h"
#include "engine/copy_progress.h"
#include "engine/file_date_text.h"
#include "engine/file_operations.h"
#include "engine/match_and_compare.h"
#include "engine/scan_pair.h"
#include "support/ascii_text.h"
#include "support/message_text.h"

namespace tandrell {

namespace {


// One update run. The four passes are the same walk in both branches; what differs is what is
// done with each handled file.
class Run {
 public:
  Run(Services& sv, SharedState& st, EngineState& es, Window* mainWindow)
      : sv_(sv), st_(st), s_(st.settings), f_(st.flags), es_(es), ds_(es.dialogs), main_(mainWindow),
        progress_(sv.ui, st.flags, es.dialogs) {}

  void Go();

 private:
  // Where a handled file goes: source and target paths with their date texts.
  struct Transfer {
    const std::string& sourcePath;
    const std::string& sourceDate;
    const std::string& targetPath;
    const std::string& targetDate;
  };

  bool PassRuns(int pass) const;
  FileList& PassList(int pass) { return pass == 1 || pass == 3 ? es_.Dir1List : es_.Dir2List; }
  PairStatus PassStatus(int pass) const { return pass <= 2 ? PairStatus::Newer : PairStatus::NoPartner; }
  // Builds Dir1File, Dir2File and the two date texts for one entry of `pass`.
  void Prepare(int pass, const std::string& name);
  Transfer TransferOf(int pass) const;
  // A lone file's target was absent at the scan: its copy must never replace a file.
  CopyOptions CopyOptionsOf(int pass) {
    return CopyOptions{.createOnly = pass >= 3, .observer = &progress_};
  }
  // The scanned size of the source of entry `index` of `pass`; 0 for a file pass 4 deletes.
  uint64_t SourceBytes(int pass, int index) const;
  // What the walk copies from the entry in hand on.
  uint64_t BytesFromHere() const;
  // Copies the entry in hand under the watch of progress_.
  void Copy(int pass, const Transfer& t);
  void OpenTransferDialog();

  void ComputeNeeds();
  bool SpaceIsShort();
  void ShowSpaceMessage(bool dir1Short);
  void MakeBackups();
  void Confirming();
  void ConfirmCopy(int pass);
  void ConfirmDelete();
  // The user cancelled in a confirmation: this pair and every later one stop.
  void CancelRun() {
    f_.AbortPair = 1;
    f_.StopAll = 1;
  }
  // Opens the progress dialog of a confirmed run (by `open`) when "OK To All" first needs it.
  template <typename Open>
  void OpenProgressOnce(Open open) {
    if (!progressNotOpened_) return;
    open();
    progressNotOpened_ = false;
  }
  void Unconfirmed();
  bool HasUnconfirmedWork() const;
  template <typename Handle>
  void WalkPasses(Handle handle);

  Services& sv_;
  SharedState& st_;
  const Settings& s_;
  RunFlags& f_;
  EngineState& es_;
  DialogState& ds_;
  Window* main_;
  bool progressNotOpened_ = true;
  CopyProgress progress_;
  // The entry the walk is at.
  int pass_ = 0;
  int index_ = 0;
};

bool Run::PassRuns(int pass) const {
  switch (pass) {
    case 3:
      return s_.Add1To2 == 1 || s_.AddBothWays == 1 || s_.CleanUp == 1;
    case 4:
      return s_.AddBothWays == 1 || s_.CleanUp == 1;
    default:
      return true;
  }
}

void Run::Prepare(int pass, const std::string& name) {
  es_.Dir1File = PathIn(st_.Dir1Path, name);
  es_.Dir2File = PathIn(st_.Dir2Path, name);
  FileSystem& fs = sv_.fs;
  switch (pass) {
    case 1:
      MakeFileDateText(fs, s_, es_, es_.Dir1File, DateTextKind::Dir1Plain);
      MakeFileDateText(fs, s_, es_, es_.Dir2File, DateTextKind::Dir2ViaBackup);
      break;
    case 2:
      MakeFileDateText(fs, s_, es_, es_.Dir1File, DateTextKind::Dir1ViaBackup);
      MakeFileDateText(fs, s_, es_, es_.Dir2File, DateTextKind::Dir2Plain);
      break;
    default: {
      // A lone file: both texts show the date of the one existing file, read once.
      const std::string& lone = pass == 3 ? es_.Dir1File : es_.Dir2File;
      MakeFileDateText(fs, s_, es_, lone, DateTextKind::Dir1Plain);
      es_.Dir2DateText = es_.Dir1DateText;
      break;
    }
  }
}

Run::Transfer Run::TransferOf(int pass) const {
  const bool fromDir1 = pass == 1 || pass == 3 || (pass == 2 && s_.CleanUp == 1);
  if (fromDir1) return {es_.Dir1File, es_.Dir1DateText, es_.Dir2File, es_.Dir2DateText};
  return {es_.Dir2File, es_.Dir2DateText, es_.Dir1File, es_.Dir1DateText};
}

template <typename Handle>
void Run::WalkPasses(Handle handle) {
  for (int pass = 1; pass <= 4; ++pass) {
    if (!PassRuns(pass)) continue;
    FileList& list = PassList(pass);
    for (int i = 0; i < list.Count; ++i) {
      if (f_.AbortPair != 0) return;
      if (list.entries[i].status != PassStatus(pass)) continue;
      pass_ = pass;
      index_ = i;
      Prepare(pass, list.entries[i].name);
      handle(pass);
      sv_.ui.DrainMessages();
    }
  }
}

uint64_t Run::SourceBytes(int pass, int index) const {
  switch (pass) {
    case 1:
    case 3:
      return es_.Dir1List.entries[index].size;
    case 2:
      if (s_.CleanUp == 1) {
        // The older Dir 1 copy goes over the newer Dir 2 copy.
        const std::string& name = es_.Dir2List.entries[index].name;
        for (int i = 0; i < es_.Dir1List.Count; ++i)
          if (es_.Dir1List.entries[i].name == name) return es_.Dir1List.entries[i].size;
        return 0;
      }
      return es_.Dir2List.entries[index].size;
    default:
      return s_.CleanUp == 1 ? 0 : es_.Dir2List.entries[index].size;
  }
}

uint64_t Run::BytesFromHere() const {
  uint64_t bytes = 0;
  for (int pass = pass_; pass <= 4; ++pass) {
    if (!PassRuns(pass)) continue;
    const FileList& list = pass == 1 || pass == 3 ? es_.Dir1List : es_.Dir2List;
    for (int i = pass == pass_ ? index_ : 0; i < list.Count; ++i)
      if (list.entries[i].status == PassStatus(pass)) bytes += SourceBytes(pass, i);
  }
  return bytes;
}

void Run::Copy(int pass, const Transfer& t) {
  progress_.StartFile(SourceBytes(pass, index_));
  CopyFileOver(sv_, s_, main_, t.sourcePath, t.targetPath, CopyOptionsOf(pass));
  progress_.EndFile();
}

void Run::OpenTransferDialog() {
  OpenTransferStatus(sv_.ui, ds_, f_);
  progress_.StartDialog(BytesFromHere());
}

void Run::ComputeNeeds() {
  const ByteTotals& t = es_.totals;
  es_.Dir1Need = t.Dir1Growth;
  es_.Dir2Need = t.Dir2Growth;
  if (s_.CreateBackup == 1) {
    es_.Dir1Need += t.Dir1BackupBytes;
    es_.Dir2Need += t.Dir2BackupBytes;
  }
  if (s_.Add1To2 == 1) es_.Dir2Need += t.Dir1OnlyBytes;
  if (s_.AddBothWays == 1) {
    es_.Dir1Need += t.Dir2OnlyBytes;
    es_.Dir2Need += t.Dir1OnlyBytes;
  }
}

bool Run::SpaceIsShort() {
  es_.Dir1Free = sv_.fs.FreeSpace(st_.Dir1Path);
  es_.Dir2Free = sv_.fs.FreeSpace(st_.Dir2Path);
  // The free space must exceed the need by about two per cent. Each drive is tested on its
  // own, also when both directories share it.
  const bool dir1Short = static_cast<double>(es_.Dir1Need) / 980.0 >
                         static_cast<double>(es_.Dir1Free) / 1000.0;
  const bool dir2Short = static_cast<double>(es_.Dir2Need) / 980.0 >
                         static_cast<double>(es_.Dir2Free) / 1000.0;
  if (!dir1Short && !dir2Short) return false;
  f_.AbortPair = 1;
  ShowSpaceMessage(dir1Short);
  return true;
}

// Names the drive that failed the check (Dir 1's when both did) and the directory on the other
// side, whose operations need that room.
void Run::ShowSpaceMessage(bool dir1Short) {
  const std::string& driveOf = dir1Short ? st_.Dir1Path : st_.Dir2Path;
  std::string directory = dir1Short ? st_.Dir2Path : st_.Dir1Path;
  directory = UpperAscii(directory);
  // A path without a drive (\D1) is on the current drive, as everywhere else.
  std::string letter;
  if (driveOf.size() >= 2 && driveOf[1] == ':')
    letter = std::string(1, UpperChar(driveOf[0]));
  else
    letter = sv_.fs.CurrentDirectory().substr(0, 1);

  MessageText text(200);
  text.AppendText("The ");
  text.AppendString(letter);
  text.AppendText(" Drive Has Insufficient Space For The File Operations Related To The ");
  text.AppendText(directory.c_str());
  text.AppendText(" Directory.  This Directory Will Not Be Twyned.");
  sv_.ui.MessageBox(nullptr, text.GetText(), "Insufficient Disk Space", MbIcon::Information,
                    MbButtons::Ok);
}

// Every older copy gets its backup name before the first file is copied or asked about. No
// drain here: the backup dialog has nothing to press. A pair whose two names are rival
// spellings that the file system cannot tell apart keeps its older copy where it is: its copy
// will fail, and a file not touched is better than one left under its backup name only.
void Run::MakeBackups() {
  OpenBackupStatus(sv_.ui, ds_);
  for (int i = 0; i < es_.Dir1List.Count; ++i) {
    if (es_.Dir1List.entries[i].status != PairStatus::Older) continue;
    es_.Dir1File = PathIn(st_.Dir1Path, es_.Dir1List.entries[i].name);
    es_.Dir2File = PathIn(st_.Dir2Path, es_.Dir1List.entries[i].name);
    if (sv_.fs.IsClearPair(es_.Dir2File, es_.Dir1File)) BackUpFile(sv_, main_, es_.Dir1File);
  }
  for (int i = 0; i < es_.Dir2List.Count; ++i) {
    if (es_.Dir2List.entries[i].status != PairStatus::Older) continue;
    es_.Dir1File = PathIn(st_.Dir1Path, es_.Dir2List.entries[i].name);
    es_.Dir2File = PathIn(st_.Dir2Path, es_.Dir2List.entries[i].name);
    if (sv_.fs.IsClearPair(es_.Dir1File, es_.Dir2File)) BackUpFile(sv_, main_, es_.Dir2File);
  }
  CloseStatusDialog(ds_);
}

void Run::ConfirmCopy(int pass) {
  const Transfer t = TransferOf(pass);
  if (ds_.LastConfirmResult != ConfirmResult::OkToAll) {
    if (pass == 2 && s_.CleanUp == 1)
      AskReverseTransfer(sv_.ui, ds_, main_, es_.Dir1File, es_.Dir2File, es_.Dir1DateText,
                         es_.Dir2DateText);
    else
      AskTransfer(sv_.ui, ds_, main_, t.sourcePath, t.targetPath, t.sourceDate, t.targetDate);
  }
  switch (ds_.LastConfirmResult) {
    case ConfirmResult::Ok:
      Copy(pass, t);
      break;
    case ConfirmResult::DeletePair:
      DeletePairAsking(sv_, s_, t.sourcePath, t.targetPath);
      break;
    case ConfirmResult::CancelRun:
      CancelRun();
      break;
    case ConfirmResult::OkToAll:
      OpenProgressOnce([&] { OpenTransferDialog(); });
      ShowTransferTexts(ds_, t.sourcePath, t.sourceDate, t.targetPath, t.targetDate);
      Copy(pass, t);
      break;
    default:  // NextFile, Dismissed or anything else: both files stay as they are
      break;
  }
}

void Run::ConfirmDelete() {
  // Deletions are always confirmed on their own, even after "OK To All" for the copies.
  if (ds_.LastConfirmResult == ConfirmResult::OkToAll) {
    CloseStatusDialog(ds_);
    progressNotOpened_ = true;
    ds_.LastConfirmResult = ConfirmResult::Ok;
  }
  if (ds_.LastConfirmResult != ConfirmResult::OkToAllDeletes)
    AskDelete(sv_.ui, ds_, main_, es_.Dir2File, es_.Dir2DateText);
  switch (ds_.LastConfirmResult) {
    case ConfirmResult::Ok:
      DeleteOneFile(sv_, s_, es_.Dir2File);
      break;
    case ConfirmResult::CancelRun:
      CancelRun();
      break;
    case ConfirmResult::OkToAllDeletes:
      OpenProgressOnce([&] { OpenDeleteStatus(sv_.ui, ds_, f_); });
      ShowDeleteTexts(ds_, es_.Dir2File, es_.Dir2DateText);
      DeleteOneFile(sv_, s_, es_.Dir2File);
      break;
    default:
      break;
  }
}

void Run::Confirming() {
  ds_.LastConfirmResult = ConfirmResult::Ok;
  progressNotOpened_ = true;
  WalkPasses([this](int pass) {
    if (pass == 4 && s_.CleanUp == 1)
      ConfirmDelete();
    else
      ConfirmCopy(pass);
  });
  // A set AbortPair means either no progress dialog is open or its own Cancel destroyed it.
  if ((ds_.LastConfirmResult == ConfirmResult::OkToAll ||
       ds_.LastConfirmResult == ConfirmResult::OkToAllDeletes) &&
      f_.AbortPair == 0)
    CloseStatusDialog(ds_);
}

bool Run::HasUnconfirmedWork() const {
  const bool addFrom1 = s_.Add1To2 == 1 || s_.AddBothWays == 1;
  const bool addFrom2 = s_.AddBothWays == 1;
  for (int i = 0; i < es_.Dir1List.Count; ++i) {
    const PairStatus st = es_.Dir1List.entries[i].status;
    if (st == PairStatus::Newer || (addFrom1 && st == PairStatus::NoPartner)) return true;
  }
  for (int i = 0; i < es_.Dir2List.Count; ++i) {
    const PairStatus st = es_.Dir2List.entries[i].status;
    if (st == PairStatus::Newer || (addFrom2 && st == PairStatus::NoPartner)) return true;
  }
  return false;
}

void Run::Unconfirmed() {
  if (f_.AbortPair != 0) return;
  if (!HasUnconfirmedWork()) {
    f_.AbortPair = 1;
    return;
  }
  pass_ = 1;
  index_ = 0;
  OpenTransferDialog();
  WalkPasses([this](int pass) {
    const Transfer t = TransferOf(pass);
    ShowTransferTexts(ds_, t.sourcePath, t.sourceDate, t.targetPath, t.targetDate);
    Copy(pass, t);
  });
  // After a Cancel the dialog has destroyed itself.
  if (f_.AbortPair == 0) CloseStatusDialog(ds_);
}

void Run::Go() {
  es_.Dir1DateText.clear();
  es_.Dir2DateText.clear();
  es_.Dir1Need = 0;
  es_.Dir2Need = 0;
  f_.AbortPair = 0;

  ScanPair(sv_, st_, es_, main_);
  if (f_.AbortPair != 0) return;

  if (es_.Dir1List.Count > 0 || es_.Dir2List.Count > 0) {
    MatchAndCompare(sv_.ui, es_);
  } else {
    es_.NothingToDo = 1;
    es_.totals = ByteTotals{};
  }
  // A pair that needs nothing ends silently, after the free-space check.
  if (es_.NothingToDo == 1) f_.AbortPair = 1;

  ComputeNeeds();
  if (SpaceIsShort()) return;

  if (s_.CreateBackup == 1 && f_.AbortPair == 0 && s_.CleanUp == 0) MakeBackups();

  if (f_.AbortPair == 0 && (s_.ConfirmEveryFile == 1 || s_.CleanUp == 1))
    Confirming();
  else
    Unconfirmed();
}

}  // namespace

void UpdateRun(Services& sv, SharedState& st, EngineState& es, Window* mainWindow) {
  Run(sv, st, es, mainWindow).Go();
}

}  // namespace tandrell
