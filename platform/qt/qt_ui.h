#pragma once
#include <chrono>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/ui.h"

class QEventLoop;
class QMessageBox;
class QWidget;

namespace tandrell {

class HelpWindow;
class QtWindow;

// The windowing services on Qt Widgets. Needs a QApplication, made before it and destroyed
// after it. All calls come from the thread of the QApplication.
//
// A drain takes every waiting input event each time, but lets the modeless windows (the progress
// dialogs, whose texts change with every file) repaint at most kPaintInterval apart: between
// two paints their updates are held back, and a timer lets them through when no drain comes.
// For the same reason a modeless window first appears kPaintInterval after it was opened (at a
// drain or by a timer), and at once when a dialog or message box opens: the progress dialog of a
// quick pair of folders (a few milliseconds) then comes and goes without ever being mapped,
// where mapping and unmapping it would cost the display server and the window manager more
// than the pair's work itself.
//
// Widgets of ended windows are not destroyed at once: a handler of the window (or of a window
// that drains messages below it) may still be running. They are hidden, deaf, and destroyed
// once no handler and no modal loop of this object is running.
class QtUi final : public Ui {
 public:
  QtUi();
  ~QtUi() override;

  // Ui
  TANDRELL_UI_OPERATIONS

  // From the windows: a control event, and a window's End.
  void Dispatch(QtWindow& window, int id, Notify what);
  void EndWindow(QtWindow& window, int result);

  // The help window once ShowHelp has made it, else nullptr.
  QWidget* HelpWidget() const;

 // The least time between two paints of the modeless windows in drains: about 30 a second.
  static constexpr std::chrono::milliseconds kPaintInterval{33};

 private:
  class Busy;
  class LooseTransients;
  struct ModalRun {
    QtWindow* window;
    QEventLoop* loop;
  };
  struct BoxRun {
    QtWindow* owner;
    QMessageBox* box;
  };

  // The live QtWindow behind `window`, or nullptr (none, dead, or not made here).
  QtWindow* LiveWindow(Window* window) const;
  void GiveBackActivation(QtWindow* owner);
  void EndOwnedBy(QtWindow& owner);
  void Bury(QWidget* widget);
  void ScheduleFlush();
  void FlushGraveyard();
  // Holds back the painting of the open modeless windows until the next paint is due.
  void HoldPaint();
  // Lets the held windows repaint (all of them, at their next turn of the event loop).
  void ReleasePaint();
  // Shows the modeless windows opened at least kPaintInterval ago; with `all`, every one.
  void ShowOpened(bool all);

  std::vector<std::shared_ptr<QtWindow>> open_;  // modeless and main windows not yet ended
  std::vector<ModalRun> modalRuns_;              // innermost last
  std::vector<BoxRun> boxRuns_;                  // innermost last
  std::vector<QWidget*> graveyard_;
  QtWindow* main_ = nullptr;
  QEventLoop* messageLoop_ = nullptr;
  bool quitPending_ = false;
  int busy_ = 0;
  int waitCursors_ = 0;
  HelpWindow* help_ = nullptr;
  std::chrono::steady_clock::time_point lastPaint_{};
  std::vector<QPointer<QWidget>> held_;  // windows whose updates are held back
  QObject anchor_;  // context of queued work: none runs after this object is gone
  QTimer releaseTimer_{&anchor_};  // releases held windows when no drain does
  struct Unshown {
    std::weak_ptr<QtWindow> window;
    std::chrono::steady_clock::time_point due;
  };
  std::vector<Unshown> unshown_;  // modeless windows opened but not yet shown, oldest first
  QTimer showTimer_{&anchor_};    // shows them when no drain does
};

}  // namespace tandrell
