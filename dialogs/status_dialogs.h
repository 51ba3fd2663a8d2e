#pragma once
#include <string_view>

#include "dialogs/dialog_state.h"
#include "platform/ui.h"
#include "support/run_flags.h"

namespace tandrell {

// The modeless progress dialogs. At most one is open at a time; the one opened last is in
// ds.CurrentStatusDialog. They are top-level windows without owner: the main window stays
// enabled. They react only while messages are dispatched (the update run's drain after each
// file, or a message box's modal loop).
//
// Opening a dialog while the previous one is still alive closes the previous one first. When a
// dialog cannot be made, CurrentStatusDialog is empty and the Show and Close operations do
// nothing.

// DIALOG_BACKUPSTATUS: a fixed text, no buttons.
void OpenBackupStatus(Ui& ui, DialogState& ds);
// DIALOG_TRANSFERSTATUS with empty texts 161-164. Its Cancel (151) sets AbortPair, StopAll and
// QuitProgram in `flags` and destroys the dialog.
void OpenTransferStatus(Ui& ui, DialogState& ds, RunFlags& flags);
// DIALOG_DELETESTATUS with empty texts 161-162; Cancel as for the transfer dialog.
void OpenDeleteStatus(Ui& ui, DialogState& ds, RunFlags& flags);

// Sets texts 161 to 164 of the open transfer dialog.
void ShowTransferTexts(DialogState& ds, std::string_view sourcePath, std::string_view sourceDate,
                       std::string_view targetPath, std::string_view targetDate);
// Sets texts 161 and 162 of the open delete dialog.
void ShowDeleteTexts(DialogState& ds, std::string_view path, std::string_view date);

// Destroys the dialog in CurrentStatusDialog (nothing when it is dead already, e.g. after its
// own Cancel). The pointer is kept.
void CloseStatusDialog(DialogState& ds);

}  // namespace tandrell
