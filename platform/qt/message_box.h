#pragma once
#include <QMessageBox>
#include <QString>

#include "platform/ui.h"

namespace tandrell {

// A message box of the program: plain text, one of four icons, OK, Yes/No or Yes/No/Cancel with
// the first button as default. Escape and the frame's close give Cancel where there is a
// Cancel button and OK in a box with only OK; a Yes/No question cannot be escaped.
class ProgramMessageBox final : public QMessageBox {
 public:
  ProgramMessageBox(QWidget* parent, const QString& text, const QString& caption, MbIcon icon,
                    MbButtons buttons);

  // The answer, once the box has been closed. A box closed without an answer (its owner went
  // away) gives the answer that changes nothing: OK, No or Cancel.
  MbResult Answer() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  MbButtons buttons_;
};

}  // namespace tandrell
