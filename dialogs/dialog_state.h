#pragma once
#include <memory>
#include <string>

#include "dialogs/confirm_result.h"
#include "dialogs/status_cancel_handler.h"
#include "platform/ui.h"

namespace tandrell {

// What the two transfer confirmation dialogs show, in the order of controls 161 to 164.
struct TransferConfirmData {
  std::string firstPath;   // 161: the copy that will be copied (a path of at most 79 characters)
  std::string firstDate;   // 162: its date text (at most 50 characters)
  std::string secondPath;  // 163: where it will be copied to
  std::string secondDate;  // 164
};

// What the delete confirmation dialog shows: controls 161 and 162.
struct DeleteConfirmData {
  std::string path;
  std::string date;
};

// The state of the operator dialogs; one instance lives for the whole program (it is part of the
// engine state). Not copyable: the progress dialogs' handlers live here and the backend keeps
// references to them.
struct DialogState {
  DialogState() = default;
  DialogState(const DialogState&) = delete;
  DialogState& operator=(const DialogState&) = delete;

  TransferConfirmData transferData;  // shared by both transfer dialogs, overwritten per showing
  DeleteConfirmData deleteData;
  // The answer of the most recent confirmation dialog.
  ConfirmResult LastConfirmResult = ConfirmResult::Ok;

  // The progress dialog opened last. After its own Cancel the window is dead (Alive() false)
  // but the pointer stays safe to use: setters do nothing on a dead window.
  std::shared_ptr<Window> CurrentStatusDialog;
  TransferStatusDialog transferStatus;
  DeleteStatusDialog deleteStatus;
  BackupStatusDialog backupStatus;
};

}  // namespace tandrell
