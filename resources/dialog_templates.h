#pragma once
#include <string_view>
#include <vector>

#include "resources/dialog_template.h"

namespace tandrell {

// The program's twelve dialog resources: the three layouts of the main window
// (DIALOG_TANDRELSEP, DIALOG_TANDRELDIR1, DIALOG_TANDRELBAT), DIALOG_OPTIONS, DIALOG_INCLUDE,
// DIALOG_DONE, the confirmation dialogs (DIALOG_TRANSFERCONF, DIALOG_REVERSETRANSFERCONF,
// DIALOG_DELETECONF) and the progress dialogs (DIALOG_TRANSFERSTATUS, DIALOG_DELETESTATUS,
// DIALOG_BACKUPSTATUS). The table is built once and lives until the program ends.
const std::vector<DialogTemplate>& AllDialogTemplates();

// The template named `name` (exact, upper-case resource name), or nullptr.
const DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace tandrell
