#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/control_ids.h"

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

// Kinds and captions of every dialog.
TEST(DialogTemplatesTest, KindsAndCaptions) {
  struct Row {
    const char* name;
    DialogKind kind;
    const char* caption;
  };
  const Row rows[] = {
      {"DIALOG_TANDRELSEP", DialogKind::MainWindow, ""},
      {"DIALOG_TANDRELDIR1", DialogKind::MainWindow, ""},
      {"DIALOG_TANDRELBAT", DialogKind::MainWindow, ""},
      {"DIALOG_OPTIONS", DialogKind::Modal, "Options"},
      {"DIALOG_INCLUDE", DialogKind::Modal, "Include/Exclude Files"},
      {"DIALOG_DONE", DialogKind::Modal, "Done"},
      {"DIALOG_TRANSFERCONF", DialogKind::Modal, "Twyn Confirmation"},
      {"DIALOG_REVERSETRANSFERCONF", DialogKind::Modal, "Twyn CleanUp Confirmation"},
      {"DIALOG_DELETECONF", DialogKind::Modal, "Twyn CleanUp Confirmation"},
      {"DIALOG_TRANSFERSTATUS", DialogKind::Modeless, "Twyn Status"},
      {"DIALOG_DELETESTATUS", DialogKind::Modeless, "Twyn CleanUp Status"},
      {"DIALOG_BACKUPSTATUS", DialogKind::Modeless, "Creating Backups"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const DialogTemplate* d = FindDialogTemplate(r.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, r.kind);
    EXPECT_EQ(d->caption, r.caption);
  }
}

// Every control the program addresses by id, in the dialog it addresses it in, with the kind
// its calls need (a text to read, a box to check, a list to fill).
TEST(DialogTemplatesTest, IdsTheProgramAddressesExist) {
  struct Row {
    const char* dialog;
    int id;
    ControlKind kind;
  };
  std::vector<Row> rows;
  auto add = [&rows](const char* dialog, std::initializer_list<std::pair<int, ControlKind>> ids) {
    for (const auto& [id, kind] : ids) rows.push_back({dialog, id, kind});
  };
  using K = ControlKind;
  for (const char* layout : {"DIALOG_TANDRELSEP", "DIALOG_TANDRELDIR1"}) {
    add(layout, {{kIdOptions, K::PushButton},
                 {kIdTwyn, K::DefPushButton},
                 {kIdDone, K::PushButton},
                 {kIdHelp, K::PushButton},
                 {kIdDir1Field, K::Edit},
                 {kIdDir2Field, K::Edit},
                 {kIdDir1List, K::ListBox},
                 {kIdDir2List, K::ListBox}});
  }
  add("DIALOG_TANDRELBAT", {{kIdOptions, K::PushButton},
                            {kIdTwyn, K::DefPushButton},
                            {kIdDone, K::PushButton},
                            {kIdHelp, K::PushButton},
                            {kIdEdit, K::PushButton},
                            {kIdBatchBox, K::ComboBox},
                            {kIdPairList, K::ListBox}});
  add("DIALOG_OPTIONS", {{kIdOk, K::DefPushButton},
                         {kIdCancel, K::PushButton},
                         {kIdIncludeButton, K::PushButton},
                         {kIdSaveAsDefault, K::CheckBox},
                         {kIdConfirmEveryFile, K::CheckBox},
                         {kIdCreateBackup, K::CheckBox},
                         {kIdCreateNewDir, K::CheckBox}});
  for (int id : {kIdSelectSeparate, kIdUseDir1, kIdUseDir1And, kIdUseSubOnly, kIdUseBatchFile,
                 kIdTwynOnly, kIdAdd1To2, kIdAddBothWays, kIdCleanUp})
    rows.push_back({"DIALOG_OPTIONS", id, K::RadioButton});
  add("DIALOG_INCLUDE", {{kIdOk, K::DefPushButton},
                         {kIdCancel, K::PushButton},
                         {kIdInclude, K::RadioButton},
                         {kIdExclude, K::RadioButton},
                         {kIdExtensions, K::Edit}});
  add("DIALOG_DONE", {{kIdOk, K::DefPushButton}});
  for (const char* confirm : {"DIALOG_TRANSFERCONF", "DIALOG_REVERSETRANSFERCONF"}) {
    add(confirm, {{kIdOk, K::DefPushButton},
                  {kIdNextFile, K::PushButton},
                  {kIdOkToAll, K::PushButton},
                  {kIdCancelRun, K::PushButton},
                  {kIdFirstPath, K::Static},
                  {kIdFirstDate, K::Static},
                  {kIdSecondPath, K::Static},
                  {kIdSecondDate, K::Static}});
  }
  add("DIALOG_TRANSFERCONF", {{kIdDeletePair, K::PushButton}});
  add("DIALOG_DELETECONF", {{kIdOk, K::DefPushButton},
                            {kIdNextFile, K::PushButton},
                            {kIdOkToAllDeletes, K::PushButton},
                            {kIdCancelRun, K::PushButton},
                            {kIdFirstPath, K::Static},
                            {kIdFirstDate, K::Static}});
  add("DIALOG_TRANSFERSTATUS", {{kIdCancelRun, K::PushButton},
                                {kIdFirstPath, K::Static},
                                {kIdFirstDate, K::Static},
                                {kIdSecondPath, K::Static},
                                {kIdSecondDate, K::Static},
                                {kIdFileBar, K::ProgressBar},
                                {kIdPairBar, K::ProgressBar}});
  add("DIALOG_DELETESTATUS", {{kIdCancelRun, K::PushButton},
                              {kIdFirstPath, K::Static},
                              {kIdFirstDate, K::Static}});
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.dialog) + " " + std::to_string(r.id));
    const DialogTemplate* d = FindDialogTemplate(r.dialog);
    ASSERT_NE(d, nullptr);
    const ControlTemplate* c = d->Control(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind);
  }
  // The backup dialog has nothing to press: the copy cannot be cancelled there.
  EXPECT_EQ(FindDialogTemplate("DIALOG_BACKUPSTATUS")->Control(kIdCancelRun), nullptr);
}

// A control's rectangle in dialog units as it stands in the dialog.
struct Box {
  int left, top, right, bottom;
};

Box BoxOf(const ControlTemplate& c) {
  // A combo box's height is that of its dropped-down list; closed, it is one line high, like
  // an edit field. The dropped-down list lies over the dialog only while it is open.
  const int cy = c.kind == ControlKind::ComboBox ? 12 : c.cy;
  return {c.x, c.y, c.x + c.cx, c.y + cy};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const ControlTemplate& c) {
  return std::to_string(c.id) + " \"" + c.text + "\"";
}

// Nothing is cut off by the dialog's edge, the dropped-down list of a combo box included. A
// control hidden at first lies below the rest: the dialog grows to show it (see below).
TEST(DialogTemplatesTest, ControlsLieInsideTheirDialog) {
  for (const auto& d : AllDialogTemplates()) {
    SCOPED_TRACE(d.name);
    EXPECT_GT(d.cx, 0);
    EXPECT_GT(d.cy, 0);
    const Box dialog{0, 0, d.cx, d.cy};
    for (const auto& c : d.controls) {
      EXPECT_GT(c.cx, 0) << Describe(c);
      EXPECT_GT(c.cy, 0) << Describe(c);
      if (!c.hidden) {
        EXPECT_TRUE(Inside({c.x, c.y, c.x + c.cx, c.y + c.cy}, dialog)) << Describe(c);
      }
    }
  }
}

// No control hides part of another. The overlaps the templates mean:
// - a group box frames the controls that lie wholly inside it;
// - the first path text of the confirmation dialogs is one unit taller than a line and reaches
//   into the date text below it; both are single lines drawn from their top, so the texts do
//   not touch.
TEST(DialogTemplatesTest, ControlsDoNotOverlap) {
  auto meant = [](const DialogTemplate& d, const ControlTemplate& a, const ControlTemplate& b) {
    if (a.kind == ControlKind::GroupBox && Inside(BoxOf(b), BoxOf(a))) return true;
    if (b.kind == ControlKind::GroupBox && Inside(BoxOf(a), BoxOf(b))) return true;
    const bool confirm = d.name == "DIALOG_TRANSFERCONF" ||
                         d.name == "DIALOG_REVERSETRANSFERCONF" || d.name == "DIALOG_DELETECONF";
    return confirm && a.id == kIdFirstPath && b.id == kIdFirstDate &&
           BoxOf(a).bottom - BoxOf(b).top == 1;
  };
  for (const auto& d : AllDialogTemplates()) {
    SCOPED_TRACE(d.name);
    for (size_t i = 0; i < d.controls.size(); ++i) {
      for (size_t j = i + 1; j < d.controls.size(); ++j) {
        const ControlTemplate& a = d.controls[i];
        const ControlTemplate& b = d.controls[j];
        if (!Overlap(BoxOf(a), BoxOf(b))) continue;
        EXPECT_TRUE(meant(d, a, b) || meant(d, b, a)) << Describe(a) << " and " << Describe(b);
      }
    }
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
      EXPECT_EQ(defaultId, d.kind == DialogKind::MainWindow ? kIdTwyn : kIdOk);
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
  const std::vector<std::vector<int>> expected = {
      {kIdSelectSeparate, kIdUseDir1, kIdUseDir1And, kIdUseSubOnly, kIdUseBatchFile},
      {kIdTwynOnly, kIdAdd1To2, kIdAddBothWays, kIdCleanUp}};
  EXPECT_EQ(radioGroups, expected);
  // Each check box stands alone.
  for (int id : {kIdConfirmEveryFile, kIdCreateBackup, kIdCreateNewDir, kIdSaveAsDefault})
    EXPECT_TRUE(d->Control(id)->group) << id;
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
      const bool bar =
          d.name == "DIALOG_TRANSFERSTATUS" && (c.id == kIdFileBar || c.id == kIdPairBar);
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
      {"DIALOG_TANDRELSEP", kIdDir1List, false, true, true},
      {"DIALOG_TANDRELSEP", kIdDir2List, true, true, true},
      {"DIALOG_TANDRELDIR1", kIdDir1List, false, true, true},
      {"DIALOG_TANDRELDIR1", kIdDir2List, true, true, true},
      {"DIALOG_TANDRELBAT", kIdPairList, false, true, false},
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
