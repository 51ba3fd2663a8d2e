// tandrell-editor FILE: the plain-text editor that Tandrell starts to edit its settings file.

#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QStringList>

#include "editor/editor_window.h"
#include "platform/qt/tandrell_icon_qt.h"

int main(int argc, char** argv) {
  if (argc < 2) {  // before the window system is asked for anything
    std::fprintf(stderr, "usage: tandrell-editor FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tandrell-editor"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tandrell Editor"));
  // Its own app id, named after its hidden desktop entry, which gives its windows the program's
  // icon in task bars and switchers (on Wayland the compositor takes the icon from there).
  QGuiApplication::setDesktopFileName(QStringLiteral("tandrell-editor"));
  QApplication::setWindowIcon(tandrell::TandrellIcon());

  const QStringList args = QApplication::arguments();
  if (args.size() != 2 || args[1].isEmpty()) {
    std::fprintf(stderr, "usage: tandrell-editor FILE\n");
    return 2;
  }

  tandrell::editor::EditorWindow window(args[1]);
  QString error;
  if (!window.Load(error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Tandrell Editor"),
                          QStringLiteral("Cannot open %1:\n%2").arg(args[1], error));
    return 1;
  }

  // The program that started the editor says how its window is to be shown.
  const QByteArray show = qgetenv("TANDRELL_SHOW");
  if (show == "maximized")
    window.showMaximized();
  else if (show == "minimized")
    window.showMinimized();
  else
    window.show();
  return QApplication::exec();
}
