#include "platform/qt/qt_platform.h"

#include <QApplication>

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

}  // namespace

// Members in the order of their making; destroyed in reverse, the application object last.
// A shutdown of the desktop session needs no answer here: the session may end the program
// at any time, and nothing is saved for it (Qt does nothing on commitDataRequest by itself).
struct QtPlatform::Parts {
  Parts(int& argc, char** argv)
      : prepared(PrepareApplication(argc)),
        app(argc, argv),
        guard(QtInstanceGuard::DefaultSocketPath()) {
    QGuiApplication::setDesktopFileName(QStringLiteral("tandrell"));
  }

  int prepared;
  QApplication app;
  QtUi ui;
  QtInstanceGuard guard;
};

QtPlatform::QtPlatform(int& argc, char** argv) : parts_(std::make_unique<Parts>(argc, argv)) {}

QtPlatform::~QtPlatform() = default;

Ui& QtPlatform::ui() { return parts_->ui; }

InstanceGuard& QtPlatform::instanceGuard() { return parts_->guard; }

}  // namespace tandrell
