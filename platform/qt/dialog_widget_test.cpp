/*
 * Checks the conversions of DialogUnits and the behaviour of DialogWidget, using the sample dialog
 * and small hand-made templates. The fixture builds each widget already shown, in dialog units 7
 * by 14. It records every (id, Notify) that reaches the widget's sink in events_. A test drives
 * the widget with QTest mouse and key clicks, then compares the recorded list with what it
 * expects. Geometry checks convert template rectangles through the widget's own units, which keep
 * their starting values unless a text does not fit.
 */
#include "platform/qt/dialog_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/qt/dialog_units.h"
#include "platform/qt/qt_test_support.h"

namespace tandrell {
namespace {

using testing::MakeControl;
using testing::SampleDialog;

using Events = std::vector<std::pair<int, Notify>>;

// The cases fit X(u) = u·7/4 and Y(u) = u·15/8, with halves rounded away from zero: X(2) = 3.5 →
// 4, Y(4) = 7.5 → 8, X(6) = 10.5 → 11, X(-2) = -3.5 → -4.
TEST(DialogUnitsTest, RoundsHalfAwayFromZeroLikeMulDiv) {
  const DialogUnits units(7, 15);
  struct Case {
    int units;
    int x;
    int y;
  } cases[] = {
      {0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {4, 7, 8}, {6, 11, 11}, {-2, -4, -4}, {200, 350, 375},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(units.X(c.units), c.x) << c.units;
    EXPECT_EQ(units.Y(c.units), c.y) << c.units;
  }
  // Each coordinate converts on its own: X(8)=14, Y(16)=30, X(40)=70, Y(8)=15.
  EXPECT_EQ(units.Rect(8, 16, 40, 8), QRect(14, 30, 70, 15));
}

TEST(DialogUnitsTest, ComeFromTheFontsAverageWidthAndHeight) {
  testing::TestApplication();
  const QFont font = QApplication::font();
  const DialogUnits units(font);
  const QFontMetrics metrics(font);
  // The vertical base is the full line height of the font, and the horizontal base is the mean
  // advance of the 52 letters, allowed one pixel of rounding.
  EXPECT_EQ(units.baseY(), metrics.height());
  const double average = metrics.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         52.0;
  EXPECT_NEAR(units.baseX(), average, 1.0);
}

class DialogWidgetTest : public testing::QtTest {
 protected:
  // A shown widget of `tmpl` whose events land in events_.
  std::unique_ptr<DialogWidget> Make(const DialogTemplate& tmpl,
                                     DialogUnits units = DialogUnits(7, 14)) {
    // With 7 and 14 both axes convert by 7/4, so the sample's 240 by 160 units become the 420 by
    // 280 pixels the tests expect.
    auto widget = std::make_unique<DialogWidget>(tmpl, units, nullptr, Qt::Dialog);
    // The lambda captures this, so the fixture must outlive every widget it hands out.
    widget->SetSink([this](int id, Notify what) { events_.emplace_back(id, what); });
    widget->show();
    return widget;
  }
  static QWidget* Control(DialogWidget& w, int id) {
    DialogControl* c = w.Find(id);
    return c ? c->widget : nullptr;
  }

  Events events_;
};

TEST_F(DialogWidgetTest, BuildsEachControlWhereTheTemplateSays) {
  const DialogTemplate tmpl = SampleDialog();
  auto w = Make(tmpl);
  const DialogUnits& u = w->Units();
  // Asserted first, because a grown horizontal unit would shift every expected rectangle below.
  ASSERT_EQ(u.baseX(), 7);  // every text of the sample fits
  EXPECT_EQ(w->size(), QSize(420, 280));
  EXPECT_EQ(w->windowTitle(), "Sample");
  for (const ControlTemplate& c : tmpl.controls) {
    QWidget* widget = Control(*w, c.id);
    ASSERT_NE(widget, nullptr) << c.id;
    const QRect rect = u.Rect(c.x, c.y, c.cx, c.cy);
    if (c.kind == ControlKind::ComboBox) {
      // Its template height is that of the dropped-down list.
      EXPECT_EQ(widget->geometry().topLeft(), rect.topLeft());
      EXPECT_EQ(widget->width(), rect.width());
      EXPECT_LT(widget->height(), rect.height());
    } else {
      EXPECT_EQ(widget->geometry(), rect) << c.id;
    }
  }
  // Each id is checked for the Qt class its template kind maps to; 1 must also be the default
  // button.
  EXPECT_NE(qobject_cast<QPushButton*>(Control(*w, 150)), nullptr);
  EXPECT_TRUE(qobject_cast<QPushButton*>(Control(*w, 1))->isDefault());
  EXPECT_NE(qobject_cast<QLineEdit*>(Control(*w, 147)), nullptr);
  EXPECT_NE(qobject_cast<QLabel*>(Control(*w, 161)), nullptr);
  EXPECT_NE(qobject_cast<QListWidget*>(Control(*w, 105)), nullptr);
  EXPECT_TRUE(qobject_cast<QComboBox*>(Control(*w, 112))->isEditable());
  EXPECT_NE(qobject_cast<QRadioButton*>(Control(*w, 134)), nullptr);
  EXPECT_NE(qobject_cast<QCheckBox*>(Control(*w, 140)), nullptr);
  EXPECT_NE(qobject_cast<QGroupBox*>(Control(*w, 200)), nullptr);
  // Tab stops decide who the Tab key reaches; lists without one are reached by clicking.
  EXPECT_EQ(Control(*w, 147)->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Control(*w, 105)->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(Control(*w, 161)->focusPolicy(), Qt::NoFocus);
}

TEST_F(DialogWidgetTest, IconTakesTheIconsSizeAtItsPlace) {
  DialogTemplate tmpl = SampleDialog();
  tmpl.controls.push_back(MakeControl(-1, ControlKind::Icon, "TANDRELL", 200, 100, 16, 16));
  auto w = Make(tmpl);
  // Four pixels in from the template corner lands inside the icon whatever its size.
  auto* icon = qobject_cast<QLabel*>(w->childAt(w->Units().X(200) + 4, w->Units().Y(100) + 4));
  ASSERT_NE(icon, nullptr);
  // X(200)=350 and Y(100)=175, but the size is the icon's 32 by 32, not the 28 by 28 that 16
  // template units would give.
  EXPECT_EQ(icon->geometry(), QRect(350, 175, 32, 32));
  EXPECT_FALSE(icon->pixmap().isNull());
}

TEST_F(DialogWidgetTest, HiddenBarsBelowTheTemplateGrowTheDialogDownwardsWhenShown) {
  DialogTemplate tmpl = SampleDialog();  // 240 x 160
  // Both bars start below the template's 160 units, so only showing them can change the height.
  ControlTemplate first = MakeControl(165, ControlKind::ProgressBar, "", 8, 164, 200, 6);
  ControlTemplate second = MakeControl(166, ControlKind::ProgressBar, "", 8, 173, 200, 6);
  first.hidden = second.hidden = true;
  tmpl.controls.push_back(first);
  tmpl.controls.push_back(second);
  auto w = Make(tmpl);
  DialogControl* bar = w->Find(165);
  ASSERT_NE(qobject_cast<QProgressBar*>(bar->widget), nullptr);
  EXPECT_FALSE(bar->widget->isVisible());
  EXPECT_EQ(bar->widget->focusPolicy(), Qt::NoFocus);
  // While hidden, the bars leave the height at Y(160) = 280.
  EXPECT_EQ(w->size(), QSize(420, 280));
  const QRect button = Control(*w, 1)->geometry();

  w->ShowControl(*bar, true);
  EXPECT_TRUE(bar->widget->isVisible());
  // Shown, the height is the bar's bottom plus 6 units: Y(176) = 308.
  EXPECT_EQ(w->size(), QSize(420, w->Units().Y(164 + 6 + 6)));
  w->ShowControl(*w->Find(166), true);
  // The lower bar now decides: Y(185) = 323.75, rounded to 324.
  EXPECT_EQ(w->size(), QSize(420, w->Units().Y(173 + 6 + 6)));
  EXPECT_EQ(Control(*w, 1)->geometry(), button);  // nothing moves under the pointer
  w->ShowControl(*bar, false);
  w->ShowControl(*w->Find(166), false);
  // Hiding both brings the height back to the template's own 280.
  EXPECT_EQ(w->size(), QSize(420, 280));
}

TEST_F(DialogWidgetTest, GroupBoxIsDrawnBehindTheControlsItSurrounds) {
  auto w = Make(SampleDialog());
  QWidget* radio = Control(*w, 134);
  // The radio button, not the group box around it, is hit at its centre, so the box lies beneath
  // it in stacking order.
  EXPECT_EQ(w->childAt(radio->geometry().center()), radio);
  EXPECT_EQ(Control(*w, 200)->parentWidget(), w.get());
}

TEST_F(DialogWidgetTest, TextsShowAsTheyAreNeverAsMarkup) {
  DialogTemplate tmpl = SampleDialog();
  // Angle brackets and an ampersand would be taken as markup or a mnemonic if the label did not
  // use plain text.
  tmpl.controls[4].text = "C:\\<B>\\A&B.TXT";
  auto w = Make(tmpl);
  auto* label = qobject_cast<QLabel*>(Control(*w, 161));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), "C:\\<B>\\A&B.TXT");
}

TEST_F(DialogWidgetTest, HorizontalUnitGrowsUntilEveryTemplateTextFits) {
  DialogTemplate tmpl = SampleDialog();
  // The check box text is lengthened past what 7 units per character give its control.
  tmpl.controls[12].text = "Create New Directories If Needed";
  auto w = Make(tmpl);
  EXPECT_GT(w->Units().baseX(), 7);
  EXPECT_EQ(w->Units().baseY(), 14);
  QWidget* check = Control(*w, 140);
  // Only the horizontal base grows; the dialog stays 240 units wide in the new unit.
  EXPECT_GE(check->width(), check->sizeHint().width());
  EXPECT_EQ(w->width(), w->Units().X(240));

  // Growing has a bound: a text that never fits does not blow the dialog up.
  tmpl.controls[12].text = std::string(400, 'W');
  auto huge = Make(tmpl);
  // A text that can never fit stops the growth at 14, twice the starting unit.
  EXPECT_EQ(huge->Units().baseX(), 14);
}

TEST_F(DialogWidgetTest, EnterPressesTheFocusedOrDefaultButtonAndEscapeCancels) {
  struct Case {
    int focus;
    Qt::Key key;
    int expected;
  } cases[] = {
      {147, Qt::Key_Return, 1},   {147, Qt::Key_Enter, 1},  {147, Qt::Key_Escape, 2},
      {105, Qt::Key_Return, 1},   {105, Qt::Key_Escape, 2}, {112, Qt::Key_Return, 1},
      {112, Qt::Key_Escape, 2},   {140, Qt::Key_Return, 1}, {134, Qt::Key_Escape, 2},
      {150, Qt::Key_Return, 150}, {2, Qt::Key_Return, 2},   {1, Qt::Key_Return, 1},
      {150, Qt::Key_Escape, 2},
  };
  auto w = Make(SampleDialog());
  // The combo box is given an entry, so that Enter is tried while it has content to act on.
  qobject_cast<QComboBox*>(Control(*w, 112))->addItem("entry");
  for (const Case& c : cases) {
    // Cleared for each case, so that each key must give exactly one event.
    events_.clear();
    QWidget* target = Control(*w, c.focus);
    target->setFocus();
    QTest::keyClick(target, c.key);
    EXPECT_EQ(events_, (Events{{c.expected, Notify::Clicked}}))
        << "focus " << c.focus << " key " << c.key;
  }
}

TEST_F(DialogWidgetTest, EnterWithoutDefaultButtonGivesOk) {
  DialogTemplate tmpl;
  tmpl.cx = 100;
  tmpl.cy = 40;
  tmpl.controls = {MakeControl(161, ControlKind::Static, "", 4, 4, 90, 8),
                   MakeControl(151, ControlKind::PushButton, "Cancel", 4, 20, 60, 14, true)};
  auto w = Make(tmpl);
  // There is neither a default button nor a control with id 1, and Enter still reports 1. Escape
  // reports 2, although the only button is 151.
  QTest::keyClick(w.get(), Qt::Key_Return);
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_EQ(events_, (Events{{1, Notify::Clicked}, {2, Notify::Clicked}}));
}

TEST_F(DialogWidgetTest, ButtonsAndCheckBoxesReportClicks) {
  auto w = Make(SampleDialog());
  QTest::mouseClick(Control(*w, 150), Qt::LeftButton);
  QTest::mouseClick(Control(*w, 140), Qt::LeftButton);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(Control(*w, 140))->isChecked());
  // Each click toggles the box and is reported, whether it checks or unchecks.
  QTest::mouseClick(Control(*w, 140), Qt::LeftButton);
  EXPECT_FALSE(qobject_cast<QCheckBox*>(Control(*w, 140))->isChecked());
  EXPECT_EQ(events_,
            (Events{{150, Notify::Clicked}, {140, Notify::Clicked}, {140, Notify::Clicked}}));
}

TEST_F(DialogWidgetTest, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
  auto w = Make(SampleDialog());
  auto radio = [&](int id) { return qobject_cast<QRadioButton*>(Control(*w, id)); };
  // Set in code, 130 gives no event; only the clicks below appear in events_.
  radio(130)->setChecked(true);
  QTest::mouseClick(radio(134), Qt::LeftButton);
  EXPECT_TRUE(radio(134)->isChecked());
  QTest::mouseClick(radio(135), Qt::LeftButton);
  EXPECT_FALSE(radio(134)->isChecked());
  EXPECT_TRUE(radio(135)->isChecked());
  // Pressing the chosen one again keeps it chosen.
  QTest::mouseClick(radio(135), Qt::LeftButton);
  EXPECT_TRUE(radio(135)->isChecked());
  // The other group is left alone.
  EXPECT_TRUE(radio(130)->isChecked());
  EXPECT_FALSE(radio(131)->isChecked());
  EXPECT_EQ(events_,
            (Events{{134, Notify::Clicked}, {135, Notify::Clicked}, {135, Notify::Clicked}}));
}

TEST_F(DialogWidgetTest, ArrowKeysChooseTheNextRadioButtonOfTheGroup) {
  auto w = Make(SampleDialog());
  auto radio = [&](int id) { return qobject_cast<QRadioButton*>(Control(*w, id)); };
  // Each arrow key moves both the check and the focus, and reports the newly chosen button as
  // clicked.
  radio(134)->setFocus();
  QTest::keyClick(radio(134), Qt::Key_Down);
  EXPECT_TRUE(radio(135)->isChecked());
  EXPECT_EQ(w->focusWidget(), radio(135));
  // Past the last one it comes round to the first, never into the next group.
  QTest::keyClick(radio(135), Qt::Key_Down);
  EXPECT_TRUE(radio(134)->isChecked());
  EXPECT_FALSE(radio(135)->isChecked());
  QTest::keyClick(radio(134), Qt::Key_Up);
  EXPECT_TRUE(radio(135)->isChecked());
  EXPECT_FALSE(radio(130)->isChecked());
  EXPECT_EQ(events_,
            (Events{{135, Notify::Clicked}, {134, Notify::Clicked}, {135, Notify::Clicked}}));
}

TEST_F(DialogWidgetTest, FirstFocusIsTheFirstTabStopUnlessThatIsAPlainButton) {
  auto focusedId = [](DialogWidget& w) {
    for (const DialogControl& c : w.Controls())
      if (c.widget == w.focusWidget()) return c.tmpl->id;
    return 0;
  };
  auto button = [](int id, bool def) {
    // Each control is placed at y = id, so the ids also order the controls down the dialog.
    return MakeControl(id, def ? ControlKind::DefPushButton : ControlKind::PushButton, "B", 0, id,
                       30, 10, true);
  };
  auto edit = [](int id, bool tab) {
    return MakeControl(id, ControlKind::Edit, "", 40, id, 30, 10, tab);
  };
  struct Case {
    const char* what;
    std::vector<ControlTemplate> controls;
    int expected;
  } cases[] = {
      {"default button first", {button(1, true), edit(147, true)}, 1},
      {"plain button before default",
       {button(110, false), button(111, true), edit(108, true)},
       111},
      {"edit field first", {edit(147, true), button(1, true)}, 147},
      {"plain button, no default", {button(151, false)}, 151},
      {"no tab stop at all",
       {MakeControl(5, ControlKind::Static, "x", 0, 0, 9, 8), edit(7, false)},
       7},
  };
  for (Case& c : cases) {
    DialogTemplate tmpl;
    tmpl.cx = 100;
    tmpl.cy = 200;
    tmpl.controls = c.controls;
    auto w = Make(tmpl);
    w->FocusFirstControl();
    EXPECT_EQ(focusedId(*w), c.expected) << c.what;
  }
}

TEST_F(DialogWidgetTest, TabVisitsTheTabStopsInTemplateOrder) {
  auto w = Make(SampleDialog());
  auto focusedId = [&] {
    for (const DialogControl& c : w->Controls())
      if (c.widget == w->focusWidget()) return c.tmpl->id;
    return 0;
  };
  Control(*w, 1)->setFocus();
  std::vector<int> visited = {focusedId()};
  // Eight Tabs go once round all eight tab stops and back to 1.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    visited.push_back(focusedId());
  }
  // Lists and the radio buttons after the first of a group have no tab stop.
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 150, 147, 112, 134, 130, 140, 1}));
}

TEST_F(DialogWidgetTest, FrameCloseIsIgnoredOrTurnedIntoCancel) {
  auto w = Make(SampleDialog());
  // close() returns false because the close event is ignored, with or without the cancel setting.
  // The setting only decides whether a Cancel is reported, and the widget stays open for the sink
  // to act on.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(events_.empty());
  w->SetFrameCloseIsCancel(true);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(events_, (Events{{2, Notify::Clicked}}));
}

TEST_F(DialogWidgetTest, WithoutSinkControlsStillWorkButTellNobody) {
  auto w = Make(SampleDialog());
  // An empty std::function; after this, both a click and Escape must pass without a call.
  w->SetSink(nullptr);
  QTest::mouseClick(Control(*w, 140), Qt::LeftButton);
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(Control(*w, 140))->isChecked());
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace tandrell
