#include "platform/qt/qt_platform.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/qt/qt_test_support.h"

namespace tandrell {
namespace {

// Any close handling of the main window ends the process with a code of its own.
class ExitOnCommand final : public WindowHandler {
 public:
  void Command(Window&, int, Notify) override { std::_Exit(3); }
  void Destroying(Window&) override { std::_Exit(4); }
};

void RunUntilTheSessionEnds() {
  int argc = 1;
  char name[] = "tandrell";
  char* argv[] = {name, nullptr};
  QtPlatform platform(argc, argv);
  ExitOnCommand handler;
  auto main = platform.ui().CreateMainWindow(testing::SampleDialog(DialogKind::MainWindow), handler,
                                             ShowState::Normal);
  // What the session manager's "die" does, from inside the program's message loop.
  QTimer::singleShot(0, [] {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  });
  platform.ui().RunMessageLoop();
  std::_Exit(5);  // the loop must not come back
}

// Runs in a process of its own: the platform makes the one application object of a process.
TEST(QtPlatformTest, SessionEndEndsTheProgramWithoutItsCloseHandling) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUntilTheSessionEnds(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tandrell
