#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace tandrell {
namespace {

TEST(DialogTemplatesTest, TwelveDistinctNamesAllFindable) {
  const std::set<std::string> expected = {
      "DIALOG_TANDRELSEP",   "DIALOG_TANDRELDIR1",    "DIALOG_TANDRELBAT",
      "DIALOG_OPTIONS",      "DIALOG_INCLUDE",        "DIALOG_DONE",
      "DIALOG_TRANSFERCONF", "DIALOG_REVERSETRANSFERCONF", "DIALOG_DELETECONF",
      "DIALOG_TRANSFERSTATUS", "DIALOG_DELETESTATUS", "DIALOG_BACKUPSTATUS"};
  std::set<std::string> names;
  for (const auto& d : AllDialogTemplates()) names.insert(d.name);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(AllDialogTemplates().size(), expected.size());
  for (const auto& n : expected) {
    const DialogTemplate* d = FindDialogTemplate(n);
    ASSERT_NE(d, nullptr) << n;
    EXPECT_EQ(d->name, n);
  }
  EXPECT_EQ(FindDialogTemplate("dialog_options"), nullptr);
  EXPECT_EQ(FindDialogTemplate("DIALOG_NONE"), nullptr);
}

// Kinds, captions and frames of every dialog.
TEST(DialogTemplatesTest, KindsCaptionsAndFrames) {
  struct Row {
    const char* name;
    DialogKind kind;
    const char* caption;
    int x, y, cx, cy;
  };
  const Row rows[] = {
      {"DIALOG_TANDRELSEP", DialogKind::MainWindow, "", 40, 38, 200, 181},
      {"DIALOG_TANDRELDIR1", DialogKind::MainWindow, "", 46, 55, 200, 181},
      {"DIALOG_TANDRELBAT", DialogKind::MainWindow, "", 8, 19, 248, 146},
      {"DIALOG_OPTIONS", DialogKind::Modal, "Options", 11, 76, 296, 168},
      {"DIALOG_INCLUDE", DialogKind::Modal, "Include/Exclude Files", 31, 40, 231, 93},
      {"DIALOG_DONE", DialogKind::Modal, "Done", 18, 18, 148, 77},
      {"DIALOG_TRANSFERCONF", DialogKind::Modal, "Twyn Confirmation", 7, 18, 208, 119},
      {"DIALOG_REVERSETRANSFERCONF", DialogKind::Modal, "Twyn CleanUp Confirmation", 17, 27,
       204, 134},
      {"DIALOG_DELETECONF", DialogKind::Modal, "Twyn CleanUp Confirmation", 7, 18, 208, 93},
      {"DIALOG_TRANSFERSTATUS", DialogKind::Modeless, "Twyn Status", 53, 26, 200, 93},
      {"DIALOG_DELETESTATUS", DialogKind::Modeless, "Twyn CleanUp Status", 53, 26, 200, 69},
      {"DIALOG_BACKUPSTATUS", DialogKind::Modeless, "Creating Backups", 53, 26, 165, 31},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const DialogTemplate* d = FindDialogTemplate(r.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, r.kind);
    EXPECT_EQ(d->caption, r.caption);
    EXPECT_EQ(d->x, r.x);
    EXPECT_EQ(d->y, r.y);
    EXPECT_EQ(d->cx, r.cx);
    EXPECT_EQ(d->cy, r.cy);
  }
}

// A sample of controls across the dialogs: the ones other code relies on by id.
TEST(DialogTemplatesTest, ControlLookups) {
  struct Row {
    const char* dialog;
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
  };
  const Row rows[] = {
      {"DIALOG_TANDRELSEP", 111, ControlKind::DefPushButton, "Twyn", 152, 33, 40, 14},
      {"DIALOG_TANDRELSEP", 1, ControlKind::PushButton, "Done", 152, 57, 40, 14},
      {"DIALOG_TANDRELSEP", 108, ControlKind::Edit, "", 8, 20, 128, 12},
      {"DIALOG_TANDRELDIR1", 110, ControlKind::PushButton, "Options...", 152, 8, 40, 14},
      {"DIALOG_TANDRELDIR1", 106, ControlKind::ListBox, "", 80, 84, 56, 91},
      {"DIALOG_TANDRELBAT", 112, ControlKind::ComboBox, "", 8, 20, 180, 48},
      {"DIALOG_TANDRELBAT", 113, ControlKind::PushButton, "Edit TANDRELL.INI...", 8, 124, 180,
       14},
      {"DIALOG_OPTIONS", 144, ControlKind::PushButton, "Include/Exclude ...", 84, 132, 68, 14},
      {"DIALOG_OPTIONS", 143, ControlKind::CheckBox, "Save As Default Settings", 164, 148, 120,
       12},
      {"DIALOG_OPTIONS", 112, ControlKind::GroupBox, "Directory Selection Modes", 8, 8, 144,
       104},
      {"DIALOG_INCLUDE", 147, ControlKind::Edit, "", 8, 52, 216, 12},
      {"DIALOG_INCLUDE", 146, ControlKind::RadioButton, "Exclude", 16, 28, 44, 12},
      {"DIALOG_DONE", 1, ControlKind::DefPushButton, "OK", 48, 56, 52, 14},
      {"DIALOG_TRANSFERCONF", 154, ControlKind::PushButton, "Delete Pair", 152, 72, 48, 14},
      {"DIALOG_TRANSFERCONF", 161, ControlKind::Static, "", 36, 8, 164, 9},
      {"DIALOG_REVERSETRANSFERCONF", 151, ControlKind::PushButton, "Cancel CleanUp", 8, 112,
       188, 14},
      {"DIALOG_DELETECONF", 155, ControlKind::PushButton, "OK To All", 134, 48, 44, 14},
      {"DIALOG_TRANSFERSTATUS", 151, ControlKind::PushButton, "Cancel Twyning", 62, 72, 76, 14},
      {"DIALOG_DELETESTATUS", 162, ControlKind::Static, "", 32, 16, 160, 8},
      {"DIALOG_TRANSFERSTATUS", 165, ControlKind::ProgressBar, "", 32, 92, 160, 6},
      {"DIALOG_TRANSFERSTATUS", 166, ControlKind::ProgressBar, "", 32, 101, 160, 6},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.dialog) + " " + std::to_string(r.id));
    const DialogTemplate* d = FindDialogTemplate(r.dialog);
    ASSERT_NE(d, nullptr);
    const ControlTemplate* c = d->Control(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind);
    EXPECT_EQ(c->text, r.text);
    EXPECT_EQ(c->x, r.x);
    EXPECT_EQ(c->y, r.y);
    EXPECT_EQ(c->cx, r.cx);
    EXPECT_EQ(c->cy, r.cy);
  }
}

// Exactly one default push button per dialog that has buttons; none in the backup dialog.
TEST(DialogTemplatesTest, DefaultButtons) {
  for (const auto& d : AllDialogTemplates()) {
    int defaults = 0;
    int defaultId = 0;
    for (const auto& c : d.controls)
      if (c.kind == ControlKind::DefPushButton) {
        ++defaults;
        defaultId = c.id;
      }
    SCOPED_TRACE(d.name);
    if (d.kind == DialogKind::Modeless) {
      EXPECT_EQ(defaults, 0);
    } else {
      EXPECT_EQ(defaults, 1);
      EXPECT_EQ(defaultId, d.kind == DialogKind::MainWindow ? 111 : 1);
    }
  }
}

// The radio groups of the Options dialog: a group runs from a control that starts one to the
// next such control, and each of the two radio sets must form a group of its own.
TEST(DialogTemplatesTest, OptionsRadioGroups) {
  const DialogTemplate* d = FindDialogTemplate("DIALOG_OPTIONS");
  ASSERT_NE(d, nullptr);
  std::vector<std::vector<int>> radioGroups;
  bool inGroup = false;
  for (const auto& c : d->controls) {
    if (c.group) inGroup = false;
    if (c.kind != ControlKind::RadioButton) continue;
    if (!inGroup) radioGroups.emplace_back();
    inGroup = true;
    radioGroups.back().push_back(c.id);
  }
  const std::vector<std::vector<int>> expected = {{134, 135, 136, 137, 138},
                                                  {130, 131, 132, 133}};
  EXPECT_EQ(radioGroups, expected);
  // Each check box stands alone.
  for (int id : {140, 141, 142, 143}) EXPECT_TRUE(d->Control(id)->group) << id;
}

// Only the progress bars of the transfer dialog start hidden. They lie below every other
// control, so that the dialog grows downwards to show them and nothing else moves.
TEST(DialogTemplatesTest, HiddenControlsAreTheTransferDialogsBars) {
  for (const auto& d : AllDialogTemplates()) {
    int lowest = 0;
    for (const auto& c : d.controls)
      if (!c.hidden) lowest = std::max(lowest, c.y + c.cy);
    for (const auto& c : d.controls) {
      SCOPED_TRACE(d.name + " " + std::to_string(c.id));
      const bool bar = d.name == "DIALOG_TRANSFERSTATUS" && (c.id == 165 || c.id == 166);
      EXPECT_EQ(c.hidden, bar);
      EXPECT_EQ(c.kind == ControlKind::ProgressBar, bar);
      if (bar) {
        EXPECT_GT(c.y, lowest);
      }
    }
  }
}

TEST(DialogTemplatesTest, ListStyles) {
  struct Row {
    const char* dialog;
    int id;
    bool sorted, notify, always;
  };
  const Row rows[] = {
      {"DIALOG_TANDRELSEP", 105, false, true, true},
      {"DIALOG_TANDRELSEP", 106, true, true, true},
      {"DIALOG_TANDRELDIR1", 105, false, true, true},
      {"DIALOG_TANDRELDIR1", 106, true, true, true},
      {"DIALOG_TANDRELBAT", 105, false, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.dialog) + " " + std::to_string(r.id));
    const ControlTemplate* c = FindDialogTemplate(r.dialog)->Control(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, ControlKind::ListBox);
    EXPECT_EQ(c->sorted, r.sorted);
    EXPECT_EQ(c->notify, r.notify);
    EXPECT_EQ(c->alwaysShowScrollBar, r.always);
    EXPECT_FALSE(c->tabStop);
  }
}

}  // namespace
}  // namespace tandrell
