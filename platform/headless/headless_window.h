#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/transcript.h"
#include "platform/ui.h"

namespace tandrell {

class HeadlessWindow;

// What a headless window needs from the backend that made it.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual Transcript& Log() = 0;
  // End was called on a live window for the first time.
  virtual void WindowEnded(HeadlessWindow& window) = 0;
};

// A window of the headless backend: the controls of its template kept in memory, behaving like
// the real ones. Sorted lists insert in order without regard to (ASCII) case, later equal
// entries after earlier ones; typed-text limits apply to typed text only; automatic radio
// buttons are exclusive within their group, which runs from a control that starts a group (or
// the first control) to the next one; choosing a combo box entry puts its text into the edit
// part. Program calls that set texts and add list entries are written to the transcript; showing
// and hiding controls and moving progress bars are not (they follow the clock, and the transcript
// must not).
class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(WindowHost& host, const DialogTemplate& tmpl, WindowHandler& handler,
                 ShowState show = ShowState::Normal);

  // Window
  const DialogTemplate& Template() const override { return template_; }
  bool Alive() const override { return alive_; }
  TANDRELL_WINDOW_OPERATIONS

  // Inspection for tests.
  const std::string& Name() const { return template_.name; }
  const std::string& Caption() const { return caption_; }
  // Alive and not disabled by a modal dialog or message box that it owns.
  bool Enabled() const { return alive_ && disabled_ == 0; }
  bool HasControl(int id) const { return Find(id) != nullptr; }
  std::vector<std::string> ListItems(int id) const;
  // The typed-text limit of an edit field or combo box; 0 when none is set.
  int TextLimit(int id) const;
  ShowState Shown() const { return show_; }
  // End has been called; for a modal dialog, its run is about to return `Result()`.
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // User actions, as the script gives them. Each returns "" when it was done, else what did not
  // fit; handlers are called by the backend afterwards.
  std::string UserClick(int id);           // radio/check state changes as a click would
  std::string UserType(int id, std::string_view text);
  std::string UserPick(int id, std::string_view entry);  // selects a list entry by its text
  std::string UserChoose(int id, int number);            // combo entry from 1
  // The id that Enter gives: the default push button, else 1.
  int DefaultId() const;
  // Whether a double-click on list `id` is reported to the handler.
  bool ReportsDoubleClicks(int id) const;

  // Backend side.
  WindowHandler& Handler() { return *handler_; }
  void Disable() { ++disabled_; }
  void Enable() { if (disabled_ > 0) --disabled_; }
  // Runs the handler's Destroying, then makes the window dead and writes "closed".
  void Destroy();
  // Makes the window dead without telling anyone (the backend is going away).
  void Abandon() { alive_ = false; }

 private:
  struct Control {
    const ControlTemplate* tmpl;
    std::string text;
    bool checked = false;
    std::vector<std::string> items;
    int selection = -1;
    int limit = 0;
    int group = 0;
    bool shown = true;
    int progress = 0;
  };

  const Control* Find(int id) const;
  Control* Find(int id);
  static bool IsList(const Control& c);
  static bool HasEditText(const Control& c);

  WindowHost& host_;
  DialogTemplate template_;
  WindowHandler* handler_;
  ShowState show_;
  std::string caption_;
  std::vector<Control> controls_;
  bool alive_ = true;
  bool ended_ = false;
  int result_ = 0;
  int disabled_ = 0;
  std::string lineBuffer_;  // the transcript line SetText builds
};

}  // namespace tandrell
