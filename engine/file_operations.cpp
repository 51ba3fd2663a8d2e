#include "engine/file_operations.h"

#include <iostream>
#include <string>
#include <system_error>

#include "engine/backup_name.h"

namespace tandrell {

namespace {

// The wait cursor for the length of one operation, when files are confirmed one by one.
class WaitCursor {
 public:
  WaitCursor(Ui& ui, const Settings& settings) : ui_(ui), on_(settings.ConfirmEveryFile == 1) {
    if (on_) ui_.SetWaitCursor(true);
  }
  ~WaitCursor() {
    if (on_) ui_.SetWaitCursor(false);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Ui& ui_;
  bool on_;
};

// Writes one line to standard error for a file operation that failed: what could not be done,
// to which files, and why, as the file system tells it. The message box says only that it
// failed; this line is what a user (or the one they ask for help) can act on.
void ReportFailure(const std::string& what, std::error_code reason) {
  std::cerr << "tandrell: " << what;
  if (reason) std::cerr << ": " << reason.message();
  std::cerr << std::endl;
}

// Erases a file that passed the presence test. The erase can still fail (the folder is not
// writable, the file vanished in between); that is reported rather than passed over.
void EraseReported(Services& sv, std::string_view path) {
  if (!sv.fs.Erase(path)) {
    ReportFailure("cannot erase " + std::string(path), sv.fs.LastError());
    sv.ui.MessageBox(nullptr, "Cannot Erase File " + std::string(path), "Error",
                     MbIcon::Exclamation, MbButtons::Ok);
  }
}

void AskAndErase(Services& sv, std::string_view path) {
  if (!sv.fs.OpenReadWrite(path, nullptr)) {
    sv.ui.MessageBox(nullptr,
                     "The File " + std::string(path) +
                         " Cannot Be Located - It May Not Have Been Created Yet",
                     "Cannot Locate Delete Target", MbIcon::Information, MbButtons::Ok);
    return;
  }
  if (sv.ui.MessageBox(nullptr, "Erase The File " + std::string(path) + " ?",
                       "Delete Confirmation", MbIcon::Question, MbButtons::YesNo) == MbResult::Yes)
    EraseReported(sv, path);
}

}  // namespace

void CopyFileOver(Services& sv, const Settings& settings, Window* mainWindow,
                  std::string_view source, std::string_view target, const CopyOptions& options) {
  WaitCursor cursor(sv.ui, settings);
  const int64_t copied = sv.fs.CopyWithStamp(source, target, options);
  // A copy that the observer abandoned (the user cancelled) is no failure: nothing to report.
  if (copied < 0 && copied != kCopyAbandoned) {
    ReportFailure("cannot copy " + std::string(source) + " to " + std::string(target),
                  sv.fs.LastError());
    sv.ui.MessageBox(mainWindow, "Cannot Copy File", "Error", MbIcon::Exclamation, MbButtons::Ok);
  }
}

void DeletePairAsking(Services& sv, const Settings& settings, std::string_view first,
                      std::string_view second) {
  WaitCursor cursor(sv.ui, settings);
  AskAndErase(sv, second);
  AskAndErase(sv, first);
}

void DeleteOneFile(Services& sv, const Settings& settings, std::string_view path) {
  WaitCursor cursor(sv.ui, settings);
  if (!sv.fs.OpenReadWrite(path, nullptr)) {
    sv.ui.MessageBox(nullptr, "The File " + std::string(path) + " Cannot Be Located", "Error",
                     MbIcon::Information, MbButtons::Ok);
    return;
  }
  EraseReported(sv, path);
}

void BackUpFile(Services& sv, Window* mainWindow, std::string_view path) {
  const std::string backup = BackupNameOf(path);
  if (backup == path) return;
  // A backup that cannot be erased (read-only, in use) stays; the rename below then fails,
  // since a rename never replaces a file.
  if (sv.fs.OpenReadWrite(backup, nullptr)) sv.fs.Erase(backup);
  if (!sv.fs.Rename(path, backup)) {
    ReportFailure("cannot back up " + std::string(path) + " as " + backup, sv.fs.LastError());
    sv.ui.MessageBox(mainWindow, "Cannot Back Up File", "Error", MbIcon::Exclamation,
                     MbButtons::Ok);
  }
}

}  // namespace tandrell
