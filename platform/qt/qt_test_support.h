#pragma once
// Helpers for the tests of the Qt backend (included by *_test.cpp only).
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "resources/dialog_template.h"

// Fontconfig keeps a cache for the life of the process that the leak checker of sanitized
// builds would report at exit; it is not ours to free.
extern "C" [[gnu::used]] inline const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace tandrell::testing {

// The one application object of the test program, made on first use and kept to the end.
inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "tandrell_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* made = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return made;
  }();
  return *app;
}

// Every top-level widget that exists, hidden or not.
inline std::vector<QWidget*> TopLevelWidgets() {
  const QWidgetList list = QApplication::topLevelWidgets();
  return std::vector<QWidget*>(list.begin(), list.end());
}

// Base of the Qt tests: the application exists, and no window is left over afterwards.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TopLevelWidgets().empty()) << TopLevelWidgets().size() << " windows left over";
  }
};

// A window handler that records what it is told and can act on commands.
class RecordingHandler : public WindowHandler {
 public:
  std::vector<std::pair<int, Notify>> commands;
  int setUps = 0;
  int destroyings = 0;
  std::function<void(Window&)> onSetUp;
  std::function<void(Window&)> onDestroying;
  // Replaces the standard handling when set.
  std::function<void(Window&, int, Notify)> onCommand;

  void SetUp(Window& window) override {
    ++setUps;
    if (onSetUp) onSetUp(window);
  }
  void Command(Window& window, int id, Notify what) override {
    commands.emplace_back(id, what);
    if (onCommand)
      onCommand(window, id, what);
    else
      WindowHandler::Command(window, id, what);
  }
  void Destroying(Window& window) override {
    ++destroyings;
    if (onDestroying) onDestroying(window);
  }
};

inline ControlTemplate MakeControl(int id, ControlKind kind, std::string text, int x, int y, int cx,
                                   int cy, bool tabStop = false, bool group = false) {
  return ControlTemplate{.id = id, .kind = kind, .text = std::move(text), .x = x, .y = y,
                         .cx = cx, .cy = cy, .tabStop = tabStop, .group = group};
}

// A small dialog with one control of most kinds: a default button OK (1), Cancel (2), a plain
// button 150, an edit field 147, a static 161, a sorted list 105 that reports double-clicks, an
// unsorted list 106, a combo box 112, two radio groups (134-135, 130-131), a check box 140 and a
// group box 200.
inline DialogTemplate SampleDialog(DialogKind kind = DialogKind::Modal) {
  DialogTemplate t;
  t.name = "DIALOG_SAMPLE";
  t.caption = "Sample";
  t.kind = kind;
  t.x = 10;
  t.y = 10;
  t.cx = 240;
  t.cy = 160;
  t.controls = {
      MakeControl(1, ControlKind::DefPushButton, "OK", 8, 140, 40, 14, true, true),
      MakeControl(2, ControlKind::PushButton, "Cancel", 56, 140, 40, 14, true, true),
      MakeControl(150, ControlKind::PushButton, "Other", 104, 140, 40, 14, true, true),
      MakeControl(147, ControlKind::Edit, "", 8, 8, 100, 12, true, true),
      MakeControl(161, ControlKind::Static, "Label", 8, 24, 100, 8),
      MakeControl(105, ControlKind::ListBox, "", 8, 36, 56, 48),
      MakeControl(106, ControlKind::ListBox, "", 72, 36, 56, 48),
      MakeControl(112, ControlKind::ComboBox, "", 8, 90, 100, 48, true),
      MakeControl(134, ControlKind::RadioButton, "First A", 140, 16, 80, 12, true, true),
      MakeControl(135, ControlKind::RadioButton, "Second A", 140, 30, 80, 12),
      MakeControl(130, ControlKind::RadioButton, "First B", 140, 56, 80, 12, true, true),
      MakeControl(131, ControlKind::RadioButton, "Second B", 140, 70, 80, 12),
      MakeControl(140, ControlKind::CheckBox, "Check", 140, 96, 80, 12, true, true),
      MakeControl(200, ControlKind::GroupBox, "Group", 136, 4, 96, 44),
  };
  t.controls[5].sorted = true;
  t.controls[5].notify = true;
  return t;
}

}  // namespace tandrell::testing
