#include "platform/qt/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>

#include "platform/qt/tandrell_icon_qt.h"

namespace tandrell {

HelpWindow::HelpWindow() : QTextBrowser(nullptr) {
  setWindowTitle(QStringLiteral("Tandrell Help"));
  setWindowIcon(TandrellIcon());
  setOpenExternalLinks(true);
  resize(640, 520);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

void HelpWindow::Open(const QString& hostPath) {
  QFile file(hostPath);
  if (hostPath.isEmpty() || !QFileInfo(hostPath).isFile() || !file.open(QIODevice::ReadOnly)) {
    setSource(QUrl());
    setHtml(QStringLiteral("<h2>Help is not available</h2><p>The help file</p><p><tt>%1</tt></p>"
                           "<p>cannot be opened.</p>")
                .arg(hostPath.toHtmlEscaped()));
    return;
  }
  const QString text = QString::fromUtf8(file.readAll());
  const QUrl url = QUrl::fromLocalFile(QFileInfo(hostPath).absoluteFilePath());
  if (Qt::mightBeRichText(text)) {
    // Loaded through the URL, so that relative links resolve against the file's folder.
    setSource(url, QTextDocument::HtmlResource);
    // Reloading the same file keeps the old position; the contents are at the top.
    verticalScrollBar()->setValue(0);
  } else {
    setSource(QUrl());
    setPlainText(text);
  }
}

}  // namespace tandrell
