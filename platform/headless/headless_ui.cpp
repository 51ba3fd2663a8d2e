/*
 * Implements the headless windowing backend: windows live in memory as shared pointers in live_,
 * and each loop that waits for the user takes the next scripted action and routes it. The waiting
 * loops are RunMessageLoop, RunModal and MessageBox; RunModal and MessageBox push a Frame for as
 * long as they run, and the top frame decides where untargeted actions go and what DescribeScreen
 * reports. Dispatch and DeliverTargeted check each action against the screen and throw
 * ScriptMismatch when it does not fit; Take throws ScriptExhausted when the script runs out. When
 * a window ends, WindowEnded destroys it and, for the main window, sets quitPending_, which makes
 * RunMessageLoop return and which DrainMessages reports.
 */
#include "platform/headless/headless_ui.h"

#include <algorithm>

#include "resources/control_ids.h"
#include "support/lookup.h"

namespace tandrell {
namespace {

// The words of the transcript for a message box's icon and buttons.
constexpr std::pair<MbIcon, const char*> kIconWords[] = {
    {MbIcon::Exclamation, "exclamation"},
    {MbIcon::Information, "information"},
    {MbIcon::Stop, "stop"},
    {MbIcon::Question, "question"},
};
constexpr std::pair<MbButtons, const char*> kButtonsWords[] = {
    {MbButtons::Ok, "ok"}, {MbButtons::YesNo, "yesno"}, {MbButtons::YesNoCancel, "yesnocancel"}};

const char* IconWord(MbIcon icon) { return LookUp(kIconWords, icon, "?"); }
const char* ButtonsWord(MbButtons buttons) { return LookUp(kButtonsWords, buttons, "?"); }

// A Window not made by this backend, or a null one, gives nullptr; MessageBox then names the owner
// "unknown" or "none" and disables nothing.
HeadlessWindow* AsHeadless(Window* window) { return dynamic_cast<HeadlessWindow*>(window); }

}  // namespace

// Keeps a loop's frame on the stack of waiting loops for the loop's lifetime.
class HeadlessUi::FrameScope {
 public:
  // The pop in the destructor keeps frames_ balanced when Take or Mismatch throws out of the loop;
  // with copying deleted, each push is popped exactly once.
  FrameScope(std::vector<Frame>& frames, Frame frame) : frames_(frames) {
    frames_.push_back(std::move(frame));
  }
  ~FrameScope() { frames_.pop_back(); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  std::vector<Frame>& frames_;
};

// Disables an owner window while a modal dialog or message box is open.
class HeadlessUi::DisableScope {
 public:
  // Holding a shared pointer keeps the owner alive until it is enabled again, even if it ends
  // while the dialog or box is open; a null owner is left alone.
  explicit DisableScope(std::shared_ptr<HeadlessWindow> window) : window_(std::move(window)) {
    if (window_) window_->Disable();
  }
  ~DisableScope() {
    if (window_) window_->Enable();
  }
  DisableScope(const DisableScope&) = delete;
  DisableScope& operator=(const DisableScope&) = delete;

 private:
  std::shared_ptr<HeadlessWindow> window_;
};

HeadlessUi::HeadlessUi(std::string_view script) { AppendScript(script); }

HeadlessUi::HeadlessUi(std::string_view script, std::ostream& out) : log_(out) {
  AppendScript(script);
}

// Windows the program still holds outlive the backend, so each one is cut off from it here.
HeadlessUi::~HeadlessUi() {
  // The program may still hold windows; make them dead so that they no longer call back.
  for (auto& w : live_) w->Abandon();
}

void HeadlessUi::AppendScript(std::string_view script) {
  auto more = ParseScript(script, nextLine_);
  nextLine_ += static_cast<int>(std::count(script.begin(), script.end(), '\n'));
  if (!script.empty() && script.back() != '\n') ++nextLine_;
  actions_.insert(actions_.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
}

const ScriptAction* HeadlessUi::NextAction() const {
  return next_ < actions_.size() ? &actions_[next_] : nullptr;
}

// Searches from the newest window backwards, so the latest of several windows built from the same
// template wins.
HeadlessWindow* HeadlessUi::FindWindow(std::string_view name) const {
  for (auto it = live_.rbegin(); it != live_.rend(); ++it)
    if ((*it)->Name() == name) return it->get();
  return nullptr;
}

// main_ is weak: a main window that is gone or has ended counts as none.
HeadlessWindow* HeadlessUi::MainWindow() const {
  auto main = main_.lock();
  return main && main->Alive() ? main.get() : nullptr;
}

// Any frame without a dialog is a message box, even when a modal dialog frame lies above it.
bool HeadlessUi::MessageBoxOpen() const {
  return std::any_of(frames_.begin(), frames_.end(), [](const Frame& f) { return !f.dialog; });
}

// The top frame decides what is described: a message box, then a modal dialog, then the main
// window. Every other live window is listed after it, marked when disabled. The main window is
// never listed under "also open", even when a box or dialog is what is described.
std::string HeadlessUi::DescribeScreen() const {
  std::string what;
  if (!frames_.empty() && !frames_.back().dialog) {
    const Frame& box = frames_.back();
    what = "message box caption=" + QuoteText(box.caption) + " text=" + QuoteText(box.text) +
           " buttons=" + ButtonsWord(box.buttons) + " waits for an answer";
  } else if (!frames_.empty()) {
    const HeadlessWindow& d = *frames_.back().dialog;
    what = "dialog " + d.Name() + " " + QuoteText(d.Caption()) + " waits for input";
  } else if (HeadlessWindow* main = MainWindow()) {
    what = "main window " + main->Name() + " " + QuoteText(main->Caption()) + " waits for input";
  } else {
    what = "no window waits for input";
  }
  std::string others;
  for (const auto& w : live_) {
    bool shownAbove = w.get() == MainWindow() ||
                      (!frames_.empty() && w.get() == frames_.back().dialog);
    if (shownAbove) continue;
    others += others.empty() ? "; also open: " : ", ";
    others += w->Name();
    if (!w->Enabled()) others += " (disabled)";
  }
  return what + others;
}

std::shared_ptr<HeadlessWindow> HeadlessUi::Make(const DialogTemplate& tmpl,
                                                 WindowHandler& handler, ShowState show) {
  // The cast to the private WindowHost base is allowed only from inside the class. The window is
  // registered in live_ and shared with the caller.
  auto w = std::make_shared<HeadlessWindow>(static_cast<WindowHost&>(*this), tmpl, handler, show);
  live_.push_back(w);
  return w;
}

void HeadlessUi::Show(HeadlessWindow& window) {
  log_.Line("window " + window.Name() + " " + QuoteText(window.Caption()));
}

// This may drop the last owning pointer, so callers that still use the window keep their own
// shared pointer first.
void HeadlessUi::Forget(HeadlessWindow& window) {
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [&](const auto& w) { return w.get() == &window; }),
              live_.end());
}

std::shared_ptr<HeadlessWindow> HeadlessUi::Shared(HeadlessWindow* window) const {
  for (const auto& w : live_)
    if (w.get() == window) return w;
  return nullptr;
}

// The window's own hold keeps it alive through Destroy and Forget. The comparison with main_ still
// works after Forget because that hold stays alive. A main window that ends sets quitPending_ for
// the message loop or a drain to report.
void HeadlessUi::WindowEnded(HeadlessWindow& window) {
  // A modal dialog is destroyed by its run once the current action is done.
  for (const auto& f : frames_)
    if (f.dialog == &window) return;
  auto hold = Shared(&window);
  window.Destroy();
  Forget(window);
  if (hold && hold == main_.lock()) quitPending_ = true;
}

// Returns a reference into actions_; every waiting loop copies the action, so the copy stays valid
// if AppendScript later makes the vector grow.
const ScriptAction& HeadlessUi::Take() {
  if (next_ >= actions_.size()) throw ScriptExhausted(DescribeScreen());
  return actions_[next_++];
}

void HeadlessUi::Mismatch(const ScriptAction& action, const std::string& why) const {
  throw ScriptMismatch("line " + std::to_string(action.line) + " (" + action.source + "): " +
                       why);
}

// UserClick returns a reason when the id is not a clickable control. The hold keeps the window
// alive while its handler runs, since the handler may end it.
void HeadlessUi::ClickOn(HeadlessWindow& window, const ScriptAction& action) {
  if (std::string why = window.UserClick(action.id); !why.empty()) Mismatch(action, why);
  auto hold = Shared(&window);
  window.Handler().Command(window, action.id, Notify::Clicked);
}

// A targeted click must find a live window built from the named template, and that window must be
// enabled. The owner of an open modal dialog or message box fails this check.
void HeadlessUi::DeliverTargeted(const ScriptAction& action) {
  HeadlessWindow* w = FindWindow(action.target);
  if (!w) Mismatch(action, "no window " + action.target + " is on screen; " + DescribeScreen());
  if (!w->Enabled()) Mismatch(action, action.target + " is disabled; " + DescribeScreen());
  ClickOn(*w, action);
}

// Targeted clicks are tried first. An answer outside a message box is always a mismatch, and close
// always goes to the main window as a Cancel click, even while a modal dialog runs, where the
// disabled main window makes it a mismatch.
void HeadlessUi::Dispatch(const ScriptAction& action, HeadlessWindow* untargeted) {
  if (action.Targeted()) {
    DeliverTargeted(action);
    return;
  }
  if (action.kind == ActionKind::Answer)
    Mismatch(action, "no message box is open; " + DescribeScreen());
  if (action.kind == ActionKind::Close) {
    HeadlessWindow* main = MainWindow();
    if (!main) Mismatch(action, "there is no main window; " + DescribeScreen());
    if (!main->Enabled()) Mismatch(action, "the main window is disabled; " + DescribeScreen());
    auto hold = Shared(main);
    main->Handler().Command(*main, kIdCancel, Notify::Clicked);
    return;
  }
  if (!untargeted) Mismatch(action, DescribeScreen());
  if (!untargeted->Enabled()) Mismatch(action, untargeted->Name() + " is disabled");
  HeadlessWindow& w = *untargeted;
  // Keeps the window alive while its handler runs, since the handler may end it and Forget may
  // drop it from live_.
  auto hold = Shared(&w);
  std::string why;
  switch (action.kind) {
    case ActionKind::Click:
      ClickOn(w, action);
      return;
    case ActionKind::Key:
      // Enter clicks the window's default button; Escape clicks Cancel.
      w.Handler().Command(w, action.enterKey ? w.DefaultId() : kIdCancel, Notify::Clicked);
      return;
    case ActionKind::Type:
      // Typing only changes the field's text; the handler gets no command.
      if (why = w.UserType(action.id, action.text); !why.empty()) Mismatch(action, why);
      return;
    case ActionKind::DoubleClick:
      // The entry is picked first, so a handler can already read the selection; the command is
      // sent only when the control reports double clicks.
      if (why = w.UserPick(action.id, action.text); !why.empty()) Mismatch(action, why);
      if (w.ReportsDoubleClicks(action.id))
        w.Handler().Command(w, action.id, Notify::DoubleClicked);
      return;
    case ActionKind::Choose:
      if (why = w.UserChoose(action.id, action.number); !why.empty()) Mismatch(action, why);
      // The choice is made before the handler is told, so it sees the new entry and text.
      w.Handler().Command(w, action.id, Notify::SelChange);
      return;
    case ActionKind::Answer:
    case ActionKind::Close:
      break;  // handled above
  }
}

std::optional<MbResult> HeadlessUi::AnswerBox(const ScriptAction& action,
                                              const Frame& box) const {
  // Every button set other than Ok has Yes and No; only YesNoCancel has Cancel.
  const bool hasYesNo = box.buttons != MbButtons::Ok;
  const bool hasCancel = box.buttons == MbButtons::YesNoCancel;
  if (action.kind == ActionKind::Key) {
    // Enter presses the first button; Escape gives Cancel, or OK in a box with only OK.
    if (action.enterKey) return hasYesNo ? MbResult::Yes : MbResult::Ok;
    if (hasCancel) return MbResult::Cancel;
    if (!hasYesNo) return MbResult::Ok;
    return std::nullopt;
  }
  // An answer must name a button the box has. For example, "answer ok" to a yesno box gives
  // nullopt and then a mismatch.
  switch (action.answer) {
    case MbResult::Ok: return hasYesNo ? std::nullopt : std::optional(MbResult::Ok);
    case MbResult::Yes:
    case MbResult::No: return hasYesNo ? std::optional(action.answer) : std::nullopt;
    case MbResult::Cancel: return hasCancel ? std::optional(MbResult::Cancel) : std::nullopt;
  }
  // Reached only for a value outside the listed results.
  return std::nullopt;
}

MbResult HeadlessUi::MessageBox(Window* owner, std::string_view text, std::string_view caption,
                                MbIcon icon, MbButtons buttons) {
  HeadlessWindow* ownerWin = AsHeadless(owner);
  std::string ownerWord = "none";
  // The owner is named "main" when it is the main window or any window built from a main-window
  // template, and by its template name otherwise.
  if (owner) {
    if (!ownerWin) ownerWord = "unknown";
    else if (ownerWin == main_.lock().get() || ownerWin->Template().kind == DialogKind::MainWindow)
      ownerWord = "main";
    else ownerWord = ownerWin->Name();
  }
  log_.Line("message owner=" + ownerWord + " icon=" + IconWord(icon) + " buttons=" +
            ButtonsWord(buttons) + " caption=" + QuoteText(caption) + " text=" + QuoteText(text));

  Frame box;
  box.caption = std::string(caption);
  box.text = std::string(text);
  box.buttons = buttons;
  // The frame is pushed before the owner is disabled, so on leaving, the owner is enabled again
  // before the frame is popped.
  FrameScope frame(frames_, box);
  DisableScope disable(ownerWin ? Shared(ownerWin) : nullptr);
  for (;;) {
    ScriptAction action = Take();
    // Targeted clicks and close are carried out while the box stays open, so another window can
    // react meanwhile; the loop then waits for the answer again.
    if (action.Targeted() || action.kind == ActionKind::Close) {
      Dispatch(action, nullptr);
      continue;
    }
    if (action.kind != ActionKind::Answer && action.kind != ActionKind::Key)
      Mismatch(action, DescribeScreen());
    std::optional<MbResult> answer = AnswerBox(action, box);
    if (!answer)
      Mismatch(action, std::string("the message box has the buttons ") + ButtonsWord(buttons));
    log_.Line(std::string("-> ") + AnswerWord(*answer));
    return *answer;
  }
}

// A failing template returns at once, without building a window or calling the handler.
int HeadlessUi::RunModal(const DialogTemplate& tmpl, Window* owner, WindowHandler& handler) {
  if (failing_.count(tmpl.name)) return kDialogFailed;
  auto w = Make(tmpl, handler, ShowState::Normal);
  HeadlessWindow* ownerWin = AsHeadless(owner);
  try {
    {
      Frame frame;
      // Marking the frame with the dialog makes WindowEnded leave the destruction to this run,
      // after the current action has been fully handled.
      frame.dialog = w.get();
      FrameScope scope(frames_, frame);
      handler.SetUp(*w);
      // A dialog ended during SetUp is never shown or given input; it leaves only its closed line.
      if (!w->Ended()) {
        Show(*w);
        // The owner is disabled only while the loop waits, and enabled again before the dialog is
        // destroyed.
        DisableScope disable(ownerWin ? Shared(ownerWin) : nullptr);
        while (!w->Ended()) {
          ScriptAction action = Take();
          Dispatch(action, w.get());
        }
      }
    }
    // Destroyed only after its frame is popped, so the owner is usable again before the dialog
    // goes.
    w->Destroy();
  } catch (...) {
    // The run is abandoned (the script did not fit): leave no live dialog behind.
    w->Abandon();
    Forget(*w);
    throw;
  }
  // w still holds the dialog, so its Result stays readable after it leaves live_.
  Forget(*w);
  return w->Result();
}

std::shared_ptr<Window> HeadlessUi::OpenModeless(const DialogTemplate& tmpl,
                                                 WindowHandler& handler) {
  auto w = Make(tmpl, handler, ShowState::Normal);
  handler.SetUp(*w);
  // SetUp may already have ended the window, in which case WindowEnded destroyed it and it is not
  // shown.
  if (w->Alive()) Show(*w);
  return w;
}

std::shared_ptr<Window> HeadlessUi::CreateMainWindow(const DialogTemplate& tmpl,
                                                     WindowHandler& handler, ShowState show) {
  auto w = Make(tmpl, handler, show);
  // main_ is set before SetUp, so an End during SetUp is seen as the main window's end and sets
  // quitPending_.
  main_ = w;
  handler.SetUp(*w);
  if (w->Alive()) Show(*w);
  return w;
}

void HeadlessUi::RunMessageLoop() {
  for (;;) {
    // A pending quit is consumed here, so a later drain no longer reports it.
    if (quitPending_) {
      quitPending_ = false;
      return;
    }
    HeadlessWindow* main = MainWindow();
    if (!main) return;  // nothing could ever end the loop
    ScriptAction action = Take();
    Dispatch(action, main);
  }
}

// Stops at the first action that is not a targeted click at an existing window and leaves it for a
// waiting loop. The pending quit is reported but not cleared, so repeated drains all return true
// until the message loop consumes it.
bool HeadlessUi::DrainMessages() {
  // Only targeted clicks wait in the queue; everything else is input the user gives a loop
  // that waits.
  while (next_ < actions_.size() && actions_[next_].Targeted() &&
         FindWindow(actions_[next_].target)) {
    ScriptAction action = actions_[next_++];
    DeliverTargeted(action);
  }
  return quitPending_;
}

bool HeadlessUi::DrainMessagesWhileBusy() { return quitPending_; }

// Nested requests are counted, so WaitCursorDepth gives the net number of waits still requested.
void HeadlessUi::SetWaitCursor(bool wait) { waitCursor_ += wait ? 1 : -1; }

void HeadlessUi::ShowHelp(std::string_view hostPath, Window* owner) {
  HeadlessWindow* w = AsHeadless(owner);
  help_.push_back({std::string(hostPath), w ? w->Name() : std::string()});
}

// Message box frames are skipped: the topmost modal dialog is active, or else the main window.
Window* HeadlessUi::ActiveWindow() {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
    if (it->dialog) return it->dialog;
  return MainWindow();
}

}  // namespace tandrell
