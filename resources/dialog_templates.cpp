/*
 * Builds the program's twelve dialog templates as plain data. Small builders (Ctl and its
 * shorthands) turn a bit mask of Style flags into a ControlTemplate's booleans. One function per
 * dialog lists its controls and passes them to Dialog, and BuildAll gathers the results once into
 * a function-local static that FindDialogTemplate searches by name. Each control list is in
 * template order, which is also the tab order, so moving an entry changes keyboard navigation and
 * which group a radio button or check box belongs to.
 */
#include "resources/dialog_templates.h"

#include "resources/control_ids.h"

namespace tandrell {
namespace {

// Style bits of one control, combined with |.
enum Style : unsigned {
  // Each nonzero bit maps to exactly one ControlTemplate flag in Ctl; a new flag needs a bit here
  // and a line there, or it is silently dropped.
  kPlain = 0,
  kTab = 1u << 0,
  kGroup = 1u << 1,
  kSorted = 1u << 2,
  kNotify = 1u << 3,
  kScrollAlways = 1u << 4,
};

// Fills every field from the arguments and the style mask; `hidden` has no style bit and so stays
// false here. Example: style kTab | kGroup (3) gives tabStop and group true, and sorted, notify
// and alwaysShowScrollBar false.
ControlTemplate Ctl(int id, ControlKind kind, std::string text, int x, int y, int cx, int cy,
                    unsigned style = kPlain) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  // Each test masks one bit, so bits that no flag reads are ignored.
  c.tabStop = (style & kTab) != 0;
  c.group = (style & kGroup) != 0;
  c.sorted = (style & kSorted) != 0;
  c.notify = (style & kNotify) != 0;
  c.alwaysShowScrollBar = (style & kScrollAlways) != 0;
  return c;
}

// Shorthands for the kinds that recur. Push buttons, edit fields and the combo box always
// carry a tab stop.
ControlTemplate Button(int id, std::string text, int x, int y, int cx, int cy,
                       unsigned style = kPlain) {
  // The tab stop is ORed in, so a caller cannot take it away; extra bits such as kGroup pass
  // through, as for OK and Cancel in the Options dialog.
  return Ctl(id, ControlKind::PushButton, std::move(text), x, y, cx, cy, style | kTab);
}
ControlTemplate DefButton(int id, std::string text, int x, int y, int cx, int cy,
                          unsigned style = kPlain) {
  return Ctl(id, ControlKind::DefPushButton, std::move(text), x, y, cx, cy, style | kTab);
}
ControlTemplate EditField(int id, int x, int y, int cx, int cy) {
  return Ctl(id, ControlKind::Edit, "", x, y, cx, cy, kTab);
}
// Every label shares kNoId with the icons, so DialogTemplate::Control(kNoId) only ever finds the
// first of them in template order.
ControlTemplate Label(std::string text, int x, int y, int cx, int cy, unsigned style = kPlain) {
  return Ctl(kNoId, ControlKind::Static, std::move(text), x, y, cx, cy, style);
}
ControlTemplate Centered(std::string text, int x, int y, int cx, int cy) {
  return Ctl(kNoId, ControlKind::StaticCentered, std::move(text), x, y, cx, cy);
}
// A static text the program fills at run time.
ControlTemplate TextSlot(int id, int x, int y, int cx, int cy) {
  // Unlike a Label it carries a real id and starts empty, so the program can reach it with
  // SetText.
  return Ctl(id, ControlKind::Static, "", x, y, cx, cy);
}
// A progress bar that the program shows when there is progress worth showing.
ControlTemplate HiddenBar(int id, int x, int y, int cx, int cy) {
  // `hidden` is set after Ctl because no style bit carries it. The callers place such bars below
  // every visible control, so that showing them only grows the dialog downwards.
  ControlTemplate c = Ctl(id, ControlKind::ProgressBar, "", x, y, cx, cy);
  c.hidden = true;
  return c;
}
ControlTemplate AppIcon(int x, int y) {
  // The text names the icon resource rather than a caption; the size is fixed at 16 by 16 dialog
  // units.
  return Ctl(kNoId, ControlKind::Icon, "TANDRELL", x, y, 16, 16);
}

DialogTemplate Dialog(std::string name, std::string caption, DialogKind kind, int x, int y,
                      int cx, int cy, std::vector<ControlTemplate> controls) {
  DialogTemplate d;
  d.name = std::move(name);
  d.caption = std::move(caption);
  d.kind = kind;
  d.x = x;
  d.y = y;
  d.cx = cx;
  d.cy = cy;
  d.controls = std::move(controls);
  return d;
}

// The directory lists of the main window: bordered, vertical scroll bar always shown, report
// double-clicks; lists carry no tab stop.
constexpr unsigned kDirList = kNotify | kScrollAlways;

// The caption stays empty because the program sets it at set-up. The Dir 1 list keeps entries in
// insertion order, while the Dir 2 list is sorted, so ListAdd's returned index there need not be
// the last one.
DialogTemplate SeparateLayout() {
  return Dialog("DIALOG_TANDRELSEP", "", DialogKind::MainWindow, 40, 38, 200, 181,
                {
                    Button(kIdOptions, "Options...", 152, 9, 40, 14),
                    DefButton(kIdTwyn, "Twyn", 152, 33, 40, 14),
                    Button(kIdDone, "Done", 152, 57, 40, 14),
                    Button(kIdHelp, "Help...", 152, 160, 40, 14),
                    EditField(kIdDir1Field, 8, 20, 128, 12),
                    EditField(kIdDir2Field, 8, 52, 128, 12),
                    AppIcon(164, 108),
                    Ctl(kIdDir1List, ControlKind::ListBox, "", 8, 84, 56, 92, kDirList),
                    Ctl(kIdDir2List, ControlKind::ListBox, "", 80, 84, 56, 91, kDirList | kSorted),
                    Label("Dir  1:", 8, 8, 128, 8),
                    Label("Dir  2:", 8, 40, 128, 8),
                    Label("Directories 1", 8, 73, 56, 8),
                    Label("Directories 2", 80, 73, 56, 8),
                });
}

// Uses the same control ids as SeparateLayout and differs only in position and label texts, so
// code that addresses the directory fields and lists works unchanged on either layout.
DialogTemplate Dir1Layout() {
  return Dialog("DIALOG_TANDRELDIR1", "", DialogKind::MainWindow, 46, 55, 200, 181,
                {
                    Button(kIdOptions, "Options...", 152, 8, 40, 14),
                    DefButton(kIdTwyn, "Twyn", 152, 33, 40, 14),
                    Button(kIdDone, "Done", 152, 57, 40, 14),
                    Button(kIdHelp, "Help...", 152, 160, 40, 14),
                    EditField(kIdDir1Field, 8, 20, 128, 12),
                    EditField(kIdDir2Field, 8, 52, 128, 12),
                    Label("Directories ", 8, 73, 56, 8),
                    Label("Disk 2", 80, 73, 56, 8),
                    AppIcon(164, 108),
                    Ctl(kIdDir1List, ControlKind::ListBox, "", 8, 84, 56, 92, kDirList),
                    Ctl(kIdDir2List, ControlKind::ListBox, "", 80, 84, 56, 91, kDirList | kSorted),
                    Label("Dir  1:", 8, 8, 128, 8),
                    Label("Dir  2:", 8, 40, 128, 8),
                });
}

// kIdPairList has the same value (105) as kIdDir1List, so code that addresses list 105 reaches the
// pair list in this layout. The combo box's cy of 48 is its dropped-down height: closed at y 20 it
// is one line high, and opened it reaches y 68, over the label and the pair list. The pair list
// reports double-clicks but is neither sorted nor always scrolled.
DialogTemplate BatchLayout() {
  return Dialog("DIALOG_TANDRELBAT", "", DialogKind::MainWindow, 8, 19, 248, 146,
                {
                    Button(kIdOptions, "Options...", 200, 48, 40, 14),
                    DefButton(kIdTwyn, "Twyn", 200, 72, 40, 14),
                    Button(kIdDone, "Done", 200, 96, 40, 14),
                    Button(kIdHelp, "Help...", 200, 124, 40, 14),
                    Button(kIdEdit, "Edit TANDRELL.INI...", 8, 124, 180, 14),
                    AppIcon(212, 16),
                    Label("Directory Pairs:", 8, 40, 64, 8),
                    // cy is the height with the list dropped down.
                    Ctl(kIdBatchBox, ControlKind::ComboBox, "", 8, 20, 180, 48, kTab),
                    Label("Batch File:", 8, 8, 64, 8),
                    Ctl(kIdPairList, ControlKind::ListBox, "", 8, 52, 180, 64, kNotify),
                });
}

DialogTemplate OptionsDialog() {
  // Only a radio button that starts a group gets a tab stop, so Tab enters each set once and the
  // arrow keys move within it.
  auto radio = [](int id, std::string text, int x, int y, int cx, unsigned style = kPlain) {
    // The first radio button of a group is where the Tab key enters it.
    if (style & kGroup) style |= kTab;
    return Ctl(id, ControlKind::RadioButton, std::move(text), x, y, cx, 12, style);
  };
  auto check = [](int id, std::string text, int x, int y) {
    // Every check box starts its own group, which also closes the radio set before it; without
    // kGroup the first check box would join the twyn-mode radio group.
    return Ctl(id, ControlKind::CheckBox, std::move(text), x, y, 120, 12, kGroup | kTab);
  };
  // Group boundaries come from order: kIdSelectSeparate opens the first radio set, kIdTwynOnly
  // closes it and opens the second, and kIdConfirmEveryFile closes that. Both group boxes carry id
  // 112, so Control(kIdOptionsGroupBox) returns "Directory Selection Modes", the first of them.
  return Dialog(
      "DIALOG_OPTIONS", "Options", DialogKind::Modal, 11, 76, 296, 168,
      {
          DefButton(kIdOk, "OK", 8, 120, 44, 14, kGroup),
          Button(kIdCancel, "Cancel", 8, 144, 44, 14, kGroup),
          radio(kIdSelectSeparate, "Select Each Directory Separately", 12, 24, 136, kGroup),
          radio(kIdUseDir1, "Use Dir 1's Directory Structure", 12, 44, 136),
          radio(kIdUseDir1And, "Use Dir 1 AND ALL SUBDIRECTORIES", 12, 60, 136),
          radio(kIdUseSubOnly, "Use Dir 1's SUBDIRECTORIES ONLY", 12, 76, 136),
          radio(kIdUseBatchFile, "Use Batch File Method", 12, 96, 136),
          radio(kIdTwynOnly, "Twyn Matching Files Only", 164, 24, 120, kGroup),
          radio(kIdAdd1To2, "Add New Files From Dir 1 to Dir 2", 164, 40, 120),
          radio(kIdAddBothWays, "Add New Files Bidirectionally", 164, 56, 120),
          radio(kIdCleanUp, "CleanUp (Replace Dir 2 With Dir 1)", 164, 76, 120),
          check(kIdConfirmEveryFile, "Confirm On Each File", 165, 100),
          check(kIdCreateBackup, "Create Backup Files", 165, 116),
          check(kIdCreateNewDir, "Create New Directories If Needed", 165, 132),
          check(kIdSaveAsDefault, "Save As Default Settings", 164, 148),
          Button(kIdIncludeButton, "Include/Exclude ...", 84, 132, 68, 14, kGroup),
          AppIcon(60, 132),
          // Both group boxes carry the same identifier; nothing refers to it.
          Ctl(kIdOptionsGroupBox, ControlKind::GroupBox, "Directory Selection Modes", 8, 8, 144,
              104),
          Ctl(kIdOptionsGroupBox, ControlKind::GroupBox, "File Twyn Modes", 160, 8, 128, 84),
      });
}

DialogTemplate IncludeDialog() {
  // Exclude has no kGroup and directly follows Include, so the two radio buttons form one set. The
  // label's kGroup starts the next group, and only Include carries the set's tab stop.
  return Dialog(
      "DIALOG_INCLUDE", "Include/Exclude Files", DialogKind::Modal, 31, 40, 231, 93,
      {
          // The 40-character typing limit is set by the dialog (LimitText), not by the
          // resource.
          EditField(kIdExtensions, 8, 52, 216, 12),
          Ctl(kIdInclude, ControlKind::RadioButton, "Include", 16, 16, 44, 12, kTab),
          Ctl(kIdExclude, ControlKind::RadioButton, "Exclude", 16, 28, 44, 12),
          DefButton(kIdOk, "OK", 8, 72, 100, 14),
          Button(kIdCancel, "Cancel", 124, 72, 100, 14),
          AppIcon(148, 8),
          Label("Files With Extensions:", 120, 36, 104, 8, kGroup),
          Ctl(kIdIncludeGroupBox, ControlKind::GroupBox, "Include/Exclude", 8, 4, 72, 40),
      });
}

DialogTemplate DoneDialog() {
  // Its single button is OK (1), which the default WindowHandler::Command turns into End(1).
  return Dialog("DIALOG_DONE", "Done", DialogKind::Modal, 18, 18, 148, 77,
                {
                    AppIcon(66, 8),
                    DefButton(kIdOk, "OK", 48, 56, 52, 14),
                    Centered("Tandrell Has Finished The Latest Operation Requested", 8, 32, 132, 16),
                });
}

DialogTemplate TransferConfirm() {
  // Each button ends the dialog with its own id. The first path slot is 9 units high and reaches
  // one unit into the date slot below; both are single lines drawn from their top.
  return Dialog("DIALOG_TRANSFERCONF", "Twyn Confirmation", DialogKind::Modal, 7, 18, 208, 119,
                {
                    DefButton(kIdOk, "OK", 8, 72, 24, 14),
                    Button(kIdNextFile, "Next File", 40, 72, 44, 14),
                    Button(kIdOkToAll, "OK To All", 92, 72, 44, 14),
                    Button(kIdDeletePair, "Delete Pair", 152, 72, 48, 14),
                    Button(kIdCancelRun, "Cancel Twyning", 8, 96, 192, 14),
                    AppIcon(8, 9),
                    Centered("Will Be Copied To:", 68, 32, 72, 8),
                    TextSlot(kIdFirstPath, 36, 8, 164, 9),
                    TextSlot(kIdFirstDate, 36, 16, 164, 8),
                    TextSlot(kIdSecondPath, 36, 48, 164, 8),
                    TextSlot(kIdSecondDate, 36, 56, 164, 8),
                });
}

DialogTemplate ReverseTransferConfirm() {
  // Has the same ids as TransferConfirm except for Delete Pair, which it lacks, so its results
  // come from OK, Next File, OK To All and Cancel only.
  return Dialog("DIALOG_REVERSETRANSFERCONF", "Twyn CleanUp Confirmation", DialogKind::Modal, 17,
                27, 204, 134,
                {
                    DefButton(kIdOk, "OK", 16, 88, 44, 14),
                    Button(kIdNextFile, "Next File", 80, 88, 44, 14),
                    Button(kIdOkToAll, "OK To All", 144, 88, 44, 14),
                    Button(kIdCancelRun, "Cancel CleanUp", 8, 112, 188, 14),
                    AppIcon(8, 9),
                    Centered("Is Older Than File:", 64, 32, 72, 8),
                    TextSlot(kIdFirstPath, 32, 8, 164, 9),
                    TextSlot(kIdFirstDate, 32, 16, 164, 8),
                    TextSlot(kIdSecondPath, 32, 48, 164, 8),
                    TextSlot(kIdSecondDate, 32, 56, 164, 8),
                    Label("But Will Be Used To Replace It - Are You Sure??", 24, 72, 164, 8),
                });
}

DialogTemplate DeleteConfirm() {
  // Its "OK To All" uses kIdOkToAllDeletes (155), not kIdOkToAll (153), so callers can tell the
  // two answers apart. Only the first path and date slots exist here.
  return Dialog("DIALOG_DELETECONF", "Twyn CleanUp Confirmation", DialogKind::Modal, 7, 18, 208,
                93,
                {
                    DefButton(kIdOk, "OK", 30, 48, 44, 14),
                    Button(kIdNextFile, "Next File", 82, 48, 44, 14),
                    Button(kIdOkToAllDeletes, "OK To All", 134, 48, 44, 14),
                    AppIcon(8, 9),
                    Button(kIdCancelRun, "Cancel CleanUp", 8, 72, 192, 14),
                    Centered("Will Be DELETED - Are You Sure??", 40, 32, 128, 8),
                    TextSlot(kIdFirstPath, 36, 8, 164, 9),
                    TextSlot(kIdFirstDate, 36, 16, 164, 8),
                });
}

DialogTemplate TransferStatus() {
  // The visible controls end at y 86 (the button at 72 plus 14), inside the dialog's cy of 93. The
  // bars at y 92 and y 101 run to 98 and 107, past that height, which is why the dialog must grow
  // to show them.
  return Dialog("DIALOG_TRANSFERSTATUS", "Twyn Status", DialogKind::Modeless, 53, 26, 200, 93,
                {
                    AppIcon(8, 7),
                    Button(kIdCancelRun, "Cancel Twyning", 62, 72, 76, 14),
                    TextSlot(kIdFirstPath, 32, 8, 160, 8),
                    TextSlot(kIdFirstDate, 32, 16, 160, 8),
                    Centered("Is Being Copied To:", 68, 32, 64, 8),
                    TextSlot(kIdSecondPath, 32, 48, 160, 8),
                    TextSlot(kIdSecondDate, 32, 56, 160, 8),
                    // Our addition: the bytes done of the file in hand and of the whole pair,
                    // shown below the button once a file takes a while. The dialog grows
                    // downwards to show them, so that nothing moves under the user's pointer.
                    HiddenBar(kIdFileBar, 32, 92, 160, 6),
                    HiddenBar(kIdPairBar, 32, 101, 160, 6),
                });
}

DialogTemplate DeleteStatus() {
  // It is modeless like TransferStatus, with one cancel button and the first path and date slots,
  // but it has no progress bars.
  return Dialog("DIALOG_DELETESTATUS", "Twyn CleanUp Status", DialogKind::Modeless, 53, 26, 200,
                69,
                {
                    AppIcon(8, 7),
                    Button(kIdCancelRun, "Cancel CleanUp", 62, 48, 76, 14),
                    TextSlot(kIdFirstPath, 32, 8, 160, 8),
                    TextSlot(kIdFirstDate, 32, 16, 160, 8),
                    Centered("Is Being Deleted...", 68, 32, 64, 8),
                });
}

DialogTemplate BackupStatus() {
  // It has no button and no id-bearing control, so this copy step offers nothing to cancel or
  // fill.
  return Dialog("DIALOG_BACKUPSTATUS", "Creating Backups", DialogKind::Modeless, 53, 26, 165, 31,
                {
                    AppIcon(8, 7),
                    Label("Tandrell Is Creating Backup Files ...", 32, 12, 128, 8),
                });
}

std::vector<DialogTemplate> BuildAll() {
  // This order is the order of AllDialogTemplates and the order that FindDialogTemplate scans; the
  // names are distinct, so the order does not change which template a name finds.
  return {SeparateLayout(), Dir1Layout(),      BatchLayout(),
          OptionsDialog(),  IncludeDialog(),   DoneDialog(),
          TransferConfirm(), ReverseTransferConfirm(), DeleteConfirm(),
          TransferStatus(), DeleteStatus(),    BackupStatus()};
}

}  // namespace

const std::vector<DialogTemplate>& AllDialogTemplates() {
  // Immutable after its thread-safe first construction.
  static const std::vector<DialogTemplate> all = BuildAll();
  // Returns a reference into the static vector, so every pointer handed out by FindDialogTemplate
  // stays valid until the program ends.
  return all;
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  // A linear, case-sensitive comparison of the whole name: "DIALOG_OPTIONS" is found, but
  // "dialog_options" gives nullptr.
  for (const auto& d : AllDialogTemplates())
    if (d.name == name) return &d;
  return nullptr;
}

}  // namespace tandrell
