#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui.h"

namespace tandrell {

class DialogWidget;
class QtUi;

// What a window is to the program, and so how it ends.
enum class WindowRole { Main, Modal, Modeless };

// A Window on a DialogWidget. The widget belongs to the window while it is alive; ending it
// hands the widget back to the QtUi, which destroys it when no handler is running any more.
class QtWindow final : public Window, public std::enable_shared_from_this<QtWindow> {
 public:
  // Builds the widget (not shown). `owner` is the window a modal dialog belongs to, or nullptr.
  QtWindow(QtUi& ui, const DialogTemplate& tmpl, WindowHandler& handler, WindowRole role,
           QtWindow* owner);
  ~QtWindow() override;

  const DialogTemplate& Template() const override { return tmpl_; }
  bool Alive() const override { return widget_ != nullptr; }
  TANDRELL_WINDOW_OPERATIONS

  // For the QtUi.
  DialogWidget* widget() const { return widget_; }
  WindowHandler& handler() const { return handler_; }
  WindowRole role() const { return role_; }
  QtWindow* owner() const { return owner_; }
  // A modal dialog's End was called: its run returns `result()` once its loop has ended.
  bool ended() const { return ended_; }
  int result() const { return result_; }
  void MarkEnded(int result) {
    ended_ = true;
    result_ = result;
  }
  // Makes the window dead and gives up its widget, hidden and deaf, to the caller.
  DialogWidget* Detach();

 private:
  QtUi& ui_;
  const DialogTemplate tmpl_;
  WindowHandler& handler_;
  const WindowRole role_;
  QtWindow* owner_;
  DialogWidget* widget_ = nullptr;
  bool ended_ = false;
  int result_ = 0;
};

// The case-insensitive order of sorted lists: ASCII letters fold to lower case, every other
// byte compares as an unsigned value. True when `a` sorts before `b`.
bool ListOrderLess(std::string_view a, std::string_view b);

}  // namespace tandrell
