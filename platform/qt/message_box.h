#pragma once
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/ui.h"

namespace tandrell {

// A message box of the program: plain text, one of four icons, OK, Yes/No or Yes/No/Cancel with
// the first button as default. Escape and the frame's close give Cancel where there is a
// Cancel button and OK in a box with only OK; a Yes/No question cannot be escaped.
class ProgramMessageBox final : public QMessageBox {
 public:
  // `modality`: Qt::WindowModal blocks the parent, Qt::NonModal nothing. It is set here, before
  // the frame, since setting a modality afterwards would add a close box to the frame.
  ProgramMessageBox(QWidget* parent, const QString& text, const QString& caption, MbIcon icon,
                    MbButtons buttons, Qt::WindowModality modality);

  // The answer, once the box has been closed. A box closed without an answer (its owner went
  // away) gives the answer that changes nothing: OK, No or Cancel.
  MbResult Answer() const;

  // The window the box stands centred over when it is shown: its owner, or the main window for
  // a box without owner. Without one (or when it is hidden or minimized) the box stands in the
  // middle of the screen.
  void SetAnchor(QWidget* anchor) { anchor_ = anchor; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  MbButtons buttons_;
  QPointer<QWidget> anchor_;
};

// The top left corner of a window frame of `size` centred over the frame `anchor`, moved as
// little as needed to lie wholly within `area` (the screen's work area); a window larger than
// the area keeps its top left corner in it.
QPoint CentredPosition(const QRect& anchor, const QSize& size, const QRect& area);

}  // namespace tandrell
