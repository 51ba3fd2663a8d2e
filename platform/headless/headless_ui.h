#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/headless/script.h"
#include "platform/headless/script_errors.h"
#include "platform/headless/transcript.h"
#include "platform/ui.h"

namespace tandrell {

// The windowing services without a display, for tests, the harness and benchmarks.
//
// Every window and control lives in memory (HeadlessWindow). The user's actions come from a
// script (see script.h); a loop that waits for the user takes the next action:
//  - the message loop gives untargeted actions to the main window;
//  - a modal dialog's run gives them to that dialog;
//  - a message box takes `answer` (and `key enter|escape`) and nothing else untargeted;
//  - every one of these delivers a targeted `click NAME ID` to the live, enabled window built
//    from template NAME;
//  - a message drain delivers targeted clicks whose window exists and nothing else; one aimed
//    at a window that does not exist yet stays pending;
//  - a drain in the middle of a piece of work (DrainMessagesWhileBusy) delivers nothing: the
//    program calls it by the clock, and where an action lands must not depend on speed. A
//    click on a progress dialog's Cancel therefore lands after the file in hand, as between
//    two files.
// An action aimed at a disabled window (the owner of an open modal dialog or message box), at
// a control or entry that is not there, or a targeted click at a window that is not on screen
// while a loop waits throws ScriptMismatch; a loop that waits when the script is used up throws
// ScriptExhausted.
//
// Transcript, one event a line (texts quoted by QuoteText):
//   window NAME "CAPTION"                 a window is shown (after its SetUp)
//   text NAME ID "TEXT"                   the program set a control's text
//   list NAME ID "ENTRY"                  the program added a list or combo box entry
//   message owner=main|none icon=... buttons=... caption="..." text="..."
//   -> yes|no|cancel|ok                   the answer to that message box
//   closed NAME RESULT                    a window ended (modal result, or the value given to
//                                         End for a modeless or main window)
// A message box owned by a window other than the main window names it: owner=NAME.
class HeadlessUi final : public Ui, private WindowHost {
 public:
  // The transcript is kept in memory (Transcript()).
  explicit HeadlessUi(std::string_view script);
  // The transcript is written to `out`, which must outlive the backend.
  HeadlessUi(std::string_view script, std::ostream& out);
  ~HeadlessUi() override;

  // Appends actions to the script (line numbers go on from the last line given).
  void AppendScript(std::string_view script);
  // The transcript so far when it is kept in memory; "" when it goes to a stream.
  const std::string& Transcript() const { return log_.Text(); }
  // The actions not taken yet; the first of them, or nullptr.
  size_t RemainingActions() const { return actions_.size() - next_; }
  const ScriptAction* NextAction() const;
  // A description of what waits for the user right now ("message box ... is open", ...).
  std::string DescribeScreen() const;

  // The live window built from template `name` (the newest when several), or nullptr.
  HeadlessWindow* FindWindow(std::string_view name) const;
  // The live main window, or nullptr.
  HeadlessWindow* MainWindow() const;
  bool MessageBoxOpen() const;
  int WaitCursorDepth() const { return waitCursor_; }
  struct HelpRequest {
    std::string hostPath;
    std::string owner;  // template name of the owner, "" for none
  };
  const std::vector<HelpRequest>& HelpRequests() const { return help_; }
  // From now on RunModal of template `name` fails (returns kDialogFailed).
  void FailDialog(std::string_view name) { failing_.insert(std::string(name)); }

  // Ui
  TANDRELL_UI_OPERATIONS

 private:
  // What a waiting loop is: the main message loop, a modal dialog's run or a message box.
  struct Frame {
    HeadlessWindow* dialog = nullptr;  // the modal dialog; nullptr for a message box
    std::string caption, text;         // the message box
    MbButtons buttons = MbButtons::Ok;
  };
  class FrameScope;
  class DisableScope;

  // WindowHost
  tandrell::Transcript& Log() override { return log_; }
  void WindowEnded(HeadlessWindow& window) override;

  std::shared_ptr<HeadlessWindow> Make(const DialogTemplate& tmpl, WindowHandler& handler,
                                       ShowState show);
  void Show(HeadlessWindow& window);
  void Forget(HeadlessWindow& window);
  std::shared_ptr<HeadlessWindow> Shared(HeadlessWindow* window) const;
  // The next action for a loop that waits; throws ScriptExhausted when there is none.
  const ScriptAction& Take();
  [[noreturn]] void Mismatch(const ScriptAction& action, const std::string& why) const;
  // Carries out `action`; `untargeted` is the window that untargeted actions go to (nullptr
  // in a message box).
  void Dispatch(const ScriptAction& action, HeadlessWindow* untargeted);
  void DeliverTargeted(const ScriptAction& action);
  void ClickOn(HeadlessWindow& window, const ScriptAction& action);
  std::optional<MbResult> AnswerBox(const ScriptAction& action, const Frame& box) const;

  tandrell::Transcript log_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  int nextLine_ = 1;
  std::vector<std::shared_ptr<HeadlessWindow>> live_;
  std::weak_ptr<HeadlessWindow> main_;
  std::vector<Frame> frames_;
  bool quitPending_ = false;
  int waitCursor_ = 0;
  std::vector<HelpRequest> help_;
  std::set<std::string, std::less<>> failing_;
};

}  // namespace tandrell
