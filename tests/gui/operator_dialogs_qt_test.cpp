// The confirmation and progress dialogs on the real Qt backend (offscreen): what each key and
// button gives, and a Cancel in a progress dialog delivered by the message drain.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "dialogs/confirm_dialogs.h"
#include "dialogs/status_dialogs.h"
#include "platform/qt/qt_ui.h"

// fontconfig keeps a cache for the life of the process; it is not ours to free.
extern "C" [[gnu::used]] const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace tandrell {
namespace {

// The one application object of the test program. It is never destroyed: tearing Qt down
// among the other objects that die at exit crashes in its input-device registry.
QApplication& App() {
  static int argc = 1;
  static char name[] = "tandrell-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QPushButton* ButtonWithText(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The visible top-level window whose caption starts with "Twyn", or nullptr.
QWidget* ShownDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().startsWith("Twyn")) return w;
  return nullptr;
}

// Acts on the confirmation dialog once it is up: `act` gets the dialog's window.
void WhenModalShows(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = ShownDialog()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

enum class Dialog { Transfer, Reverse, Delete };

ConfirmResult Ask(QtUi& ui, Dialog which, std::function<void(QWidget*)> act) {
  DialogState ds;
  ds.LastConfirmResult = ConfirmResult::Ok;
  WhenModalShows(std::move(act));
  switch (which) {
    case Dialog::Transfer:
      AskTransfer(ui, ds, nullptr, "c:\\one\\A.TXT", "c:\\two\\A.TXT", "3/7/93  2:05:08 PM",
                  "1/1/92  0:00:00 AM");
      break;
    case Dialog::Reverse:
      AskReverseTransfer(ui, ds, nullptr, "c:\\one\\A.TXT", "c:\\two\\A.TXT", "1/1/92  0:00:00 AM",
                         "3/7/93  2:05:08 PM");
      break;
    case Dialog::Delete:
      AskDelete(ui, ds, nullptr, "c:\\two\\B.TXT", "3/7/93  2:05:08 PM");
      break;
  }
  return ds.LastConfirmResult;
}

TEST(OperatorDialogsQt, EveryButtonAndKeyGivesItsResult) {
  App();
  QtUi ui;
  struct Case {
    Dialog dialog;
    QString button;  // empty: a key
    int key;
    ConfirmResult expected;
  };
  const Case cases[] = {
      {Dialog::Transfer, {}, Qt::Key_Return, ConfirmResult::Ok},
      {Dialog::Transfer, {}, Qt::Key_Escape, ConfirmResult::Dismissed},
      {Dialog::Transfer, "OK", 0, ConfirmResult::Ok},
      {Dialog::Transfer, "Next File", 0, ConfirmResult::NextFile},
      {Dialog::Transfer, "OK To All", 0, ConfirmResult::OkToAll},
      {Dialog::Transfer, "Delete Pair", 0, ConfirmResult::DeletePair},
      {Dialog::Transfer, "Cancel Twyning", 0, ConfirmResult::CancelRun},
      {Dialog::Reverse, {}, Qt::Key_Return, ConfirmResult::Ok},
      {Dialog::Reverse, {}, Qt::Key_Escape, ConfirmResult::Dismissed},
      {Dialog::Reverse, "Next File", 0, ConfirmResult::NextFile},
      {Dialog::Reverse, "OK To All", 0, ConfirmResult::OkToAll},
      {Dialog::Reverse, "Cancel CleanUp", 0, ConfirmResult::CancelRun},
      {Dialog::Delete, {}, Qt::Key_Return, ConfirmResult::Ok},
      {Dialog::Delete, {}, Qt::Key_Escape, ConfirmResult::Dismissed},
      {Dialog::Delete, "Next File", 0, ConfirmResult::NextFile},
      {Dialog::Delete, "OK To All", 0, ConfirmResult::OkToAllDeletes},
      {Dialog::Delete, "Cancel CleanUp", 0, ConfirmResult::CancelRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.isEmpty() ? QString::number(c.key).toStdString()
                                    : c.button.toStdString());
    ConfirmResult got = Ask(ui, c.dialog, [&c](QWidget* dialog) {
      if (c.button.isEmpty()) {
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key(c.key));
      } else if (QPushButton* b = ButtonWithText(dialog, c.button)) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else {
        ADD_FAILURE() << "no button " << c.button.toStdString();
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
    });
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expected));
  }
}

TEST(OperatorDialogsQt, TransferDialogShowsThePathsAndDates) {
  App();
  QtUi ui;
  QStringList texts;
  Ask(ui, Dialog::Transfer, [&texts](QWidget* dialog) {
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  for (const char* shown : {"c:\\one\\A.TXT", "c:\\two\\A.TXT", "3/7/93  2:05:08 PM",
                            "1/1/92  0:00:00 AM", "Will Be Copied To:"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
}

TEST(OperatorDialogsQt, ProgressCancelArrivesThroughTheDrain) {
  App();
  QtUi ui;
  DialogState ds;
  RunFlags flags;
  OpenTransferStatus(ui, ds, flags);
  ASSERT_TRUE(ds.CurrentStatusDialog && ds.CurrentStatusDialog->Alive());
  ShowTransferTexts(ds, "c:\\one\\A.TXT", "3/7/93  2:05:08 PM", "c:\\two\\A.TXT", "");
  // The dialog appears one paint interval after it opened.
  QWidget* window = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&window] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->windowTitle() == "Twyn Status") window = w;
        return window != nullptr;
      },
      5000));
  QPushButton* cancel = ButtonWithText(window, "Cancel Twyning");
  ASSERT_NE(cancel, nullptr);
  // The click is queued like a user's; only the drain after the current file delivers it.
  QMetaObject::invokeMethod(cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); },
                            Qt::QueuedConnection);
  EXPECT_EQ(flags.AbortPair, 0);
  ui.DrainMessages();
  EXPECT_EQ(flags.AbortPair, 1);
  EXPECT_EQ(flags.StopAll, 1);
  EXPECT_EQ(flags.QuitProgram, 1);
  EXPECT_FALSE(ds.CurrentStatusDialog->Alive());
}

}  // namespace
}  // namespace tandrell
