#include "platform/qt/qt_ui.h"

#include <cstdlib>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_test_support.h"
#include "platform/qt/qt_window.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::RecordingHandler;
using testing::SampleDialog;

using Commands = std::vector<std::pair<int, Notify>>;

DialogWidget* WidgetOf(Window* window) {
  auto* qt = dynamic_cast<QtWindow*>(window);
  return qt ? qt->widget() : nullptr;
}

QWidget* ControlOf(Window* window, int id) { return WidgetOf(window)->Find(id)->widget; }

// Runs `action` when the event loop next turns: inside the modal loop about to start.
void Soon(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// The message box on the screen, or nullptr.
QMessageBox* OpenMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
  return nullptr;
}

// A key pressed on a window the way the window system delivers it, so that a window blocked by
// a modal one does not get it.
void KeyToWindow(QWidget* window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }

class QtUiTest : public testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ui_ = std::make_unique<QtUi>();
  }
  void TearDown() override {
    ui_.reset();
    QtTest::TearDown();
  }

  std::unique_ptr<QtUi> ui_;
};

TEST_F(QtUiTest, ModalRunEndsWithEnterEscapeOrAButtonsResult) {
  struct Case {
    const char* what;
    std::function<void(Window*)> act;
    int expected;
  } cases[] = {
      {"Enter", [](Window* w) { QTest::keyClick(ControlOf(w, 147), Qt::Key_Return); }, 1},
      {"Escape", [](Window* w) { QTest::keyClick(WidgetOf(w), Qt::Key_Escape); }, 2},
      {"Cancel button", [](Window* w) { QTest::mouseClick(ControlOf(w, 2), Qt::LeftButton); }, 2},
      {"own button", [](Window* w) { QTest::mouseClick(ControlOf(w, 150), Qt::LeftButton); }, 150},
  };
  for (const Case& c : cases) {
    RecordingHandler handler;
    handler.onCommand = [](Window& w, int id, Notify what) {
      if (what == Notify::Clicked) w.End(id);
    };
    Soon([&] { c.act(ui_->ActiveWindow()); });
    EXPECT_EQ(ui_->RunModal(SampleDialog(), nullptr, handler), c.expected) << c.what;
    EXPECT_EQ(handler.setUps, 1);
    EXPECT_EQ(handler.destroyings, 1);
  }
}

TEST_F(QtUiTest, ModalRunFillsBeforeShowingAndCanBeReadWhileDestroyed) {
  RecordingHandler handler;
  bool hiddenAtSetUp = false;
  std::string typed;
  handler.onSetUp = [&](Window& w) {
    hiddenAtSetUp = !WidgetOf(&w)->isVisible();
    w.SetText(147, "c:\\work");
    w.SetChecked(140, true);
  };
  handler.onDestroying = [&](Window& w) { typed = w.Text(147) + (w.Checked(140) ? "+" : "-"); };
  Soon([&] {
    Window* w = ui_->ActiveWindow();
    EXPECT_TRUE(WidgetOf(w)->isVisible());
    EXPECT_EQ(WidgetOf(w)->windowTitle(), "Sample");
    auto* edit = static_cast<QLineEdit*>(ControlOf(w, 147));
    edit->end(false);
    QTest::keyClicks(edit, "\\sub");
    QTest::mouseClick(ControlOf(w, 140), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(ui_->RunModal(SampleDialog(), nullptr, handler), 1);
  EXPECT_TRUE(hiddenAtSetUp);
  EXPECT_EQ(typed, "c:\\work\\sub-");
  EXPECT_EQ(handler.commands, (Commands{{140, Notify::Clicked}, {1, Notify::Clicked}}));
}

TEST_F(QtUiTest, ModalRunThatCannotBeMadeFails) {
  RecordingHandler handler;
  DialogTemplate empty = SampleDialog();
  empty.cx = 0;
  EXPECT_EQ(ui_->RunModal(empty, nullptr, handler), kDialogFailed);

  RecordingHandler ownerHandler;
  auto owner = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), ownerHandler);
  owner->End(2);
  EXPECT_EQ(ui_->RunModal(SampleDialog(), owner.get(), handler), kDialogFailed);
  EXPECT_EQ(handler.setUps, 0);
}

TEST_F(QtUiTest, ModalEndedDuringSetUpIsNeverShown) {
  RecordingHandler handler;
  bool shown = true;
  handler.onSetUp = [](Window& w) { w.End(7); };
  handler.onDestroying = [&](Window& w) { shown = WidgetOf(&w)->isVisible(); };
  EXPECT_EQ(ui_->RunModal(SampleDialog(), nullptr, handler), 7);
  EXPECT_EQ(handler.destroyings, 1);
  EXPECT_FALSE(shown);
}

TEST_F(QtUiTest, ModalDialogBlocksItsOwnerUntilItEnds) {
  RecordingHandler mainHandler;
  mainHandler.onCommand = [](Window&, int, Notify) {};  // records only
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  QWidget* mainWidget = WidgetOf(main.get());
  KeyToWindow(mainWidget, Qt::Key_Escape);
  ASSERT_EQ(mainHandler.commands, (Commands{{2, Notify::Clicked}}));

  RecordingHandler dialogHandler;
  Soon([&] {
    DialogWidget* dialog = WidgetOf(ui_->ActiveWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(dialog->parentWidget(), mainWidget);
    KeyToWindow(mainWidget, Qt::Key_Escape);
    KeyToWindow(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(ui_->RunModal(SampleDialog(), main.get(), dialogHandler), 2);
  EXPECT_EQ(mainHandler.commands.size(), 1u) << "the owner took a key while the dialog ran";

  KeyToWindow(mainWidget, Qt::Key_Escape);
  EXPECT_EQ(mainHandler.commands.size(), 2u);
}

TEST_F(QtUiTest, NestedModalsAreTheActiveWindowInTurn) {
  RecordingHandler mainHandler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  EXPECT_EQ(ui_->ActiveWindow(), main.get());

  RecordingHandler inner;
  RecordingHandler outer;
  Window* outerWindow = nullptr;
  Window* activeInInner = nullptr;
  int innerResult = 0;
  outer.onCommand = [&](Window& w, int id, Notify) {
    if (id == 150) {
      Soon([&] {
        activeInInner = ui_->ActiveWindow();
        QTest::keyClick(WidgetOf(activeInInner), Qt::Key_Escape);
      });
      innerResult = ui_->RunModal(SampleDialog(), &w, inner);
    } else {
      w.End(id);
    }
  };
  Soon([&] {
    outerWindow = ui_->ActiveWindow();
    QTest::mouseClick(ControlOf(outerWindow, 150), Qt::LeftButton);
    QTest::mouseClick(ControlOf(outerWindow, 1), Qt::LeftButton);
  });
  EXPECT_EQ(ui_->RunModal(SampleDialog(), main.get(), outer), 1);
  EXPECT_EQ(innerResult, 2);
  ASSERT_NE(activeInInner, nullptr);
  EXPECT_NE(activeInInner, outerWindow);
  EXPECT_NE(activeInInner, main.get());
  EXPECT_EQ(ui_->ActiveWindow(), main.get());
}

TEST_F(QtUiTest, EndingTheOwnerEndsItsModalDialogAndMessageBoxes) {
  RecordingHandler mainHandler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  RecordingHandler dialogHandler;
  MbResult answer = MbResult::Ok;
  dialogHandler.onCommand = [&](Window& w, int, Notify) {
    Soon([&] { main->End(0); });
    answer = ui_->MessageBox(&w, "Sure?", "Question", MbIcon::Question, MbButtons::YesNo);
  };
  Soon([&] { QTest::mouseClick(ControlOf(ui_->ActiveWindow(), 150), Qt::LeftButton); });
  EXPECT_EQ(ui_->RunModal(SampleDialog(), main.get(), dialogHandler), 2);
  EXPECT_EQ(answer, MbResult::No);
  EXPECT_FALSE(main->Alive());
  EXPECT_EQ(mainHandler.destroyings, 1);
  EXPECT_TRUE(ui_->DrainMessages());
  EXPECT_EQ(ui_->ActiveWindow(), nullptr);
}

TEST_F(QtUiTest, ModelessWindowReactsOnlyWhenMessagesAreDrained) {
  RecordingHandler handler;
  handler.onCommand = [](Window&, int, Notify) {};
  auto window = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler);
  EXPECT_EQ(handler.setUps, 1);
  DialogWidget* widget = WidgetOf(window.get());
  EXPECT_EQ(widget->parentWidget(), nullptr);
  EXPECT_EQ(widget->windowModality(), Qt::NonModal);

  auto* button = static_cast<QPushButton*>(ControlOf(window.get(), 150));
  QMetaObject::invokeMethod(
      button, [button] { button->click(); }, Qt::QueuedConnection);
  EXPECT_TRUE(handler.commands.empty());
  EXPECT_FALSE(ui_->DrainMessages());
  EXPECT_EQ(handler.commands, (Commands{{150, Notify::Clicked}}));
  window->End(0);
}

// Progress dialogs change their texts after every file: a drain takes the input each time but
// lets them repaint only now and then, and never leaves them unpainted for long.
TEST_F(QtUiTest, DrainsTakeInputEveryTimeButHoldBackRepaintsOfProgressWindows) {
  RecordingHandler handler;
  handler.onCommand = [](Window&, int, Notify) {};
  RecordingHandler mainHandler;
  auto main = ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler,
                                    ShowState::Normal);
  auto window = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler);
  DialogWidget* widget = WidgetOf(window.get());
  // Kept above the main window, and ready for the keyboard.
  ASSERT_NE(widget->windowHandle(), nullptr);
  EXPECT_EQ(widget->windowHandle()->transientParent(), WidgetOf(main.get())->windowHandle());
  EXPECT_EQ(widget->focusWidget(), ControlOf(window.get(), 1));

  ui_->DrainMessages();
  EXPECT_FALSE(widget->updatesEnabled());  // held until the next paint is due
  EXPECT_TRUE(WidgetOf(main.get())->updatesEnabled());
  auto* button = static_cast<QPushButton*>(ControlOf(window.get(), 150));
  for (int i = 0; i < 3; ++i) {
    window->SetText(161, "file " + std::to_string(i));
    QMetaObject::invokeMethod(
        button, [button] { button->click(); }, Qt::QueuedConnection);
    ui_->DrainMessagesWhileBusy();
    EXPECT_EQ(handler.commands.size(), static_cast<size_t>(i + 1));
  }
  EXPECT_EQ(window->Text(161), "file 2");
  // No drain comes: the hold ends by itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!widget->updatesEnabled() && std::chrono::steady_clock::now() < deadline)
    QTest::qWait(5);
  EXPECT_TRUE(widget->updatesEnabled()) << "the progress window stayed unpainted";
  window->End(0);
  main->End(0);
  ui_->DrainMessages();
}

// A progress dialog appears one paint interval after it opened: one that ends sooner (the
// dialog of a quick pair of folders) is never mapped at all, and one that lives on appears
// even when no drain comes.
TEST_F(QtUiTest, ModelessWindowAppearsAPaintIntervalAfterItOpened) {
  struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      shows += e->type() == QEvent::Show;
      return false;
    }
  };
  RecordingHandler quickHandler, slowHandler;
  ShowCounter quickShows;
  auto quick = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), quickHandler);
  WidgetOf(quick.get())->installEventFilter(&quickShows);
  quick->End(0);

  auto slow = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), slowHandler);
  DialogWidget* widget = WidgetOf(slow.get());
  EXPECT_FALSE(widget->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget->isVisible(); }, 5000))
      << "the progress window never appeared";
  EXPECT_TRUE(widget->updatesEnabled());  // its first paint is not held back
  EXPECT_EQ(widget->focusWidget(), ControlOf(slow.get(), 1));
  EXPECT_EQ(quickShows.shows, 0);
  slow->End(0);
  ui_->DrainMessages();
}

TEST_F(QtUiTest, ModelessWindowEndedByItsOwnButtonIsDeadButValid) {
  RecordingHandler handler;
  int textsAtDestroying = 0;
  handler.onDestroying = [&](Window& w) {
    textsAtDestroying = w.Alive() && w.Text(161) == "Label";
  };
  std::shared_ptr<Window> window = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler);
  handler.onCommand = [&](Window& w, int, Notify) {
    window.reset();  // the program lets go of it from inside its own handler
    w.End(151);
    w.SetText(147, "ignored");
  };
  QPointer<DialogWidget> widget = WidgetOf(window.get());
  std::weak_ptr<Window> watch = window;
  QTest::mouseClick(ControlOf(window.get(), 150), Qt::LeftButton);
  EXPECT_EQ(handler.destroyings, 1);
  EXPECT_EQ(textsAtDestroying, 1);
  EXPECT_TRUE(watch.expired());
  ASSERT_FALSE(widget.isNull());  // still on the way out of its click
  EXPECT_FALSE(widget->isVisible());
  ui_->DrainMessages();
  QCoreApplication::processEvents();
  EXPECT_TRUE(widget.isNull());
}

TEST_F(QtUiTest, OpenModelessWindowOutlivesTheProgramsReference) {
  RecordingHandler handler;
  handler.onCommand = [](Window&, int, Notify) {};
  QPointer<DialogWidget> widget;
  {
    auto window = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler);
    widget = WidgetOf(window.get());
  }
  ASSERT_FALSE(widget.isNull());
  QTest::mouseClick(widget->Find(150)->widget, Qt::LeftButton);
  EXPECT_EQ(handler.commands, (Commands{{150, Notify::Clicked}}));
  EXPECT_EQ(handler.destroyings, 0);
}

TEST_F(QtUiTest, MainWindowIsAFixedTopLevelWindowOfClassTandrell) {
  RecordingHandler handler;
  handler.onSetUp = [](Window& w) { w.SetCaption("Tandrell 3.0"); };
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Maximized);
  DialogWidget* widget = WidgetOf(main.get());
  EXPECT_EQ(widget->objectName(), "TANDRELL");
  EXPECT_EQ(widget->windowTitle(), "Tandrell 3.0");
  EXPECT_TRUE(widget->isWindow());
  EXPECT_TRUE(widget->isVisible());
  const Qt::WindowFlags flags = widget->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
  main->End(0);
}

// Switchers show the main window and want its large rendering; a dialog's title bar needs only
// the small ones, and every new window sends its icon to the display server.
TEST_F(QtUiTest, OnlyTheMainWindowCarriesTheLargeIcon) {
  RecordingHandler mainHandler, progressHandler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  auto progress = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), progressHandler);
  const QList<QSize> mainSizes = WidgetOf(main.get())->windowIcon().availableSizes();
  const QList<QSize> progressSizes = WidgetOf(progress.get())->windowIcon().availableSizes();
  EXPECT_TRUE(mainSizes.contains(QSize(256, 256)));
  EXPECT_TRUE(mainSizes.contains(QSize(16, 16)));
  EXPECT_FALSE(progressSizes.contains(QSize(256, 256)));
  EXPECT_TRUE(progressSizes.contains(QSize(16, 16)));
  EXPECT_TRUE(progressSizes.contains(QSize(32, 32)));
  progress->End(0);
  main->End(0);
}

TEST_F(QtUiTest, MainWindowCanStartMinimized) {
  RecordingHandler handler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Minimized);
  EXPECT_TRUE(WidgetOf(main.get())->isMinimized());
  main->End(0);
}

TEST_F(QtUiTest, FrameCloseOfTheMainWindowIsCancelAndEndsTheLoop) {
  RecordingHandler handler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Normal);
  Soon([&] { WidgetOf(main.get())->close(); });
  ui_->RunMessageLoop();
  EXPECT_EQ(handler.commands, (Commands{{2, Notify::Clicked}}));
  EXPECT_EQ(handler.destroyings, 1);
  EXPECT_FALSE(main->Alive());
  // The request has been taken by the loop.
  EXPECT_FALSE(ui_->DrainMessages());
}

TEST_F(QtUiTest, EndOfTheMainWindowStaysVisibleToDrainsUntilTheLoopTakesIt) {
  RecordingHandler handler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Normal);
  EXPECT_FALSE(ui_->DrainMessages());
  main->End(0);
  EXPECT_TRUE(ui_->DrainMessages());
  EXPECT_TRUE(ui_->DrainMessages());
  ui_->RunMessageLoop();  // returns at once
  EXPECT_FALSE(ui_->DrainMessages());
}

TEST_F(QtUiTest, MainWindowEndedByItsOwnCommandDuringADrain) {
  // A long command (like a Twyn, or the wait for the editor) drains messages; Done is pressed
  // meanwhile and ends the window under the running command.
  RecordingHandler handler;
  bool sawEnd = false;
  handler.onCommand = [&](Window& w, int id, Notify what) {
    if (id == 111) {
      auto* done = static_cast<QPushButton*>(ControlOf(&w, 1));
      QMetaObject::invokeMethod(
          done, [done] { done->click(); }, Qt::QueuedConnection);
      for (int i = 0; i < 100 && !sawEnd; ++i) sawEnd = ui_->DrainMessages();
      w.SetText(147, "after");  // the window is dead by now: ignored
    } else {
      handler.WindowHandler::Command(w, id, what);
    }
  };
  DialogTemplate tmpl = SampleDialog(DialogKind::MainWindow);
  tmpl.controls[2].id = 111;
  auto main = ui_->CreateMainWindow(tmpl, handler, ShowState::Normal);
  Soon([&] { QTest::mouseClick(ControlOf(main.get(), 111), Qt::LeftButton); });
  ui_->RunMessageLoop();
  EXPECT_TRUE(sawEnd);
  EXPECT_EQ(handler.commands, (Commands{{111, Notify::Clicked}, {1, Notify::Clicked}}));
  EXPECT_EQ(handler.destroyings, 1);
}

TEST_F(QtUiTest, MessageBoxShowsItsTextsAndIsAnsweredByKeys) {
  struct Case {
    MbButtons buttons;
    std::vector<Qt::Key> keys;
    MbResult expected;
  } cases[] = {
      {MbButtons::Ok, {Qt::Key_Return}, MbResult::Ok},
      {MbButtons::Ok, {Qt::Key_Escape}, MbResult::Ok},
      {MbButtons::YesNo, {Qt::Key_Return}, MbResult::Yes},
      // A Yes/No question cannot be escaped; it waits for an answer.
      {MbButtons::YesNo, {Qt::Key_Escape, Qt::Key_N}, MbResult::No},
      {MbButtons::YesNoCancel, {Qt::Key_Escape}, MbResult::Cancel},
      {MbButtons::YesNoCancel, {Qt::Key_N}, MbResult::No},
  };
  for (const Case& c : cases) {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Soon([&] {
      QMessageBox* box = OpenMessageBox();
      ASSERT_NE(box, nullptr);
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      for (Qt::Key key : c.keys) QTest::keyClick(box, key);
    });
    EXPECT_EQ(ui_->MessageBox(nullptr, "File <A&B.TXT> exists", "Error", MbIcon::Stop, c.buttons),
              c.expected);
    EXPECT_EQ(text, "File <A&B.TXT> exists");
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(icon, QMessageBox::Critical);
  }
}

TEST_F(QtUiTest, MessageBoxBlocksItsOwnerButNotAProgressWindow) {
  RecordingHandler mainHandler;
  mainHandler.onCommand = [](Window&, int, Notify) {};
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  RecordingHandler progressHandler;
  progressHandler.onCommand = [](Window&, int, Notify) {};
  auto progress = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), progressHandler);
  Soon([&] {
    // A box stands above every window opened so far: a progress window not yet due appears.
    EXPECT_TRUE(WidgetOf(progress.get())->isVisible());
    KeyToWindow(WidgetOf(main.get()), Qt::Key_Escape);
    KeyToWindow(WidgetOf(progress.get()), Qt::Key_Escape);
    QTest::keyClick(OpenMessageBox(), Qt::Key_Return);
  });
  EXPECT_EQ(ui_->MessageBox(main.get(), "Cannot Back Up File", "Error", MbIcon::Exclamation,
                            MbButtons::Ok),
            MbResult::Ok);
  EXPECT_TRUE(mainHandler.commands.empty());
  EXPECT_EQ(progressHandler.commands, (Commands{{2, Notify::Clicked}}));
  // The run goes on under the progress window: it is the active one again, so that its
  // Cancel takes the keys.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::activeWindow() == WidgetOf(progress.get()); }));
  // Kept above the main window again once the box is gone.
  EXPECT_EQ(WidgetOf(progress.get())->windowHandle()->transientParent(),
            WidgetOf(main.get())->windowHandle());
  progress->End(0);
  main->End(0);
}

TEST_F(QtUiTest, MessageBoxStandsCentredOverItsOwnerOrTheMainWindow) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  RecordingHandler mainHandler;
  mainHandler.onCommand = [](Window&, int, Notify) {};
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  DialogWidget* mainWidget = WidgetOf(main.get());
  struct Case {
    const char* what;
    bool owned;     // owned by the main window, else by no window
    QPoint mainAt;  // where the main window stands, from the screen's top left
    bool centred;   // the centred place lies on the screen
  } cases[] = {
      {"owned", true, QPoint(40, 30), true},
      {"no owner: over the main window", false, QPoint(200, 120), true},
      {"owner partly off the screen", true, QPoint(-300, -250), false},
  };
  for (const Case& c : cases) {
    mainWidget->move(screen.topLeft() + c.mainAt);
    QRect box;
    Soon([&] {
      QMessageBox* open = OpenMessageBox();
      ASSERT_NE(open, nullptr);
      box = open->geometry();
      QTest::keyClick(open, Qt::Key_Return);
    });
    ui_->MessageBox(c.owned ? main.get() : nullptr, "Changes To Directory Selection Modes Must Be "
                    "Saved As Default Settings", "Options", MbIcon::Information, MbButtons::Ok);
    ASSERT_TRUE(box.isValid()) << c.what;
    const QRect owner = mainWidget->geometry();
    // Centred where it fits, and never cut off by the screen's edge.
    EXPECT_TRUE(screen.contains(box)) << c.what;
    if (c.centred) {
      // Twice the centres, to compare them without rounding. A window system may count the
      // position of a window not yet shown with or without its frame (here 2 pixels wide).
      const int slack = 2 * 3;
      EXPECT_LE(std::abs(2 * box.x() + box.width() - 2 * owner.x() - owner.width()), slack)
          << c.what;
      EXPECT_LE(std::abs(2 * box.y() + box.height() - 2 * owner.y() - owner.height()), slack)
          << c.what;
    }
  }
  main->End(0);
}

TEST(CentredPositionTest, CentresAndKeepsWithinTheArea) {
  const QRect area(0, 0, 800, 600);
  struct Case {
    QRect anchor;
    QSize size;
    QPoint expected;
  } cases[] = {
      {QRect(100, 100, 400, 300), QSize(200, 100), QPoint(200, 200)},
      // At the left and top edges: moved in just far enough.
      {QRect(-300, -200, 400, 300), QSize(200, 100), QPoint(0, 0)},
      // At the right and bottom edges.
      {QRect(700, 550, 400, 300), QSize(200, 100), QPoint(600, 500)},
      // Larger than the area: its top left stays visible.
      {QRect(100, 100, 400, 300), QSize(1000, 700), QPoint(0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CentredPosition(c.anchor, c.size, area), c.expected) << c.anchor.x();
  // Without an area nothing is moved in.
  EXPECT_EQ(CentredPosition(QRect(-300, -200, 400, 300), QSize(200, 100), QRect()),
            QPoint(-200, -100));
}

TEST_F(QtUiTest, FramesFollowTheTemplates) {
  // The main window has a window menu (so a close box) and a minimize box; the dialogs have no
  // window menu and so no close box; nothing of a fixed size offers maximize.
  constexpr Qt::WindowFlags kBoxes = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
  RecordingHandler handler;
  handler.onCommand = [](Window&, int, Notify) {};
  auto main = ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler,
                                    ShowState::Normal);
  EXPECT_EQ(WidgetOf(main.get())->windowFlags() & kBoxes,
            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(WidgetOf(main.get())->windowType(), Qt::Window);

  auto progress = ui_->OpenModeless(SampleDialog(DialogKind::Modeless), handler);
  EXPECT_EQ(WidgetOf(progress.get())->windowFlags() & kBoxes, Qt::WindowFlags());
  EXPECT_TRUE(WidgetOf(progress.get())->windowFlags() & Qt::WindowTitleHint);
  progress->End(0);

  Qt::WindowFlags modalFlags;
  Soon([&] {
    QWidget* dialog = WidgetOf(ui_->ActiveWindow());
    modalFlags = dialog->windowFlags();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  RecordingHandler modalHandler;
  ui_->RunModal(SampleDialog(), main.get(), modalHandler);
  EXPECT_EQ(modalFlags & kBoxes, Qt::WindowFlags());
  EXPECT_TRUE(modalFlags & Qt::WindowTitleHint);
  EXPECT_EQ(modalFlags & Qt::WindowType_Mask, Qt::Dialog);

  // Message boxes: a close box where the box can be escaped, none on a Yes/No question.
  struct Box {
    MbButtons buttons;
    Qt::WindowFlags boxes;
  } boxes[] = {
      {MbButtons::Ok, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
      {MbButtons::YesNo, Qt::WindowFlags()},
      {MbButtons::YesNoCancel, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
  };
  for (const Box& b : boxes) {
    Qt::WindowFlags flags;
    Soon([&] {
      QMessageBox* box = OpenMessageBox();
      ASSERT_NE(box, nullptr);
      flags = box->windowFlags();
      QTest::keyClick(box, Qt::Key_Return);
    });
    ui_->MessageBox(main.get(), "Text", "Caption", MbIcon::Question, b.buttons);
    EXPECT_EQ(flags & kBoxes, b.boxes);
  }
  main->End(0);
}

TEST_F(QtUiTest, MainWindowComesBackFromAMaximize) {
  RecordingHandler handler;
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), handler, ShowState::Normal);
  DialogWidget* widget = WidgetOf(main.get());
  const QSize size = widget->size();
  widget->showMaximized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->isMaximized(); }));
  EXPECT_EQ(widget->size(), size);
  EXPECT_TRUE(widget->isVisible());
  main->End(0);
}

TEST_F(QtUiTest, EnterPressesTheButtonThatOpenedADialogAgainOnceItHasClosed) {
  // As in a Windows dialog: the focus goes back to the button that had it, and Enter presses
  // the focused push button; the default button only when no button has the focus.
  RecordingHandler mainHandler;
  int dialogs = 0;
  mainHandler.onCommand = [&](Window& w, int id, Notify) {
    if (id != 150) return;
    ++dialogs;
    Soon([&] { QTest::keyClick(WidgetOf(ui_->ActiveWindow()), Qt::Key_Escape); });
    RecordingHandler dialogHandler;
    ui_->RunModal(SampleDialog(), &w, dialogHandler);
    Soon([&] { QTest::keyClick(OpenMessageBox(), Qt::Key_Return); });
    ui_->MessageBox(&w, "Previous Defaults Retained", "Options", MbIcon::Information,
                    MbButtons::Ok);
  };
  auto main =
      ui_->CreateMainWindow(SampleDialog(DialogKind::MainWindow), mainHandler, ShowState::Normal);
  DialogWidget* widget = WidgetOf(main.get());
  QWidget* other = ControlOf(main.get(), 150);
  QTest::mouseClick(other, Qt::LeftButton);
  ASSERT_EQ(dialogs, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == widget; }));
  EXPECT_EQ(widget->focusWidget(), other);
  KeyToWindow(widget, Qt::Key_Return);
  EXPECT_EQ(dialogs, 2);
  // From the edit field Enter presses the default button (OK, id 1).
  ControlOf(main.get(), 147)->setFocus();
  KeyToWindow(widget, Qt::Key_Return);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(mainHandler.commands.back(), (std::pair<int, Notify>{1, Notify::Clicked}));
  main->End(0);
}

TEST_F(QtUiTest, WaitCursorNests) {
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ui_->SetWaitCursor(true);
  ui_->SetWaitCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui_->SetWaitCursor(false);
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  ui_->SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ui_->SetWaitCursor(false);  // one too many does no harm
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A wait cursor left on goes with the windowing services.
  ui_->SetWaitCursor(true);
  ui_.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtUiTest, HelpShowsTheFileAtItsContentsOrSaysWhyNot) {
  testing::TempDir dir;
  const std::string html =
      dir.Write("TANDRL30.HLP", "<html><body><h1>Contents</h1><p>Batch Mode</p></body></html>");
  const std::string plain = dir.Write("notes.txt", "Plain words, no markup at all.");

  ui_->ShowHelp(html, nullptr);
  auto* help = qobject_cast<QTextBrowser*>(ui_->HelpWidget());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->toPlainText().contains("Batch Mode"));

  ui_->ShowHelp(plain, nullptr);
  EXPECT_EQ(ui_->HelpWidget(), help);  // one help window, reused
  EXPECT_EQ(help->toPlainText(), "Plain words, no markup at all.");

  ui_->ShowHelp(dir / "MISSING.HLP", nullptr);
  EXPECT_TRUE(help->toPlainText().contains("cannot be opened"));
  EXPECT_TRUE(help->toPlainText().contains(QString::fromStdString(dir / "MISSING.HLP")));
  ui_->ShowHelp("", nullptr);
  EXPECT_TRUE(help->toPlainText().contains("cannot be opened"));
}

TEST_F(QtUiTest, EscapeClosesTheHelpWindowAndHelpOpensItAgain) {
  testing::TempDir dir;
  const std::string html = dir.Write("TANDRL30.HLP", "<html><body><h1>Contents</h1></body></html>");
  ui_->ShowHelp(html, nullptr);
  QWidget* help = ui_->HelpWidget();
  ASSERT_TRUE(help->isVisible());
  KeyToWindow(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
  ui_->ShowHelp(html, nullptr);
  EXPECT_TRUE(help->isVisible());
  // Other keys stay the browser's.
  KeyToWindow(help, Qt::Key_Down);
  EXPECT_TRUE(help->isVisible());
}

}  // namespace
}  // namespace tandrell
