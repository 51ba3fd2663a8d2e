/*
 * Each Ask function fills its dialog's record in DialogState, builds a ConfirmHandler from the
 * buttons that end that dialog and pointers to the record's strings, and hands both to RunConfirm.
 * RunConfirm shows the named template modally and stores the answer in ds.LastConfirmResult. If
 * the template is not found, the answer is Dismissed.
 */
#include "dialogs/confirm_dialogs.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tandrell {

namespace {

// Controls and the record fields whose texts they show.
using ControlTexts = std::vector<std::pair<int, const std::string*>>;

// A plain modal dialog whose own buttons only end it with their identifier; OK and Escape keep
// the standard handling. SetUp fills the read-only texts from the record.
class ConfirmHandler : public WindowHandler {
 public:
  // `texts` holds pointers, not copies, so the strings they point at must stay alive and filled
  // until the dialog closes; SetUp reads them only once the dialog runs.
  ConfirmHandler(std::initializer_list<int> buttons, ControlTexts texts)
      : buttons_(buttons), texts_(std::move(texts)) {}

  void SetUp(Window& window) override {
    for (const auto& [id, text] : texts_) window.SetText(id, *text);
  }

  // A click on one of the listed buttons ends the dialog with that button's identifier. Every
  // other command, OK and Escape included, falls through to the base handling.
  void Command(Window& window, int id, Notify what) override {
    if (what == Notify::Clicked) {
      for (int b : buttons_) {
        if (b == id) {
          window.End(id);
          return;
        }
      }
    }
    WindowHandler::Command(window, id, what);
  }

 private:
  std::vector<int> buttons_;
  ControlTexts texts_;
};

// The texts of a transfer confirmation: both paths and both dates, from its record.
ControlTexts TransferTexts(const TransferConfirmData& d) {
  // The pointers aim at `d`, which is ds.transferData; it outlives the handler built in the
  // calling Ask function.
  return {{kIdFirstPath, &d.firstPath},
          {kIdFirstDate, &d.firstDate},
          {kIdSecondPath, &d.secondPath},
          {kIdSecondDate, &d.secondDate}};
}

void RunConfirm(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view name,
                ConfirmHandler& handler) {
  // kDialogFailed stays the result when no template has this name, and RunModal may also return
  // it; both become Dismissed.
  int result = kDialogFailed;
  if (const DialogTemplate* tmpl = FindDialogTemplate(name))
    result = ui.RunModal(*tmpl, mainWindow, handler);
  // Any other value is cast as it stands, even one that matches none of the enum's named values.
  ds.LastConfirmResult = result == kDialogFailed ? ConfirmResult::Dismissed
                                                 : static_cast<ConfirmResult>(result);
}

void FillTransfer(TransferConfirmData& d, std::string_view firstPath, std::string_view secondPath,
                  std::string_view firstDate, std::string_view secondDate) {
  d.firstPath = firstPath;
  d.firstDate = firstDate;
  d.secondPath = secondPath;
  d.secondDate = secondDate;
}

}  // namespace

void AskTransfer(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view firstPath,
                 std::string_view secondPath, std::string_view firstDate,
                 std::string_view secondDate) {
  TransferConfirmData& d = ds.transferData;
  FillTransfer(d, firstPath, secondPath, firstDate, secondDate);
  // The transfer dialog alone offers DeletePair; the reverse dialog has the same texts without it.
  ConfirmHandler handler({kIdNextFile, kIdCancelRun, kIdOkToAll, kIdDeletePair}, TransferTexts(d));
  RunConfirm(ui, ds, mainWindow, "DIALOG_TRANSFERCONF", handler);
}

void AskReverseTransfer(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view dir1Path,
                        std::string_view dir2Path, std::string_view dir1Date,
                        std::string_view dir2Date) {
  TransferConfirmData& d = ds.transferData;
  FillTransfer(d, dir1Path, dir2Path, dir1Date, dir2Date);
  ConfirmHandler handler({kIdNextFile, kIdCancelRun, kIdOkToAll}, TransferTexts(d));
  RunConfirm(ui, ds, mainWindow, "DIALOG_REVERSETRANSFERCONF", handler);
}

void AskDelete(Ui& ui, DialogState& ds, Window* mainWindow, std::string_view path,
               std::string_view date) {
  DeleteConfirmData& d = ds.deleteData;
  d.path = path;
  d.date = date;
  // Only the first path and first date controls are filled, from deleteData.
  ConfirmHandler handler({kIdNextFile, kIdCancelRun, kIdOkToAllDeletes},
                         {{kIdFirstPath, &d.path}, {kIdFirstDate, &d.date}});
  RunConfirm(ui, ds, mainWindow, "DIALOG_DELETECONF", handler);
}

}  // namespace tandrell
