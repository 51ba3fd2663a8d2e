#include "platform/qt/message_box.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QPushButton>
#include <QScreen>

#include "support/lookup.h"

namespace tandrell {
namespace {

constexpr std::pair<MbIcon, QMessageBox::Icon> kIcons[] = {
    {MbIcon::Exclamation, QMessageBox::Warning},
    {MbIcon::Information, QMessageBox::Information},
    {MbIcon::Stop, QMessageBox::Critical},
    {MbIcon::Question, QMessageBox::Question},
};

// The answer each button gives.
constexpr std::pair<QMessageBox::StandardButton, MbResult> kAnswers[] = {
    {QMessageBox::Ok, MbResult::Ok},
    {QMessageBox::Yes, MbResult::Yes},
    {QMessageBox::No, MbResult::No},
    {QMessageBox::Cancel, MbResult::Cancel},
};

// The answer of a box closed without a button (by its close box, or Escape where it has no
// escape button): the one that changes nothing.
constexpr std::pair<MbButtons, MbResult> kClosedAnswers[] = {
    {MbButtons::Ok, MbResult::Ok},
    {MbButtons::YesNo, MbResult::No},
    {MbButtons::YesNoCancel, MbResult::Cancel},
};

}  // namespace

QPoint CentredPosition(const QRect& anchor, const QSize& size, const QRect& area) {
  QPoint at = anchor.topLeft() + QPoint((anchor.width() - size.width()) / 2,
                                        (anchor.height() - size.height()) / 2);
  if (area.isValid()) {
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
  }
  return at;
}

ProgramMessageBox::ProgramMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                     MbIcon icon, MbButtons buttons,
                                     Qt::WindowModality modality)
    : QMessageBox(parent), buttons_(buttons) {
  setWindowModality(modality);
  setWindowTitle(caption);
  setTextFormat(Qt::PlainText);
  setText(text);
  setIcon(LookUp(kIcons, icon, QMessageBox::NoIcon));
  // A caption with a close box, no minimize or maximize box: the frame of a message box.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  switch (buttons_) {
    case MbButtons::Ok:
      setStandardButtons(QMessageBox::Ok);
      setDefaultButton(QMessageBox::Ok);
      setEscapeButton(QMessageBox::Ok);
      break;
    case MbButtons::YesNo:
      setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      setDefaultButton(QMessageBox::Yes);
      // A question that must be answered: no close box.
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    case MbButtons::YesNoCancel:
      setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      setDefaultButton(QMessageBox::Yes);
      setEscapeButton(QMessageBox::Cancel);
      break;
  }
  setWindowFlags(flags);
}

MbResult ProgramMessageBox::Answer() const {
  const MbResult closed = LookUp(kClosedAnswers, buttons_, MbResult::Cancel);
  return LookUp(kAnswers, standardButton(clickedButton()), closed);
}

void ProgramMessageBox::keyPressEvent(QKeyEvent* event) {
  if (buttons_ == MbButtons::YesNo && event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMessageBox::keyPressEvent(event);
}

void ProgramMessageBox::showEvent(QShowEvent* event) {
  // The box has its size only now; it is placed before the window system maps it, so it never
  // shows up elsewhere first.
  QMessageBox::showEvent(event);
  const QWidget* anchor = anchor_;
  const bool useAnchor = anchor && anchor->isVisible() && !anchor->isMinimized();
  QScreen* screen = useAnchor ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame the window manager puts around the box is not known before it is mapped, and
  // the position given is that of the box's inside: centre the inside over the anchor's
  // inside. Both get the same decorations, so their frames are centred as well. The frame is
  // taken to be the anchor's when keeping the box on the screen.
  QMargins frame;
  if (useAnchor) {
    const QRect outer = anchor->frameGeometry();
    const QRect inner = anchor->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  const QRect area = screen->availableGeometry().marginsRemoved(frame);
  move(CentredPosition(useAnchor ? anchor->geometry() : area, size(), area));
}

void ProgramMessageBox::closeEvent(QCloseEvent* event) {
  if (buttons_ == MbButtons::YesNo) {
    event->ignore();
    return;
  }
  QMessageBox::closeEvent(event);
}

}  // namespace tandrell
