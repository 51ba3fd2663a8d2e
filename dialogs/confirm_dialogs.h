#pragma once
#include <string_view>

#include "dialogs/dialog_state.h"
#include "platform/ui.h"

namespace tandrell {

// The three confirmation dialogs. Each copies its texts into the dialog's record, runs the
// dialog modally with `mainWindow` as owner (disabled until it closes) and leaves the answer in
// ds.LastConfirmResult: the identifier of the button pressed, Ok for Enter, Dismissed for Escape
// and for a dialog that cannot be shown. Nothing else changes: what an answer means is the
// update run's business.

// DIALOG_TRANSFERCONF: "first" will be copied to "second". Answers Ok, NextFile, OkToAll,
// DeletePair, CancelRun, Dismissed.
void AskTransfer(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view firstPath,
                 std::string_view secondPath, std::string_view firstDate,
                 std::string_view secondDate);

// DIALOG_REVERSETRANSFERCONF (CleanUp): the older Dir 1 copy will replace the newer Dir 2 copy.
// Answers Ok, NextFile, OkToAll, CancelRun, Dismissed.
void AskReverseTransfer(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view dir1Path,
                        std::string_view dir2Path, std::string_view dir1Date,
                        std::string_view dir2Date);

// DIALOG_DELETECONF (CleanUp): the file will be deleted. Answers Ok, NextFile, OkToAllDeletes,
// CancelRun, Dismissed.
void AskDelete(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view path,
               std::string_view date);

}  // namespace tandrell
