#include "platform/qt/qt_platform.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>

#include "platform/qt/qt_instance_guard.h"
#include "platform/qt/qt_ui.h"

namespace tandrell {
namespace {

// Runs before the application object exists: the X window class of every window ("TANDRELL")
// comes from the application name.
int PrepareApplication(int& argc) {
  QCoreApplication::setApplicationName(QStringLiteral("TANDRELL"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tandrell"));
  return argc;
}

// The desktop session ends the program (Qt's quit request): it ends at once, with exit code 0,
// as under a shutdown of the windowing system. No window's close handling runs and nothing is
// saved. Nothing is cut in half either: events are only dispatched between two file
// operations. Left to Qt, the request would close the windows through their handlers and then
// make every later event loop of the program return at once.
class SessionEnd final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return false;
  }
};

}  // namespace

// Members in the order of their making; destroyed in reverse, the application object last.
// The session's question whether it may end (commitDataRequest) gets Qt's own answer, yes,
// and nothing is saved for it.
struct QtPlatform::Parts {
  Parts(int& argc, char** argv)
      : prepared(PrepareApplication(argc)),
        app(argc, argv),
        guard(QtInstanceGuard::DefaultSocketPath()) {
    QGuiApplication::setDesktopFileName(QStringLiteral("tandrell"));
    app.installEventFilter(&sessionEnd);
  }

  int prepared;
  QApplication app;
  SessionEnd sessionEnd;
  QtUi ui;
  QtInstanceGuard guard;
};

QtPlatform::QtPlatform(int& argc, char** argv) : parts_(std::make_unique<Parts>(argc, argv)) {}

QtPlatform::~QtPlatform() = default;

Ui& QtPlatform::ui() { return parts_->ui; }

InstanceGuard& QtPlatform::instanceGuard() { return parts_->guard; }

}  // namespace tandrell
