#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "resources/control_ids.h"
#include "resources/dialog_template.h"
#include "support/interface.h"

namespace tandrell {

enum class MbIcon { Exclamation, Information, Stop, Question };
enum class MbButtons { Ok, YesNo, YesNoCancel };
enum class MbResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
enum class ShowState { Normal, Minimized, Maximized };

// What a control reports to its window's handler.
enum class Notify {
  Clicked,        // a button, radio button or check box was pressed; also Enter (the default
                  // button's id), Escape and the frame's Close (id 2)
  DoubleClicked,  // a list entry was double-clicked (lists that report double-clicks)
  SelChange,      // the user chose another entry of a combo box
};

// Result of RunModal when the dialog cannot be created.
inline constexpr int kDialogFailed = -1;

// A live window built from a dialog template. The backend owns it; the program holds it through
// shared_ptr. Once destroyed (End on a modeless window, or its own handler ending it) the object
// stays valid but dead: Alive() is false, setters do nothing, getters give empty values.
class Window : public Interface {
 public:
  virtual const DialogTemplate& Template() const = 0;
  virtual bool Alive() const = 0;

  virtual void SetCaption(std::string_view caption) = 0;
  // Shows or hides control `id` (a control whose template says `hidden` starts hidden).
  virtual void ShowControl(int id, bool show) = 0;
  // Whether control `id` is shown; false for an unknown id.
  virtual bool ControlShown(int id) const = 0;
  // The position of progress bar `id`, from 0 to kProgressMax; other controls ignore it.
  virtual void SetProgress(int id, int position) = 0;
  // The position of progress bar `id`; 0 for any other control.
  virtual int Progress(int id) const = 0;

  // Text of an edit field, static text, button or the edit part of a combo box. Unknown ids
  // give "".
  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, std::string_view text) = 0;
  // The most characters the user may type into edit field or combo box `id`; texts set by the
  // program may be longer.
  virtual void LimitText(int id, int chars) = 0;

  // Radio buttons and check boxes.
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;

  // List boxes and the list of combo boxes. Indices count from 0; -1 is "none".
  virtual void ListClear(int id) = 0;
  // Appends an entry (a sorted list inserts it in order); returns its index.
  virtual int ListAdd(int id, std::string_view entry) = 0;
  virtual int ListCount(int id) const = 0;
  virtual int ListSelection(int id) const = 0;
  virtual std::string ListItem(int id, int index) const = 0;
  // Selects an entry, or none with -1. Does not notify the handler.
  virtual void ListSelect(int id, int index) = 0;

  // Ends the window: a modal dialog's run returns `result`; a modeless window or the main
  // window is destroyed (its handler's Destroying runs first). Ending the main window makes the
  // message loop end.
  virtual void End(int result) = 0;
};

// The operations of Window (all but Template and Alive) as a backend declares its overrides of
// them. A backend's window class writes this instead of the list, so that the list stands once,
// beside the interface; the compiler checks it against the interface (override).
#define TANDRELL_WINDOW_OPERATIONS                        \
  void SetCaption(std::string_view caption) override;     \
  void ShowControl(int id, bool show) override;           \
  bool ControlShown(int id) const override;               \
  void SetProgress(int id, int position) override;        \
  int Progress(int id) const override;                    \
  std::string Text(int id) const override;                \
  void SetText(int id, std::string_view text) override;   \
  void LimitText(int id, int chars) override;             \
  bool Checked(int id) const override;                    \
  void SetChecked(int id, bool checked) override;         \
  void ListClear(int id) override;                        \
  int ListAdd(int id, std::string_view entry) override;   \
  int ListCount(int id) const override;                   \
  int ListSelection(int id) const override;               \
  std::string ListItem(int id, int index) const override; \
  void ListSelect(int id, int index) override;            \
  void End(int result) override;

// The program's side of a window: the responses by control id.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  // The window and its controls exist; it is not shown yet. Fill the controls here.
  virtual void SetUp(Window& window) { (void)window; }
  // A control reported an event. The default is the standard dialog handling: 1 (OK, Enter) and
  // 2 (Cancel, Escape) end the window with that result; anything else is ignored.
  virtual void Command(Window& window, int id, Notify what) {
    if (what == Notify::Clicked && (id == kIdOk || id == kIdCancel)) window.End(id);
  }
  // The window is about to be destroyed, whatever the reason; its controls can still be read.
  virtual void Destroying(Window& window) { (void)window; }
};

// The windowing services of the platform.
class Ui : public Interface {
 public:
  // Shows a modal message box. `owner` is the window it belongs to (disabled while it is open),
  // or nullptr for none. Returns Ok, Yes, No or Cancel.
  virtual MbResult MessageBox(Window* owner, std::string_view text, std::string_view caption,
                              MbIcon icon, MbButtons buttons) = 0;

  // Builds a dialog from `tmpl`, calls the handler's SetUp, shows it, disables `owner` (when
  // given) and runs a nested message loop until the dialog ends. Returns the result given to
  // End, or kDialogFailed when the dialog cannot be made.
  virtual int RunModal(const DialogTemplate& tmpl, Window* owner, WindowHandler& handler) = 0;

  // Builds a modeless top-level window without parent, calls SetUp and shows it; a backend on a
  // real display may put the showing off until the window has been open for a moment (see QtUi),
  // but never past a modal run or message box. It reacts only while messages are dispatched (a
  // message loop, a modal run, a message box, or a drain).
  // The handler must outlive the window.
  virtual std::shared_ptr<Window> OpenModeless(const DialogTemplate& tmpl,
                                               WindowHandler& handler) = 0;

  // Builds the main window (window class "TANDRELL"), calls SetUp and shows it in `show`.
  virtual std::shared_ptr<Window> CreateMainWindow(const DialogTemplate& tmpl,
                                                   WindowHandler& handler, ShowState show) = 0;
  // Runs the message loop until the main window has been destroyed.
  virtual void RunMessageLoop() = 0;
  // Takes and dispatches every waiting message. Returns true when a request to end the message
  // loop has been seen (the main window was destroyed); the request stays pending. Windows
  // repaint at most a few tens of times a second however often this is called; input is taken
  // every time.
  virtual bool DrainMessages() = 0;
  // The same in the middle of one long piece of work (between two slices of a file's copy),
  // called every few tens of milliseconds. A backend whose input comes from a script takes none
  // here, only between two pieces of work, so that where a scripted action lands never depends
  // on how fast the machine is.
  virtual bool DrainMessagesWhileBusy() = 0;

  // Switches to the wait cursor (true) and back (false). Calls nest.
  virtual void SetWaitCursor(bool wait) = 0;

  // Opens the help file `hostPath` at its contents, owned by `owner` (may be nullptr).
  virtual void ShowHelp(std::string_view hostPath, Window* owner) = 0;

  // The active window of the program (the top modal dialog, else the main window), or nullptr.
  virtual Window* ActiveWindow() = 0;
};

// The operations of Ui as a backend declares its overrides of them (see
// TANDRELL_WINDOW_OPERATIONS).
#define TANDRELL_UI_OPERATIONS                                                                       \
  MbResult MessageBox(Window* owner, std::string_view text, std::string_view caption,                \
                      MbIcon icon, MbButtons buttons) override;                                      \
  int RunModal(const DialogTemplate& tmpl, Window* owner, WindowHandler& handler) override;          \
  std::shared_ptr<Window> OpenModeless(const DialogTemplate& tmpl, WindowHandler& handler) override; \
  std::shared_ptr<Window> CreateMainWindow(const DialogTemplate& tmpl, WindowHandler& handler,       \
                                           ShowState show) override;                                 \
  void RunMessageLoop() override;                                                                    \
  bool DrainMessages() override;                                                                     \
  bool DrainMessagesWhileBusy() override;                                                            \
  void SetWaitCursor(bool wait) override;                                                            \
  void ShowHelp(std::string_view hostPath, Window* owner) override;                                  \
  Window* ActiveWindow() override;

// Starting another program and watching it (the editor).
class ProgramRunner : public Interface {
 public:
  // Starts the program named by the first word of `commandLine` with the rest as its arguments.
  // Returns an instance handle of 32 or more, or an error code below 32: 0 out of memory,
  // 2 file not found, 11 invalid program file, 14 unsupported program type.
  virtual int Start(std::string_view commandLine, ShowState show) = 0;
  // The number of running instances of the program that `instance` belongs to; 0 when none.
  virtual int InstanceCount(int instance) = 0;
};

// The single-copy rule.
class InstanceGuard : public Interface {
 public:
  // True when another copy runs; that copy's main window has then been asked to come to the
  // front (restored when minimized). False when this copy is the first one; it then answers
  // later copies until it is destroyed.
  virtual bool AnotherCopyRuns() = 0;
};

}  // namespace tandrell
