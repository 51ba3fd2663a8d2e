#include "platform/qt/dialog_widget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/tandrell_icon_qt.h"
#include "resources/control_ids.h"

namespace tandrell {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// An automatic radio button: pressing it always checks it (never unchecks). Exclusivity within
// its group is the dialog's business, so that the program may set each button on its own.
// Like every button of a dialog, it reacts to a click anywhere in its rectangle.
class AutoRadioButton final : public QRadioButton {
 public:
  AutoRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
  }

 protected:
  void nextCheckState() override { setChecked(true); }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class AutoCheckBox final : public QCheckBox {
 public:
  AutoCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsPushButton(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}

// Controls the user can reach by clicking even without a tab stop.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static:
    case ControlKind::StaticCentered:
    case ControlKind::Icon:
    case ControlKind::GroupBox:
    case ControlKind::ProgressBar:
      return false;
    default:
      return true;
  }
}

}  // namespace

DialogWidget::DialogWidget(const DialogTemplate& tmpl, const DialogUnits& units, QWidget* parent,
                           Qt::WindowFlags flags)
    : QWidget(parent, flags), tmpl_(tmpl), units_(units) {
  setWindowTitle(ToQt(tmpl_.caption));
  controls_.reserve(tmpl_.controls.size());
  int group = 0;
  for (std::size_t i = 0; i < tmpl_.controls.size(); ++i) {
    const ControlTemplate& c = tmpl_.controls[i];
    if (c.group && i > 0) ++group;
    DialogControl control;
    control.tmpl = &c;
    control.group = group;
    controls_.push_back(control);
    controls_.back().widget = MakeControl(i);
  }
  // Group boxes are frames drawn behind the controls they surround, not their parents.
  for (const DialogControl& control : controls_)
    if (control.tmpl->kind == ControlKind::GroupBox) control.widget->lower();
  const int widest = 2 * units_.baseX();
  while (!TextsFit(units_) && units_.baseX() < widest)
    units_ = DialogUnits(units_.baseX() + 1, units_.baseY());
  Layout();
}

DialogWidget::~DialogWidget() = default;

QWidget* DialogWidget::MakeControl(std::size_t index) {
  const ControlTemplate& c = *controls_[index].tmpl;
  const int id = c.id;
  QWidget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* button = new QPushButton(ToQt(c.text), this);
      // Enter presses a push button that has the focus, as in any dialog.
      button->setAutoDefault(true);
      if (c.kind == ControlKind::DefPushButton && !defaultButton_) {
        defaultButton_ = button;
        button->setDefault(true);
      }
      connect(button, &QPushButton::clicked, this, [this, id] { Emit(id, Notify::Clicked); });
      widget = button;
      break;
    }
    case ControlKind::Edit:
      widget = new QLineEdit(this);
      break;
    case ControlKind::Static:
    case ControlKind::StaticCentered: {
      auto* label = new QLabel(this);
      // Paths and file names are shown as they are, never as markup.
      label->setTextFormat(Qt::PlainText);
      label->setText(ToQt(c.text));
      label->setAlignment(
          (c.kind == ControlKind::StaticCentered ? Qt::AlignHCenter : Qt::AlignLeft) |
          Qt::AlignTop);
      widget = label;
      break;
    }
    case ControlKind::Icon: {
      auto* label = new QLabel(this);
      label->setPixmap(TandrellIconPixmap());
      widget = label;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(this);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setVerticalScrollBarPolicy(c.alwaysShowScrollBar ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAsNeeded);
      if (c.notify)
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { Emit(id, Notify::DoubleClicked); });
      widget = list;
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(this);
      combo->setEditable(true);
      // The list holds what the program puts in it; Enter in the text part neither adds the
      // text nor chooses a matching entry.
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setDuplicatesEnabled(true);
      // Only a choice of the user is reported; the program's own changes never are.
      connect(combo, &QComboBox::activated, this, [this, id] { Emit(id, Notify::SelChange); });
      widget = combo;
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = new AutoRadioButton(ToQt(c.text), this);
      connect(radio, &QRadioButton::clicked, this, [this, index, id] {
        RadioChosen(index);
        Emit(id, Notify::Clicked);
      });
      widget = radio;
      break;
    }
    case ControlKind::CheckBox: {
      auto* check = new AutoCheckBox(ToQt(c.text), this);
      connect(check, &QCheckBox::clicked, this, [this, id] { Emit(id, Notify::Clicked); });
      widget = check;
      break;
    }
    case ControlKind::GroupBox:
      widget = new QGroupBox(ToQt(c.text), this);
      break;
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(this);
      bar->setRange(0, kProgressMax);
      bar->setValue(0);
      // A few pixels high: no room for a percentage.
      bar->setTextVisible(false);
      widget = bar;
      break;
    }
  }
  if (c.hidden) widget->hide();
  if (TakesFocus(c.kind)) {
    widget->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    widget->installEventFilter(this);
  } else {
    widget->setFocusPolicy(Qt::NoFocus);
  }
  return widget;
}

int DialogWidget::NeededWidth(std::size_t index) const {
  const ControlTemplate& c = *controls_[index].tmpl;
  if (c.text.empty()) return 0;
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(ToQt(c.text));
  switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return textWidth + 2 * metrics.averageCharWidth();
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      return controls_[index].widget->sizeHint().width();
    case ControlKind::Static:
    case ControlKind::StaticCentered:
      // Texts of more than one line wrap instead.
      return c.cy >= 16 ? 0 : textWidth + 1;
    case ControlKind::GroupBox:
      return textWidth + 3 * metrics.averageCharWidth();
    default:
      return 0;
  }
}

bool DialogWidget::TextsFit(const DialogUnits& units) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (NeededWidth(i) > units.X(controls_[i].tmpl->cx)) return false;
  return true;
}

int DialogWidget::Height() const {
  // Shown controls below the template's height extend the dialog, with the margin of a dialog's
  // bottom edge.
  constexpr int kBottomMargin = 6;
  int cy = tmpl_.cy;
  for (const DialogControl& control : controls_) {
    const ControlTemplate& c = *control.tmpl;
    if (!control.widget->isHidden()) cy = std::max(cy, c.y + c.cy + kBottomMargin);
  }
  return units_.Y(cy);
}

void DialogWidget::ShowControl(DialogControl& control, bool show) {
  if (control.widget->isHidden() != show) return;
  control.widget->setVisible(show);
  const int height = Height();
  if (height != this->height()) setFixedSize(units_.X(tmpl_.cx), height);
}

void DialogWidget::Layout() {
  setFixedSize(units_.X(tmpl_.cx), Height());
  const int line = QFontMetrics(font()).height();
  for (const DialogControl& control : controls_) {
    const ControlTemplate& c = *control.tmpl;
    const QRect rect = units_.Rect(c.x, c.y, c.cx, c.cy);
    switch (c.kind) {
      case ControlKind::Icon:
        // An icon control takes the size of its icon, whatever the template says.
        control.widget->setGeometry(QRect(rect.topLeft(), TandrellIconPixmap().size()));
        break;
      case ControlKind::ComboBox: {
        // The template's height is that of the dropped-down list.
        auto* combo = static_cast<QComboBox*>(control.widget);
        const int closed = combo->sizeHint().height();
        combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / std::max(1, line)));
        combo->setGeometry(rect.x(), rect.y(), rect.width(), closed);
        break;
      }
      case ControlKind::Static:
      case ControlKind::StaticCentered:
        // Texts wrap at word ends where the control has room for more than one line; a
        // one-line control clips what does not fit.
        static_cast<QLabel*>(control.widget)->setWordWrap(rect.height() >= 2 * line);
        // Of fixed size, as the template says: a new text then asks the dialog for no new
        // layout, which a progress dialog would otherwise be asked after every file.
        control.widget->setFixedSize(rect.size());
        control.widget->move(rect.topLeft());
        break;
      default:
        control.widget->setGeometry(rect);
        break;
    }
  }
}

DialogControl* DialogWidget::Find(int id) {
  for (DialogControl& control : controls_)
    if (control.tmpl->id == id) return &control;
  return nullptr;
}

const DialogControl* DialogWidget::Find(int id) const {
  return const_cast<DialogWidget*>(this)->Find(id);
}

std::size_t DialogWidget::IndexOf(const QObject* widget) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].widget == widget) return i;
  return kNone;
}

void DialogWidget::Emit(int id, Notify what) {
  // A copy: the receiver may replace the sink (ending the window) while it runs.
  Sink sink = sink_;
  if (sink) sink(id, what);
}

void DialogWidget::FocusFirstControl() {
  const DialogControl* first = nullptr;
  for (const DialogControl& control : controls_) {
    if (control.tmpl->tabStop && control.widget->isEnabled() && TakesFocus(control.tmpl->kind)) {
      first = &control;
      break;
    }
  }
  if (!first) {
    for (const DialogControl& control : controls_) {
      if (TakesFocus(control.tmpl->kind) && control.widget->isEnabled()) {
        first = &control;
        break;
      }
    }
  }
  if (!first) return;
  QWidget* target = first->widget;
  if (first->tmpl->kind == ControlKind::PushButton && defaultButton_ && defaultButton_->isEnabled())
    target = defaultButton_;
  target->setFocus(Qt::OtherFocusReason);
  ShowAsDefault(qobject_cast<QPushButton*>(target));
}

void DialogWidget::ShowAsDefault(QPushButton* focused) {
  // Like the dialog manager: a push button with the focus is the one Enter presses and is drawn
  // as the default; elsewhere the template's default push button is.
  QPushButton* shown = focused ? focused : defaultButton_;
  for (const DialogControl& control : controls_) {
    if (!IsPushButton(control.tmpl->kind)) continue;
    auto* button = static_cast<QPushButton*>(control.widget);
    button->setDefault(button == shown);
  }
}

void DialogWidget::RadioChosen(std::size_t index) {
  const int group = controls_[index].group;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const DialogControl& control = controls_[i];
    if (i != index && control.group == group && control.tmpl->kind == ControlKind::RadioButton)
      static_cast<QRadioButton*>(control.widget)->setChecked(false);
  }
}

bool DialogWidget::MoveInRadioGroup(std::size_t index, bool forward) {
  const int group = controls_[index].group;
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const DialogControl& control = controls_[i];
    if (control.group == group && control.tmpl->kind == ControlKind::RadioButton &&
        control.widget->isEnabled())
      members.push_back(i);
  }
  if (members.size() < 2) return false;
  std::size_t at = 0;
  while (at < members.size() && members[at] != index) ++at;
  if (at == members.size()) return false;
  const std::size_t next =
      members[forward ? (at + 1) % members.size() : (at + members.size() - 1) % members.size()];
  auto* radio = static_cast<QRadioButton*>(controls_[next].widget);
  radio->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // Moving onto an automatic radio button chooses it.
  radio->click();
  return true;
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods == Qt::NoModifier) {
        // Reaches here only when no push button has the focus (a focused one presses itself).
        if (defaultButton_)
          defaultButton_->click();
        else
          Emit(kIdOk, Notify::Clicked);
        return;
      }
      break;
    case Qt::Key_Escape:
      if (mods == Qt::NoModifier) {
        Emit(kIdCancel, Notify::Clicked);
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The window never closes itself: the program ends it. A dialog has no close box and ignores
  // the attempt; the main window turns it into Cancel.
  event->ignore();
  if (frameCloseIsCancel_) Emit(kIdCancel, Notify::Clicked);
}

void DialogWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A dialog has its size from its template and offers no maximize box; a window manager or a
  // title bar drawn by Qt (on Wayland) may still maximize it, which would only move the fixed
  // window into a corner of the screen. Back to its normal place at once.
  if (event->type() == QEvent::WindowStateChange &&
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const std::size_t index = IndexOf(watched);
    if (index != kNone)
      ShowAsDefault(IsPushButton(controls_[index].tmpl->kind)
                        ? static_cast<QPushButton*>(controls_[index].widget)
                        : nullptr);
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::size_t index = IndexOf(watched);
    if (index != kNone && controls_[index].tmpl->kind == ControlKind::RadioButton &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right:
          if (MoveInRadioGroup(index, true)) return true;
          break;
        case Qt::Key_Up:
        case Qt::Key_Left:
          if (MoveInRadioGroup(index, false)) return true;
          break;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tandrell
