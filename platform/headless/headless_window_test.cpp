#include "platform/headless/headless_window.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_ui.h"
#include "platform/headless/test_handler.h"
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
    w = ui.FindWindow(name);
  }
};

TEST(HeadlessWindowTest, ControlsComeFromTheTemplate) {
  Fixture f("DIALOG_TRANSFERCONF");
  ASSERT_NE(f.w, nullptr);
  EXPECT_EQ(f.window.get(), f.w);
  EXPECT_EQ(f.w->Caption(), "Twyn Confirmation");
  EXPECT_EQ(f.w->Text(154), "Delete Pair");
  EXPECT_EQ(f.w->Text(161), "");
  EXPECT_TRUE(f.w->HasControl(164));
  EXPECT_FALSE(f.w->HasControl(165));
  EXPECT_EQ(f.w->Text(165), "");
  EXPECT_EQ(f.w->DefaultId(), 1);
  f.w->SetText(161, "C:\\WORK\\A.TXT");
  f.w->SetText(999, "nowhere");
  EXPECT_EQ(f.w->Text(161), "C:\\WORK\\A.TXT");
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_TRANSFERCONF \"Twyn Confirmation\"\n"
            "text DIALOG_TRANSFERCONF 161 \"C:\\\\WORK\\\\A.TXT\"\n");
}

TEST(HeadlessWindowTest, SortedListsInsertWithoutRegardToCase) {
  Fixture f("DIALOG_TANDRELSEP");
  // 106 is sorted, 105 keeps the order of addition.
  for (const char* e : {"[sub]", "[-c-]", "[..]", "[Alpha]", "[beta]", "[-a-]", "[ALPHA]"}) {
    f.w->ListAdd(105, e);
    f.w->ListAdd(106, e);
  }
  EXPECT_EQ(f.w->ListItems(105), (std::vector<std::string>{"[sub]", "[-c-]", "[..]", "[Alpha]",
                                                           "[beta]", "[-a-]", "[ALPHA]"}));
  EXPECT_EQ(f.w->ListItems(106), (std::vector<std::string>{"[-a-]", "[-c-]", "[..]", "[Alpha]",
                                                           "[ALPHA]", "[beta]", "[sub]"}));
  EXPECT_EQ(f.w->ListAdd(106, "[c]"), 6);
  EXPECT_EQ(f.w->ListCount(106), 8);
  // The selection stays on its entry when one is inserted before it.
  f.w->ListSelect(106, 6);
  f.w->ListAdd(106, "[aaa]");
  EXPECT_EQ(f.w->ListSelection(106), 7);
  EXPECT_EQ(f.w->ListItem(106, 7), "[c]");
  EXPECT_EQ(f.w->ListItem(106, 99), "");
  f.w->ListSelect(106, 42);
  EXPECT_EQ(f.w->ListSelection(106), -1);
  f.w->ListClear(106);
  EXPECT_EQ(f.w->ListCount(106), 0);
  // Not a list.
  EXPECT_EQ(f.w->ListAdd(108, "x"), -1);
}

TEST(HeadlessWindowTest, TextLimitAppliesToTypedTextOnly) {
  Fixture f("DIALOG_INCLUDE");
  f.w->LimitText(147, 5);
  EXPECT_EQ(f.w->TextLimit(147), 5);
  f.w->SetText(147, "TXT DOC BAK");
  EXPECT_EQ(f.w->Text(147), "TXT DOC BAK");
  EXPECT_EQ(f.w->UserType(147, "TXT DOC BAK"), "");
  EXPECT_EQ(f.w->Text(147), "TXT D");
  EXPECT_EQ(f.w->UserType(147, "AB"), "");
  EXPECT_EQ(f.w->Text(147), "AB");
  EXPECT_NE(f.w->UserType(145, "x"), "");  // a radio button takes no typing
}

TEST(HeadlessWindowTest, RadioButtonsAreExclusiveWithinTheirGroup) {
  Fixture f("DIALOG_OPTIONS");
  // The program sets states one by one, as the platform's check message does.
  f.w->SetChecked(134, true);
  f.w->SetChecked(130, true);
  f.w->SetChecked(140, true);
  f.w->SetChecked(141, true);
  EXPECT_EQ(f.w->UserClick(137), "");
  EXPECT_FALSE(f.w->Checked(134));
  EXPECT_TRUE(f.w->Checked(137));
  EXPECT_TRUE(f.w->Checked(130));  // the other group keeps its choice
  EXPECT_EQ(f.w->UserClick(133), "");
  EXPECT_FALSE(f.w->Checked(130));
  EXPECT_TRUE(f.w->Checked(133));
  EXPECT_TRUE(f.w->Checked(137));
  // Check boxes toggle and stand alone.
  EXPECT_EQ(f.w->UserClick(140), "");
  EXPECT_FALSE(f.w->Checked(140));
  EXPECT_TRUE(f.w->Checked(141));
  EXPECT_EQ(f.w->UserClick(140), "");
  EXPECT_TRUE(f.w->Checked(140));
  // Group boxes, icons and unknown ids are no buttons.
  EXPECT_NE(f.w->UserClick(112), "");
  EXPECT_NE(f.w->UserClick(-1), "");
  EXPECT_NE(f.w->UserClick(500), "");
}

TEST(HeadlessWindowTest, IncludeRadioButtonsShareOneGroup) {
  Fixture f("DIALOG_INCLUDE");
  f.w->SetChecked(145, true);
  EXPECT_EQ(f.w->UserClick(146), "");
  EXPECT_FALSE(f.w->Checked(145));
  EXPECT_TRUE(f.w->Checked(146));
}

TEST(HeadlessWindowTest, ComboBoxEditPartFollowsTheChoice) {
  Fixture f("DIALOG_TANDRELBAT");
  f.w->LimitText(112, 10);
  f.w->ListAdd(112, "Laptop backup");
  f.w->ListAdd(112, "Batch2");
  EXPECT_EQ(f.w->Text(112), "");
  f.w->ListSelect(112, 1);
  EXPECT_EQ(f.w->Text(112), "Batch2");
  EXPECT_EQ(f.w->UserChoose(112, 1), "");
  EXPECT_EQ(f.w->ListSelection(112), 0);
  EXPECT_EQ(f.w->Text(112), "Laptop backup");  // longer than the typing limit: not typed
  EXPECT_NE(f.w->UserChoose(112, 3), "");
  EXPECT_EQ(f.w->UserType(112, "typed text here"), "");
  EXPECT_EQ(f.w->Text(112), "typed text");
  EXPECT_EQ(f.w->ListSelection(112), 0);
  f.w->ListSelect(112, -1);
  EXPECT_EQ(f.w->Text(112), "");
  EXPECT_EQ(f.w->DefaultId(), 111);
}

TEST(HeadlessWindowTest, DeadWindowIgnoresCallsAndGivesEmptyValues) {
  Fixture f("DIALOG_DELETESTATUS");
  f.w->SetText(161, "C:\\X");
  f.w->End(7);
  EXPECT_EQ(f.handler.destroyed, 1);
  EXPECT_FALSE(f.window->Alive());
  EXPECT_EQ(f.ui.FindWindow("DIALOG_DELETESTATUS"), nullptr);
  f.window->SetText(161, "late");
  f.window->End(8);
  EXPECT_EQ(f.window->Text(161), "");
  EXPECT_EQ(f.window->Text(151), "");
  EXPECT_EQ(f.window->ListAdd(161, "x"), -1);
  EXPECT_EQ(f.handler.destroyed, 1);
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_DELETESTATUS \"Twyn CleanUp Status\"\n"
            "text DIALOG_DELETESTATUS 161 \"C:\\\\X\"\n"
            "closed DIALOG_DELETESTATUS 7\n");
}

}  // namespace
}  // namespace tandrell
