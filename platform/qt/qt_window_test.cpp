/*
 * Tests QtWindow through the Window interface on a modeless sample dialog, opened by a new QtUi
 * for each test, with a RecordingHandler collecting notifications. Controls are reached by id
 * through Window calls and also as raw Qt widgets through Control<T>, so tests can type, click and
 * then read what Qt shows. TearDown releases the window before the QtUi that made it.
 */
#include "platform/qt/qt_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_test_support.h"
#include "platform/qt/qt_ui.h"

namespace tandrell {
namespace {

using testing::RecordingHandler;
using testing::SampleDialog;

using Commands = std::vector<std::pair<int, Notify>>;

class QtWindowTest : public testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ui_ = std::make_unique<QtUi>();
    window_ = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler_);
    // ASSERT stops the test here when the QtUi opens no window, since every test dereferences
    // window_.
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    window_.reset();
    ui_.reset();
    QtTest::TearDown();
  }
  template <typename T>
  T* Control(int id) {
    // The id must belong to the sample dialog, because the result of Find is dereferenced without
    // a check.
    return qobject_cast<T*>(dynamic_cast<QtWindow&>(*window_).widget()->Find(id)->widget);
  }

  RecordingHandler handler_;
  std::unique_ptr<QtUi> ui_;
  std::shared_ptr<Window> window_;
};

TEST_F(QtWindowTest, TextsOfEveryKindOfControl) {
  Window& w = *window_;
  for (int id : {147, 161, 150, 134, 140, 112, 200}) {
    // Backslashes and the angle-bracket text must come back unchanged from each of these controls.
    w.SetText(id, "c:\\work\\<b>");
    EXPECT_EQ(w.Text(id), "c:\\work\\<b>") << id;
  }
  // Reading the Qt widgets directly confirms that the text reached Qt and not only the Window.
  EXPECT_EQ(Control<QLineEdit>(147)->text(), "c:\\work\\<b>");
  EXPECT_EQ(Control<QComboBox>(112)->currentText(), "c:\\work\\<b>");
  // Lists have no text; unknown controls give "" and take nothing.
  w.SetText(105, "x");
  EXPECT_EQ(w.Text(105), "");
  w.SetText(999, "x");
  EXPECT_EQ(w.Text(999), "");
  // Non-ASCII texts pass through unchanged.
  w.SetText(161, "Ærø – ü");
  EXPECT_EQ(w.Text(161), "Ærø – ü");
}

TEST_F(QtWindowTest, LimitStopsTypingButKeepsLongerProgramTexts) {
  Window& w = *window_;
  QLineEdit* edit = Control<QLineEdit>(147);
  w.LimitText(147, 4);
  QTest::keyClicks(edit, "abcdef");
  // With limit 4, only the first four of the six keys are accepted.
  EXPECT_EQ(w.Text(147), "abcd");

  // A nine-character program text stays in full. Backspace lowers the allowance to 8, so "x" is
  // refused; after select-all, typing stops at four characters again.
  w.SetText(147, "123456789");
  EXPECT_EQ(w.Text(147), "123456789");
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(w.Text(147), "12345678");
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(w.Text(147), "12345678");
  edit->selectAll();
  QTest::keyClicks(edit, "wxyz!");
  EXPECT_EQ(w.Text(147), "wxyz");

  // The text part of a combo box is limited the same way.
  w.LimitText(112, 2);
  QTest::keyClicks(Control<QComboBox>(112)->lineEdit(), "abc");
  EXPECT_EQ(w.Text(112), "ab");
}

TEST_F(QtWindowTest, SortedListsInsertCaseInsensitivelyInOrder) {
  Window& w = *window_;
  struct Add {
    const char* entry;
    int index;
  } adds[] = {
      {"[work]", 0}, {"[..]", 0},  {"[-c-]", 0},  {"[Letters]", 2},
      {"b.txt", 4},  {"A.TXT", 4}, {"[WORK]", 4}, {"[-a-]", 0},
  };
  // Each expected index is the position SortedPosition finds in the list as it stands at that
  // moment.
  for (const Add& a : adds) EXPECT_EQ(w.ListAdd(105, a.entry), a.index) << a.entry;
  std::vector<std::string> items;
  for (int i = 0; i < w.ListCount(105); ++i) items.push_back(w.ListItem(105, i));
  // Equal entries keep the order they came in.
  EXPECT_EQ(items, (std::vector<std::string>{"[-a-]", "[-c-]", "[..]", "[Letters]", "[work]",
                                             "[WORK]", "A.TXT", "b.txt"}));
  // An unsorted list keeps the order of adding.
  EXPECT_EQ(w.ListAdd(106, "b"), 0);
  EXPECT_EQ(w.ListAdd(106, "a"), 1);
  EXPECT_EQ(w.ListItem(106, 1), "a");
}

// "[" sorts before folded letters and after "Z" folded to 'z', a prefix sorts first, and the
// non-ASCII pair checks that high bytes compare as unsigned.
TEST(ListOrderTest, FoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"abc", "ABD", true}, {"ABC", "abc", false}, {"abc", "ABC", false},    {"[", "a", true},
      {"Z", "[", false},    {"ab", "abc", true},   {"\xC3\x89", "z", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ListOrderLess(c.a, c.b), c.less) << c.a << " " << c.b;
}

TEST_F(QtWindowTest, SelectionIsSetAndReadWithoutNotifying) {
  Window& w = *window_;
  for (const char* e : {"one", "two", "three"}) w.ListAdd(106, e);
  EXPECT_EQ(w.ListSelection(106), -1);
  // Selecting index 2 and then -1 or an out-of-range 7 shows both the selected and the cleared
  // paths.
  w.ListSelect(106, 2);
  EXPECT_EQ(w.ListSelection(106), 2);
  w.ListSelect(106, -1);
  EXPECT_EQ(w.ListSelection(106), -1);
  w.ListSelect(106, 7);
  EXPECT_EQ(w.ListSelection(106), -1);
  EXPECT_EQ(w.ListItem(106, 3), "");
  EXPECT_EQ(w.ListItem(106, -1), "");

  // A combo box shows the selected entry in its text part; none empties it.
  for (const char* e : {"Batch one", "Batch two"}) w.ListAdd(112, e);
  EXPECT_EQ(w.Text(112), "");
  w.ListSelect(112, 1);
  EXPECT_EQ(w.ListSelection(112), 1);
  EXPECT_EQ(w.Text(112), "Batch two");
  w.ListSelect(112, -1);
  EXPECT_EQ(w.Text(112), "");
  w.ListClear(106);
  EXPECT_EQ(w.ListCount(106), 0);
  // Calls made by the program must not reach the handler, so the command list stays empty.
  EXPECT_TRUE(handler_.commands.empty());
}

TEST_F(QtWindowTest, AddingToOrEmptyingAComboLeavesItsTextAlone) {
  Window& w = *window_;
  w.SetText(112, "typed");
  // This covers the restore in ListAdd: the text stays "typed" and no entry becomes selected.
  w.ListAdd(112, "first");
  EXPECT_EQ(w.Text(112), "typed");
  EXPECT_EQ(w.ListSelection(112), -1);
  w.ListClear(112);
  EXPECT_EQ(w.ListCount(112), 0);
  EXPECT_EQ(w.Text(112), "typed");
}

TEST_F(QtWindowTest, UserChoiceInAComboIsReported) {
  Window& w = *window_;
  for (const char* e : {"Batch one", "Batch two"}) w.ListAdd(112, e);
  w.ListSelect(112, 0);
  // A key press is a user action, so unlike ListSelect it produces exactly one SelChange.
  QTest::keyClick(Control<QComboBox>(112), Qt::Key_Down);
  EXPECT_EQ(w.ListSelection(112), 1);
  EXPECT_EQ(w.Text(112), "Batch two");
  EXPECT_EQ(handler_.commands, (Commands{{112, Notify::SelChange}}));
}

TEST_F(QtWindowTest, DoubleClicksAreReportedByListsThatAskForThem) {
  Window& w = *window_;
  // Both lists are double-clicked, but only 105 is expected to report it, so 106 checks that a
  // list which does not ask stays silent.
  for (int id : {105, 106}) w.ListAdd(id, "[sub]");
  for (int id : {105, 106}) {
    auto* list = Control<QListWidget>(id);
    // The items are laid out first, so visualItemRect gives where the entry really is before any
    // click.
    list->doItemsLayout();
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // What a real double-click delivers: press, release, press, double-click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.ListSelection(id), 0) << id;
  }
  EXPECT_EQ(handler_.commands, (Commands{{105, Notify::DoubleClicked}}));
}

TEST_F(QtWindowTest, CheckedStateOfRadioButtonsIsSetOneByOne) {
  Window& w = *window_;
  // The program sets a group from its record; nothing else in the group moves.
  w.SetChecked(134, true);
  // Both radio buttons stay checked, which shows that SetChecked changes one control only.
  w.SetChecked(135, true);
  EXPECT_TRUE(w.Checked(134));
  EXPECT_TRUE(w.Checked(135));
  w.SetChecked(134, false);
  EXPECT_FALSE(w.Checked(134));
  w.SetChecked(140, true);
  EXPECT_TRUE(w.Checked(140));
  // 147 is the edit control, so checking it changes nothing and Checked gives false.
  w.SetChecked(147, true);
  EXPECT_FALSE(w.Checked(147));
}

TEST_F(QtWindowTest, DeadWindowIgnoresSettersAndGivesEmptyValues) {
  Window& w = *window_;
  w.SetText(147, "text");
  w.ListAdd(105, "entry");
  w.SetChecked(140, true);
  // End(0) makes the window dead. Template stays readable because tmpl_ is held by value.
  w.End(0);
  EXPECT_FALSE(w.Alive());
  EXPECT_EQ(w.Template().name, "DIALOG_SAMPLE");
  EXPECT_EQ(w.Text(147), "");
  EXPECT_EQ(w.ListCount(105), 0);
  EXPECT_EQ(w.ListAdd(105, "more"), -1);
  EXPECT_EQ(w.ListSelection(105), -1);
  EXPECT_EQ(w.ListItem(105, 0), "");
  EXPECT_FALSE(w.Checked(140));
  w.SetText(147, "x");
  w.SetCaption("x");
  w.LimitText(147, 3);
  w.ListSelect(105, 0);
  w.ListClear(105);
  w.SetChecked(140, false);
  // A second End on a dead window must not report another destruction, so destroyings stays 1.
  w.End(1);
  EXPECT_EQ(handler_.destroyings, 1);
}

}  // namespace
}  // namespace tandrell
