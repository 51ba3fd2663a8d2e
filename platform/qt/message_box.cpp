#include "platform/qt/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace tandrell {
namespace {

QMessageBox::Icon IconOf(MbIcon icon) {
  switch (icon) {
    case MbIcon::Exclamation:
      return QMessageBox::Warning;
    case MbIcon::Information:
      return QMessageBox::Information;
    case MbIcon::Stop:
      return QMessageBox::Critical;
    case MbIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

ProgramMessageBox::ProgramMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                     MbIcon icon, MbButtons buttons)
    : QMessageBox(parent), buttons_(buttons) {
  setWindowTitle(caption);
  setTextFormat(Qt::PlainText);
  setText(text);
  setIcon(IconOf(icon));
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
      setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
      break;
    case MbButtons::YesNoCancel:
      setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      setDefaultButton(QMessageBox::Yes);
      setEscapeButton(QMessageBox::Cancel);
      break;
  }
}

MbResult ProgramMessageBox::Answer() const {
  switch (standardButton(clickedButton())) {
    case QMessageBox::Ok:
      return MbResult::Ok;
    case QMessageBox::Yes:
      return MbResult::Yes;
    case QMessageBox::No:
      return MbResult::No;
    case QMessageBox::Cancel:
      return MbResult::Cancel;
    default:
      break;
  }
  switch (buttons_) {
    case MbButtons::Ok:
      return MbResult::Ok;
    case MbButtons::YesNo:
      return MbResult::No;
    case MbButtons::YesNoCancel:
      break;
  }
  return MbResult::Cancel;
}

void ProgramMessageBox::keyPressEvent(QKeyEvent* event) {
  if (buttons_ == MbButtons::YesNo && event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QMessageBox::keyPressEvent(event);
}

void ProgramMessageBox::closeEvent(QCloseEvent* event) {
  if (buttons_ == MbButtons::YesNo) {
    event->ignore();
    return;
  }
  QMessageBox::closeEvent(event);
}

}  // namespace tandrell
