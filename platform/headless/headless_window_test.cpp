/*
 * Gtest checks of the headless window: each test opens one dialog from the resource templates as a
 * modeless window through HeadlessUi, works its controls directly and compares states, results and
 * the transcript. The transcript checks show which calls are logged: the window's opening, texts
 * that the program sets and the window's closing.
 */
#include "platform/headless/headless_window.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_ui.h"
#include "platform/headless/test_handler.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tandrell {
namespace {

using testing::TestHandler;

const DialogTemplate& Tmpl(const char* name) {
  const DialogTemplate* t = FindDialogTemplate(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

// Opens `name` as a modeless window so that its controls can be worked directly.
struct Fixture {
  HeadlessUi ui{""};
  TestHandler handler;
  std::shared_ptr<Window> window;
  HeadlessWindow* w = nullptr;

  explicit Fixture(const char* name) {
    window = ui.OpenModeless(Tmpl(name), handler);
    // FindWindow gives the backend's own HeadlessWindow, and the first test checks that it is the
    // same object as the returned Window.
    w = ui.FindWindow(name);
  }
};

TEST(HeadlessWindowTest, ControlsComeFromTheTemplate) {
  Fixture f("DIALOG_TRANSFERCONF");
  ASSERT_NE(f.w, nullptr);
  EXPECT_EQ(f.window.get(), f.w);
  EXPECT_EQ(f.w->Caption(), "Twyn Confirmation");
  EXPECT_EQ(f.w->Text(kIdDeletePair), "Delete Pair");
  EXPECT_EQ(f.w->Text(kIdFirstPath), "");
  EXPECT_TRUE(f.w->HasControl(kIdSecondDate));
  EXPECT_FALSE(f.w->HasControl(165));
  EXPECT_EQ(f.w->Text(165), "");
  EXPECT_EQ(f.w->DefaultId(), 1);
  f.w->SetText(kIdFirstPath, "C:\\WORK\\A.TXT");
  f.w->SetText(999, "nowhere");
  EXPECT_EQ(f.w->Text(kIdFirstPath), "C:\\WORK\\A.TXT");
  // Only the opening and the SetText on an existing control appear here; the unknown id 999 left
  // no line, and the quoting doubled the backslashes.
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_TRANSFERCONF \"Twyn Confirmation\"\n"
            "text DIALOG_TRANSFERCONF 161 \"C:\\\\WORK\\\\A.TXT\"\n");
}

TEST(HeadlessWindowTest, SortedListsInsertWithoutRegardToCase) {
  Fixture f("DIALOG_TANDRELSEP");
  // The Dir 2 list is sorted, the Dir 1 list keeps the order of addition.
  for (const char* e : {"[sub]", "[-c-]", "[..]", "[Alpha]", "[beta]", "[-a-]", "[ALPHA]"}) {
    f.w->ListAdd(kIdDir1List, e);
    f.w->ListAdd(kIdDir2List, e);
  }
  EXPECT_EQ(f.w->ListItems(kIdDir1List),
            (std::vector<std::string>{"[sub]", "[-c-]", "[..]", "[Alpha]", "[beta]", "[-a-]",
                                      "[ALPHA]"}));
  // Sorting ignores case, and '-' and '.' come before letters, so "[-a-]" < "[-c-]" < "[..]" <
  // "[Alpha]"; "[ALPHA]" equals "[Alpha]" and lands after it because it was added later.
  EXPECT_EQ(f.w->ListItems(kIdDir2List),
            (std::vector<std::string>{"[-a-]", "[-c-]", "[..]", "[Alpha]", "[ALPHA]", "[beta]",
                                      "[sub]"}));
  // "[c]" sorts after "[beta]" and before "[sub]", so it takes index 6 of what are then 8 entries.
  EXPECT_EQ(f.w->ListAdd(kIdDir2List, "[c]"), 6);
  EXPECT_EQ(f.w->ListCount(kIdDir2List), 8);
  // The selection stays on its entry when one is inserted before it.
  f.w->ListSelect(kIdDir2List, 6);
  // "[aaa]" sorts before "[Alpha]" and lands at index 3, which pushes the selected "[c]" from 6 to
  // 7.
  f.w->ListAdd(kIdDir2List, "[aaa]");
  EXPECT_EQ(f.w->ListSelection(kIdDir2List), 7);
  EXPECT_EQ(f.w->ListItem(kIdDir2List, 7), "[c]");
  EXPECT_EQ(f.w->ListItem(kIdDir2List, 99), "");
  // An index outside the list clears the selection rather than keeping the old one.
  f.w->ListSelect(kIdDir2List, 42);
  EXPECT_EQ(f.w->ListSelection(kIdDir2List), -1);
  f.w->ListClear(kIdDir2List);
  EXPECT_EQ(f.w->ListCount(kIdDir2List), 0);
  // Not a list.
  EXPECT_EQ(f.w->ListAdd(kIdDir1Field, "x"), -1);
}

TEST(HeadlessWindowTest, TextLimitAppliesToTypedTextOnly) {
  Fixture f("DIALOG_INCLUDE");
  f.w->LimitText(kIdExtensions, 5);
  EXPECT_EQ(f.w->TextLimit(kIdExtensions), 5);
  // SetText stores the whole text even though the limit is 5; only UserType below cuts it, down to
  // "TXT D".
  f.w->SetText(kIdExtensions, "TXT DOC BAK");
  EXPECT_EQ(f.w->Text(kIdExtensions), "TXT DOC BAK");
  EXPECT_EQ(f.w->UserType(kIdExtensions, "TXT DOC BAK"), "");
  EXPECT_EQ(f.w->Text(kIdExtensions), "TXT D");
  EXPECT_EQ(f.w->UserType(kIdExtensions, "AB"), "");
  EXPECT_EQ(f.w->Text(kIdExtensions), "AB");
  EXPECT_NE(f.w->UserType(kIdInclude, "x"), "");  // a radio button takes no typing
}

TEST(HeadlessWindowTest, RadioButtonsAreExclusiveWithinTheirGroup) {
  Fixture f("DIALOG_OPTIONS");
  // The program sets states one by one, as the platform's check message does.
  f.w->SetChecked(kIdSelectSeparate, true);
  f.w->SetChecked(kIdTwynOnly, true);
  f.w->SetChecked(kIdConfirmEveryFile, true);
  f.w->SetChecked(kIdCreateBackup, true);
  // SetChecked has left one button checked in each of two groups; this click clears only its own
  // group.
  EXPECT_EQ(f.w->UserClick(kIdUseSubOnly), "");
  EXPECT_FALSE(f.w->Checked(kIdSelectSeparate));
  EXPECT_TRUE(f.w->Checked(kIdUseSubOnly));
  EXPECT_TRUE(f.w->Checked(kIdTwynOnly));  // the other group keeps its choice
  EXPECT_EQ(f.w->UserClick(kIdCleanUp), "");
  EXPECT_FALSE(f.w->Checked(kIdTwynOnly));
  EXPECT_TRUE(f.w->Checked(kIdCleanUp));
  EXPECT_TRUE(f.w->Checked(kIdUseSubOnly));
  // Check boxes toggle and stand alone.
  EXPECT_EQ(f.w->UserClick(kIdConfirmEveryFile), "");
  EXPECT_FALSE(f.w->Checked(kIdConfirmEveryFile));
  EXPECT_TRUE(f.w->Checked(kIdCreateBackup));
  EXPECT_EQ(f.w->UserClick(kIdConfirmEveryFile), "");
  EXPECT_TRUE(f.w->Checked(kIdConfirmEveryFile));
  // Group boxes, icons and unknown ids are no buttons.
  EXPECT_NE(f.w->UserClick(kIdOptionsGroupBox), "");
  EXPECT_NE(f.w->UserClick(kNoId), "");
  EXPECT_NE(f.w->UserClick(500), "");
}

TEST(HeadlessWindowTest, IncludeRadioButtonsShareOneGroup) {
  Fixture f("DIALOG_INCLUDE");
  f.w->SetChecked(kIdInclude, true);
  EXPECT_EQ(f.w->UserClick(kIdExclude), "");
  EXPECT_FALSE(f.w->Checked(kIdInclude));
  EXPECT_TRUE(f.w->Checked(kIdExclude));
}

TEST(HeadlessWindowTest, ComboBoxEditPartFollowsTheChoice) {
  Fixture f("DIALOG_TANDRELBAT");
  f.w->LimitText(kIdBatchBox, 10);
  // The combo box keeps the order of addition, so "Batch2" is entry 1 counted from 0, and adding
  // entries leaves the edit part empty.
  f.w->ListAdd(kIdBatchBox, "Laptop backup");
  f.w->ListAdd(kIdBatchBox, "Batch2");
  EXPECT_EQ(f.w->Text(kIdBatchBox), "");
  f.w->ListSelect(kIdBatchBox, 1);
  EXPECT_EQ(f.w->Text(kIdBatchBox), "Batch2");
  // UserChoose counts from 1, so number 1 selects index 0.
  EXPECT_EQ(f.w->UserChoose(kIdBatchBox, 1), "");
  EXPECT_EQ(f.w->ListSelection(kIdBatchBox), 0);
  EXPECT_EQ(f.w->Text(kIdBatchBox), "Laptop backup");  // longer than the typing limit: not typed
  // Only two entries exist, so number 3 is refused with a message.
  EXPECT_NE(f.w->UserChoose(kIdBatchBox, 3), "");
  EXPECT_EQ(f.w->UserType(kIdBatchBox, "typed text here"), "");
  EXPECT_EQ(f.w->Text(kIdBatchBox), "typed text");
  // Typing changes the edit part but leaves the selection on entry 0.
  EXPECT_EQ(f.w->ListSelection(kIdBatchBox), 0);
  f.w->ListSelect(kIdBatchBox, -1);
  EXPECT_EQ(f.w->Text(kIdBatchBox), "");
  // 111 is the id of this dialog's default push button, which Enter gives instead of kIdOk.
  EXPECT_EQ(f.w->DefaultId(), 111);
}

TEST(HeadlessWindowTest, DeadWindowIgnoresCallsAndGivesEmptyValues) {
  Fixture f("DIALOG_DELETESTATUS");
  f.w->SetText(kIdFirstPath, "C:\\X");
  // End on a modeless window makes the backend destroy it at once: the handler's Destroying runs,
  // and FindWindow no longer finds the window.
  f.w->End(7);
  EXPECT_EQ(f.handler.destroyed, 1);
  EXPECT_FALSE(f.window->Alive());
  EXPECT_EQ(f.ui.FindWindow("DIALOG_DELETESTATUS"), nullptr);
  // Calls on the dead window go through the Window interface and do nothing: they set no text,
  // write no transcript line and cause no second Destroying, and ListAdd gives -1.
  f.window->SetText(kIdFirstPath, "late");
  f.window->End(8);
  EXPECT_EQ(f.window->Text(kIdFirstPath), "");
  EXPECT_EQ(f.window->Text(kIdCancelRun), "");
  EXPECT_EQ(f.window->ListAdd(kIdFirstPath, "x"), -1);
  EXPECT_EQ(f.handler.destroyed, 1);
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_DELETESTATUS \"Twyn CleanUp Status\"\n"
            "text DIALOG_DELETESTATUS 161 \"C:\\\\X\"\n"
            "closed DIALOG_DELETESTATUS 7\n");
}

}  // namespace
}  // namespace tandrell
