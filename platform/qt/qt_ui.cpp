#include "platform/qt/qt_ui.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/qt/dialog_units.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/help_window.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tandrell_icon_qt.h"

namespace tandrell {
namespace {

QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool Buildable(const DialogTemplate& tmpl) { return tmpl.cx > 0 && tmpl.cy > 0; }

// Puts a window where its template says: relative to its owner's client area, or to the
// screen's work area for a window without owner.
void Place(QWidget* widget, const QtWindow* owner, const DialogTemplate& tmpl) {
  QPoint origin;
  if (owner && owner->widget()) {
    origin = owner->widget()->mapToGlobal(QPoint(0, 0));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->availableGeometry().topLeft();
  }
  const DialogUnits units(QApplication::font());
  widget->move(origin + QPoint(units.X(tmpl.x), units.Y(tmpl.y)));
}

}  // namespace

// For the life of a modal dialog or message box that belongs to a window: Qt counts a window kept
// above the owner (transient for it) as blocked as well, but the progress windows must stay
// usable under such a box. Their tie to the main window is loosened meanwhile; on X11 the window
// manager goes on keeping them above it, since the tie is told to it only when they are shown.
class QtUi::LooseTransients {
 public:
  explicit LooseTransients(QtUi& ui) {
    for (const auto& window : ui.open_) {
      if (window->role() != WindowRole::Modeless || !window->widget()) continue;
      QWindow* handle = window->widget()->windowHandle();
      if (!handle || !handle->transientParent()) continue;
      loosened_.push_back({handle, handle->transientParent()});
      handle->setTransientParent(nullptr);
    }
  }
  ~LooseTransients() {
    for (const auto& [window, parent] : loosened_)
      if (window && parent) window->setTransientParent(parent);
  }
  LooseTransients(const LooseTransients&) = delete;
  LooseTransients& operator=(const LooseTransients&) = delete;

 private:
  std::vector<std::pair<QPointer<QWindow>, QPointer<QWindow>>> loosened_;
};

// Marks a stretch in which a handler or a modal loop may be running: no widget is destroyed
// during it. Leaving the outermost one lets the graveyard be emptied.
class QtUi::Busy {
 public:
  explicit Busy(QtUi& ui) : ui_(ui) { ++ui_.busy_; }
  ~Busy() {
    if (--ui_.busy_ == 0 && !ui_.graveyard_.empty()) ui_.ScheduleFlush();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  QtUi& ui_;
};

QtUi::QtUi() {
  releaseTimer_.setSingleShot(true);
  QObject::connect(&releaseTimer_, &QTimer::timeout, &anchor_, [this] { ReleasePaint(); });
  showTimer_.setSingleShot(true);
  QObject::connect(&showTimer_, &QTimer::timeout, &anchor_, [this] { ShowOpened(false); });
  // Between two passes of the program there is no window at all, and progress dialogs come
  // and go: the application never ends by itself.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(TandrellTitleBarIcon());
}

QtUi::~QtUi() {
  ReleasePaint();
  // Windows still open are taken down without their handlers, which may be gone already.
  for (const auto& window : open_) delete window->Detach();
  open_.clear();
  main_ = nullptr;
  for (QWidget* widget : graveyard_) delete widget;
  graveyard_.clear();
  delete help_;
  while (waitCursors_ > 0) SetWaitCursor(false);
}

void QtUi::GiveBackActivation(QtWindow* owner) {
  // As the dialog manager does: the owner of a dialog or box that has closed becomes the active
  // window again, and with it the control that had its focus (the button that opened the
  // dialog, so that Enter presses it again). Not left to the window manager, which may
  // activate some other window or, on Wayland, none. While a progress dialog is open, it is
  // the window the user works with (its Cancel takes the keys), and it gets the activation.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    QtWindow& window = **it;
    if (window.role() == WindowRole::Modeless && window.Alive() && window.widget()->isVisible()) {
      window.widget()->activateWindow();
      return;
    }
  }
  if (!owner || !owner->widget() || !owner->widget()->isVisible()) return;
  owner->widget()->activateWindow();
}

QtWindow* QtUi::LiveWindow(Window* window) const {
  auto* qt = dynamic_cast<QtWindow*>(window);
  return qt && qt->Alive() ? qt : nullptr;
}

MbResult QtUi::MessageBox(Window* owner, std::string_view text, std::string_view caption,
                          MbIcon icon, MbButtons buttons) {
  // A dead owner is no owner: the box still asks its question.
  QtWindow* ownerWindow = LiveWindow(owner);
  ShowOpened(true);  // the box stands above every window the program has opened
  Busy busy(*this);
  // The owner takes no input while the box is open; a box without owner blocks nothing, so
  // that unowned windows (the progress dialogs) stay usable under it.
  ProgramMessageBox box(ownerWindow ? ownerWindow->widget() : nullptr, ToQt(text), ToQt(caption),
                        icon, buttons, ownerWindow ? Qt::WindowModal : Qt::NonModal);
  // Centred over its owner; a box without owner over the main window, which the user is
  // looking at, not at the screen's corner.
  QtWindow* anchor = ownerWindow ? ownerWindow : (main_ && main_->Alive() ? main_ : nullptr);
  box.SetAnchor(anchor ? anchor->widget() : nullptr);
  LooseTransients loose(*this);
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  boxRuns_.push_back({ownerWindow, &box});
  box.show();
  box.activateWindow();
  loop.exec();
  boxRuns_.erase(std::find_if(boxRuns_.begin(), boxRuns_.end(),
                              [&box](const BoxRun& run) { return run.box == &box; }));
  box.hide();
  GiveBackActivation(LiveWindow(owner));
  return box.Answer();
}

int QtUi::RunModal(const DialogTemplate& tmpl, Window* owner, WindowHandler& handler) {
  QtWindow* ownerWindow = nullptr;
  if (owner) {
    ownerWindow = LiveWindow(owner);
    if (!ownerWindow) return kDialogFailed;  // a dialog cannot belong to a dead window
  }
  if (!Buildable(tmpl)) return kDialogFailed;

  ShowOpened(true);  // the dialog stands above every window the program has opened
  Busy busy(*this);
  QtWindow window(*this, tmpl, handler, WindowRole::Modal, ownerWindow);
  DialogWidget* widget = window.widget();
  widget->setWindowModality(ownerWindow ? Qt::WindowModal : Qt::NonModal);
  LooseTransients loose(*this);
  Place(widget, ownerWindow, tmpl);
  modalRuns_.push_back({&window, nullptr});
  handler.SetUp(window);
  if (!window.ended()) {
    QEventLoop loop;
    for (ModalRun& run : modalRuns_)
      if (run.window == &window) run.loop = &loop;
    widget->show();
    widget->activateWindow();
    widget->FocusFirstControl();
    loop.exec();
  }
  modalRuns_.erase(std::find_if(modalRuns_.begin(), modalRuns_.end(),
                                [&window](const ModalRun& run) { return run.window == &window; }));
  handler.Destroying(window);
  // The dialog's loop has returned, so none of its events is being delivered: its widget can go
  // at once.
  delete window.Detach();
  GiveBackActivation(LiveWindow(owner));
  return window.result();
}

std::shared_ptr<Window> QtUi::OpenModeless(const DialogTemplate& tmpl, WindowHandler& handler) {
  if (!Buildable(tmpl)) return nullptr;
  auto window = std::make_shared<QtWindow>(*this, tmpl, handler, WindowRole::Modeless, nullptr);
  Place(window->widget(), nullptr, tmpl);
  open_.push_back(window);
  {
    Busy busy(*this);
    handler.SetUp(*window);
  }
  if (window->Alive()) {
    DialogWidget* widget = window->widget();
    // Not owned by the main window (which stays enabled), but kept above it by the window
    // manager, so that a click on the main window does not bury the progress of its Twyn.
    if (main_ && main_->widget()) {
      widget->winId();
      main_->widget()->winId();
      widget->windowHandle()->setTransientParent(main_->widget()->windowHandle());
    }
    // Its first control has the focus once it appears: Space or Enter then presses it.
    widget->FocusFirstControl();
    unshown_.push_back({window, std::chrono::steady_clock::now() + kPaintInterval});
    if (!showTimer_.isActive()) showTimer_.start(kPaintInterval);
  }
  return window;
}

void QtUi::ShowOpened(bool all) {
  if (unshown_.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  std::vector<Unshown> due, later;
  for (Unshown& u : unshown_) (all || u.due <= now ? due : later).push_back(u);
  unshown_.swap(later);
  showTimer_.stop();
  if (!unshown_.empty())
    showTimer_.start(std::max(std::chrono::milliseconds(1),
                              std::chrono::duration_cast<std::chrono::milliseconds>(
                                  unshown_.front().due - now)));
  for (const Unshown& u : due) {
    const std::shared_ptr<QtWindow> window = u.window.lock();
    if (!window || !window->Alive() || window->ended()) continue;  // ended before it was due
    DialogWidget* widget = window->widget();
    widget->setUpdatesEnabled(true);  // its first paint is never held back
    widget->show();
    // A window that has just appeared takes the keyboard, as a new dialog does.
    widget->activateWindow();
  }
}

std::shared_ptr<Window> QtUi::CreateMainWindow(const DialogTemplate& tmpl, WindowHandler& handler,
                                               ShowState show) {
  if (!Buildable(tmpl)) return nullptr;
  auto window = std::make_shared<QtWindow>(*this, tmpl, handler, WindowRole::Main, nullptr);
  DialogWidget* widget = window->widget();
  // The window class by which a second copy finds this one.
  widget->setObjectName(QStringLiteral("TANDRELL"));
  Place(widget, nullptr, tmpl);
  open_.push_back(window);
  widget->setWindowIcon(TandrellIcon());
  main_ = window.get();
  quitPending_ = false;  // an end request of an earlier main window is spent
  {
    Busy busy(*this);
    handler.SetUp(*window);
  }
  if (window->Alive()) {
    if (show == ShowState::Minimized) {
      widget->showMinimized();
    } else {
      // The window has a fixed size: "maximized" shows it at its size.
      widget->show();
      widget->activateWindow();
    }
    widget->FocusFirstControl();
  }
  return window;
}

void QtUi::RunMessageLoop() {
  FlushGraveyard();
  if (!quitPending_ && main_) {
    QEventLoop loop;
    QEventLoop* outer = messageLoop_;
    messageLoop_ = &loop;
    loop.exec();
    messageLoop_ = outer;
  }
  quitPending_ = false;
  FlushGraveyard();
}

bool QtUi::DrainMessages() {
  // Input is taken every time; the texts of a progress dialog change with every file, and
  // painting them after each of thousands of small files would cost more than the files.
  const auto now = std::chrono::steady_clock::now();
  const bool paint = now - lastPaint_ >= kPaintInterval;
  if (paint) {
    ReleasePaint();
    lastPaint_ = now;
  }
  ShowOpened(false);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  HoldPaint();
  FlushGraveyard();
  return quitPending_;
}

bool QtUi::DrainMessagesWhileBusy() { return DrainMessages(); }

void QtUi::HoldPaint() {
  for (const auto& window : open_) {
    if (window->role() != WindowRole::Modeless || !window->widget()) continue;
    QWidget* widget = window->widget();
    if (!widget->updatesEnabled()) continue;
    widget->setUpdatesEnabled(false);
    held_.emplace_back(widget);
  }
  if (!held_.empty() && !releaseTimer_.isActive()) {
    const auto left = kPaintInterval - (std::chrono::steady_clock::now() - lastPaint_);
    releaseTimer_.start(std::max<std::chrono::milliseconds>(
        std::chrono::duration_cast<std::chrono::milliseconds>(left), std::chrono::milliseconds(1)));
  }
}

void QtUi::ReleasePaint() {
  releaseTimer_.stop();
  std::vector<QPointer<QWidget>> held;
  held.swap(held_);
  // Enabling updates again repaints the whole window: also what was uncovered meanwhile.
  for (const QPointer<QWidget>& widget : held)
    if (widget) widget->setUpdatesEnabled(true);
}

void QtUi::SetWaitCursor(bool wait) {
  if (wait) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++waitCursors_;
  } else if (waitCursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursors_;
  }
}

void QtUi::ShowHelp(std::string_view hostPath, Window* owner) {
  // The help window stands on its own, like a separate help program: it is neither blocked
  // by the dialogs nor closed with the windows of the program.
  (void)owner;
  if (!help_) help_ = new HelpWindow();
  help_->Open(ToQt(hostPath));
  help_->show();
  help_->raise();
  help_->activateWindow();
}

QWidget* QtUi::HelpWidget() const { return help_; }

Window* QtUi::ActiveWindow() {
  for (auto it = modalRuns_.rbegin(); it != modalRuns_.rend(); ++it)
    if (it->window->Alive() && !it->window->ended()) return it->window;
  return main_;
}

void QtUi::Dispatch(QtWindow& window, int id, Notify what) {
  // An ended dialog answers nothing more, even while its loop is still unwinding.
  if (!window.Alive() || window.ended()) return;
  // The program may drop its last reference to a window from inside its own handler.
  const std::shared_ptr<QtWindow> keep = window.weak_from_this().lock();
  Busy busy(*this);
  window.handler().Command(window, id, what);
}

void QtUi::EndWindow(QtWindow& window, int result) {
  if (!window.Alive() || window.ended()) return;
  window.MarkEnded(result);
  // Windows owned by this one end with it: their loops must unwind before its own can.
  EndOwnedBy(window);
  if (window.role() == WindowRole::Modal) {
    for (const ModalRun& run : modalRuns_)
      if (run.window == &window && run.loop) run.loop->quit();
    return;  // its run destroys it once the loop has returned
  }
  const std::shared_ptr<QtWindow> keep = window.shared_from_this();
  Busy busy(*this);
  window.handler().Destroying(window);
  graveyard_.push_back(window.Detach());
  open_.erase(std::remove(open_.begin(), open_.end(), keep), open_.end());
  if (&window == main_) {
    main_ = nullptr;
    quitPending_ = true;
    if (messageLoop_) messageLoop_->quit();
  }
}

void QtUi::EndOwnedBy(QtWindow& owner) {
  // By index: ending a dialog does not change these lists, but be safe against it anyway.
  for (std::size_t i = 0; i < modalRuns_.size(); ++i)
    if (modalRuns_[i].window->owner() == &owner) EndWindow(*modalRuns_[i].window, 2);
  for (std::size_t i = 0; i < boxRuns_.size(); ++i)
    if (boxRuns_[i].owner == &owner) boxRuns_[i].box->done(QDialog::Rejected);
}

void QtUi::ScheduleFlush() {
  QTimer::singleShot(0, &anchor_, [this] { FlushGraveyard(); });
}

void QtUi::FlushGraveyard() {
  if (busy_ > 0) return;
  std::vector<QWidget*> dead;
  dead.swap(graveyard_);
  for (QWidget* widget : dead) delete widget;
}

}  // namespace tandrell
