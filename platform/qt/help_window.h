#pragma once
#include <QString>
#include <QTextBrowser>

namespace tandrell {

// The window that shows the help file: an HTML document (plain text is shown as such), opened
// at its beginning, which is its contents. Links within the file and to files beside it are
// followed; links to web pages open in the desktop's browser. A file that cannot be read gives
// a short explanation in the window instead. Escape closes it, as it closes a help viewer.
class HelpWindow final : public QTextBrowser {
 public:
  HelpWindow();

  // Shows `hostPath` from its start.
  void Open(const QString& hostPath);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tandrell
