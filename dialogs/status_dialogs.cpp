/*
 * Opens, fills and closes the modeless progress dialogs; the open one is kept in
 * CurrentStatusDialog. Each open function first binds the run flags to the cancel handler held in
 * the dialog state. It then calls Open, which closes any live previous dialog before making the
 * new one. The show functions write into whichever dialog is current.
 */
#include "dialogs/status_dialogs.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tandrell {

namespace {

// The templates' text controls start empty.
void Open(Ui& ui, DialogState& ds, std::string_view name, WindowHandler& handler) {
  // At most one progress dialog exists at a time.
  CloseStatusDialog(ds);
  // Dropped before the lookup, so a missing template or a failed open leaves the pointer empty
  // rather than pointing at the closed dialog.
  ds.CurrentStatusDialog.reset();
  const DialogTemplate* tmpl = FindDialogTemplate(name);
  if (tmpl == nullptr) return;
  ds.CurrentStatusDialog = ui.OpenModeless(*tmpl, handler);
}

}  // namespace

void OpenBackupStatus(Ui& ui, DialogState& ds) {
  Open(ui, ds, "DIALOG_BACKUPSTATUS", ds.backupStatus);
}

void OpenTransferStatus(Ui& ui, DialogState& ds, RunFlags& flags) {
  ds.transferStatus.Bind(flags);
  Open(ui, ds, "DIALOG_TRANSFERSTATUS", ds.transferStatus);
}

void OpenDeleteStatus(Ui& ui, DialogState& ds, RunFlags& flags) {
  ds.deleteStatus.Bind(flags);
  Open(ui, ds, "DIALOG_DELETESTATUS", ds.deleteStatus);
}

void ShowTransferTexts(DialogState& ds, std::string_view sourcePath, std::string_view sourceDate,
                       std::string_view targetPath, std::string_view targetDate) {
  Window* w = ds.CurrentStatusDialog.get();
  if (w == nullptr) return;
  w->SetText(kIdFirstPath, sourcePath);
  w->SetText(kIdFirstDate, sourceDate);
  w->SetText(kIdSecondPath, targetPath);
  w->SetText(kIdSecondDate, targetDate);
}

void ShowDeleteTexts(DialogState& ds, std::string_view path, std::string_view date) {
  Window* w = ds.CurrentStatusDialog.get();
  if (w == nullptr) return;
  w->SetText(kIdFirstPath, path);
  w->SetText(kIdFirstDate, date);
}

void CloseStatusDialog(DialogState& ds) {
  // End(0) destroys the dialog; the Alive check skips a dialog that its own Cancel has already
  // ended.
  if (ds.CurrentStatusDialog && ds.CurrentStatusDialog->Alive()) ds.CurrentStatusDialog->End(0);
}

}  // namespace tandrell
