/*
 * Connects a DialogWidget built from a DialogTemplate to the program's Window interface. Each
 * operation finds a control by id with widget_->Find and casts its Qt widget according to the
 * template's ControlKind. An id that is not found, or a control of the wrong kind, makes setters
 * do nothing and getters return "", 0, -1 or false. After Detach has cleared widget_, every call
 * behaves the same way. Notifications from the widget reach QtUi::Dispatch through the sink, and
 * End passes the window to QtUi::EndWindow.
 */
#include "platform/qt/qt_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialog_units.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/text_limit_validator.h"
#include "support/ascii_text.h"

namespace tandrell {
namespace {

// The string is built from pointer and size, so the string_view need not end in a null byte.
QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// toStdString gives UTF-8, so texts passed through ToQt and FromQt come back byte for byte, as the
// test with "Ærø – ü" checks.
std::string FromQt(const QString& text) { return text.toStdString(); }

Qt::WindowFlags FlagsFor(WindowRole role) {
  switch (role) {
    case WindowRole::Main:
      // Caption, window menu (with Close), minimize box; a fixed-size dialog frame.
      return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // Modal and Modeless share the caption-only frame returned below the switch.
    case WindowRole::Modal:
    case WindowRole::Modeless:
      break;
  }
  // Caption only: no window menu, so no close box.
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

// Gives the line edit of an Edit control or the text part of a ComboBox, and nullptr for any other
// kind; LimitText checks for nullptr before it uses the result.
QLineEdit* EditOf(const DialogControl& c) {
  switch (c.tmpl->kind) {
    case ControlKind::Edit:
      return static_cast<QLineEdit*>(c.widget);
    case ControlKind::ComboBox:
      return static_cast<QComboBox*>(c.widget)->lineEdit();
    default:
      return nullptr;
  }
}

// Sorted lists insert after the entries that do not sort after the new one.
template <typename TextAt>
int SortedPosition(int count, std::string_view entry, TextAt textAt) {
  int low = 0;
  int high = count;
  while (low < high) {
    const int mid = (low + high) / 2;
    // Equal entries are not less, so the search moves past them. Adding "[WORK]" to [-c-], [..],
    // [Letters], [work], A.TXT, b.txt probes index 3 ("[work]", equal, low=4), then 5 ("b.txt",
    // less, high=5), then 4 ("A.TXT", '[' is less than folded 'a', high=4), and returns 4.
    if (ListOrderLess(entry, textAt(mid)))
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

}  // namespace

// List boxes and combo boxes both sort through this one function, so they share one order.
bool ListOrderLess(std::string_view a, std::string_view b) { return LessIgnoreCase(a, b); }

QtWindow::QtWindow(QtUi& ui, const DialogTemplate& tmpl, WindowHandler& handler, WindowRole role,
                   QtWindow* owner)
    : ui_(ui), tmpl_(tmpl), handler_(handler), role_(role), owner_(owner) {
  // A window with an owner gets the owner's widget as its Qt parent; with no owner, or a dead one
  // whose widget() is nullptr, the widget is top-level.
  QWidget* parent = owner_ ? owner_->widget() : nullptr;
  widget_ = new DialogWidget(tmpl_, DialogUnits(QApplication::font()), parent, FlagsFor(role_));
  // Only the main window, the one role whose frame has a close box, passes true.
  widget_->SetFrameCloseIsCancel(role_ == WindowRole::Main);
  // The lambda captures this, which is why Detach clears the sink before the widget is handed to a
  // caller that may keep it after the window is gone.
  widget_->SetSink([this](int id, Notify what) { ui_.Dispatch(*this, id, what); });
}

// Deletes the widget only if it was never detached; otherwise Detach returns nullptr and the
// delete does nothing.
QtWindow::~QtWindow() { delete Detach(); }

// widget_ is cleared first, so Alive() turns false at once. The widget is hidden and stops
// reporting, and the caller owns it from then on.
DialogWidget* QtWindow::Detach() {
  DialogWidget* widget = widget_;
  widget_ = nullptr;
  if (widget) {
    widget->SetSink(nullptr);
    widget->hide();
  }
  return widget;
}

void QtWindow::SetCaption(std::string_view caption) {
  if (widget_) widget_->setWindowTitle(ToQt(caption));
}

void QtWindow::ShowControl(int id, bool show) {
  if (!widget_) return;
  if (DialogControl* c = widget_->Find(id)) widget_->ShowControl(*c, show);
}

bool QtWindow::ControlShown(int id) const {
  if (!widget_) return false;
  const DialogControl* c = widget_->Find(id);
  // isHidden reports the control's own hidden flag, so a control in a window that has not been
  // shown yet still counts as shown.
  return c != nullptr && !c->widget->isHidden();
}

void QtWindow::SetProgress(int id, int position) {
  if (!widget_) return;
  // std::clamp turns a position below 0 into 0 and one above kProgressMax into kProgressMax.
  const DialogControl* c = widget_->Find(id);
  // An unchanged position costs nothing: the bar repaints only when it moves.
  if (c && c->tmpl->kind == ControlKind::ProgressBar)
    static_cast<QProgressBar*>(c->widget)->setValue(std::clamp(position, 0, kProgressMax));
}

int QtWindow::Progress(int id) const {
  if (!widget_) return 0;
  const DialogControl* c = widget_->Find(id);
  // 0 is also what an empty bar reports, so a caller cannot tell it apart from a missing or wrong
  // control.
  if (!c || c->tmpl->kind != ControlKind::ProgressBar) return 0;
  return static_cast<QProgressBar*>(c->widget)->value();
}

std::string QtWindow::Text(int id) const {
  if (!widget_) return {};
  const DialogControl* c = widget_->Find(id);
  if (!c) return {};
  // Icons give their template text, because SetText leaves icons alone; lists and progress bars
  // have no text and give "".
  switch (c->tmpl->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      return FromQt(static_cast<QAbstractButton*>(c->widget)->text());
    case ControlKind::Edit:
    case ControlKind::ComboBox:
      return FromQt(EditOf(*c)->text());
    case ControlKind::Static:
    case ControlKind::StaticCentered:
      return FromQt(static_cast<QLabel*>(c->widget)->text());
    case ControlKind::GroupBox:
      return FromQt(static_cast<QGroupBox*>(c->widget)->title());
    case ControlKind::Icon:
      return c->tmpl->text;  // the icon's resource name
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
      break;
  }
  return {};
}

void QtWindow::SetText(int id, std::string_view text) {
  if (!widget_) return;
  DialogControl* c = widget_->Find(id);
  if (!c) return;
  const QString value = ToQt(text);
  switch (c->tmpl->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
      static_cast<QAbstractButton*>(c->widget)->setText(value);
      break;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
      // A text set by the program may be longer than the user may type.
      if (c->limit) c->limit->TextSet(static_cast<int>(value.size()));
      // The validator gets the new length before the text is set. With limit 4, setting
      // "123456789" raises the allowance to 9, and one backspace lowers it to 8, so typing is then
      // refused.
      EditOf(*c)->setText(value);
      break;
    case ControlKind::Static:
    case ControlKind::StaticCentered:
      static_cast<QLabel*>(c->widget)->setText(value);
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(c->widget)->setTitle(value);
      break;
    case ControlKind::Icon:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
      break;
  }
}

void QtWindow::LimitText(int id, int chars) {
  if (!widget_) return;
  DialogControl* c = widget_->Find(id);
  // Only edits and combo text parts take a limit; for other kinds EditOf gives nullptr and nothing
  // changes.
  QLineEdit* edit = c ? EditOf(*c) : nullptr;
  if (!edit) return;
  if (chars <= 0) chars = 32767;  // no limit of its own: the edit control's largest
  // The validator is made once per control and kept in c->limit, with the edit as its Qt parent. A
  // later call only moves the limit and keeps the allowance left by text already set.
  if (c->limit) {
    c->limit->SetLimit(chars);
  } else {
    // It starts from the edit's current length, so text already longer than chars is not cut.
    c->limit = new TextLimitValidator(chars, static_cast<int>(edit->text().size()), edit);
    edit->setValidator(c->limit);
  }
}

bool QtWindow::Checked(int id) const {
  if (!widget_) return false;
  const DialogControl* c = widget_->Find(id);
  if (!c || (c->tmpl->kind != ControlKind::RadioButton && c->tmpl->kind != ControlKind::CheckBox))
    return false;
  return static_cast<QAbstractButton*>(c->widget)->isChecked();
}

void QtWindow::SetChecked(int id, bool checked) {
  if (!widget_) return;
  DialogControl* c = widget_->Find(id);
  // Only this control changes, also for a radio button: the program sets a whole group itself.
  if (c && (c->tmpl->kind == ControlKind::RadioButton || c->tmpl->kind == ControlKind::CheckBox))
    static_cast<QAbstractButton*>(c->widget)->setChecked(checked);
}

void QtWindow::ListClear(int id) {
  if (!widget_) return;
  DialogControl* c = widget_->Find(id);
  if (!c) return;
  if (c->tmpl->kind == ControlKind::ListBox) {
    static_cast<QListWidget*>(c->widget)->clear();
  } else if (c->tmpl->kind == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(c->widget);
    // Emptying the list leaves the text part as it was.
    const QString text = combo->currentText();
    // The text is read before clear() and set again after it, so a typed "typed" survives emptying
    // the list.
    combo->clear();
    combo->setEditText(text);
  }
}

int QtWindow::ListAdd(int id, std::string_view entry) {
  if (!widget_) return -1;
  DialogControl* c = widget_->Find(id);
  if (!c) return -1;
  const QString value = ToQt(entry);
  if (c->tmpl->kind == ControlKind::ListBox) {
    auto* list = static_cast<QListWidget*>(c->widget);
    // An unsorted list appends, so the index returned is the old count.
    int at = list->count();
    if (c->tmpl->sorted)
      at = SortedPosition(list->count(), entry,
                          [list](int i) { return FromQt(list->item(i)->text()); });
    list->insertItem(at, value);
    return at;
  }
  if (c->tmpl->kind == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(c->widget);
    int at = combo->count();
    if (c->tmpl->sorted)
      at = SortedPosition(combo->count(), entry,
                          [combo](int i) { return FromQt(combo->itemText(i)); });
    // Inserting must not change the text part, even into an empty list.
    const QString text = combo->currentText();
    const int selected = combo->currentIndex();
    combo->insertItem(at, value);
    // With an entry selected nothing is restored. With none selected, the index goes back to -1
    // and the saved text is shown again.
    if (selected < 0) {
      combo->setCurrentIndex(-1);
      combo->setEditText(text);
    }
    return at;
  }
  // Controls that are not lists give -1, as a missing control or a dead window does.
  return -1;
}

int QtWindow::ListCount(int id) const {
  if (!widget_) return 0;
  const DialogControl* c = widget_->Find(id);
  if (!c) return 0;
  if (c->tmpl->kind == ControlKind::ListBox) return static_cast<QListWidget*>(c->widget)->count();
  if (c->tmpl->kind == ControlKind::ComboBox) return static_cast<QComboBox*>(c->widget)->count();
  return 0;
}

int QtWindow::ListSelection(int id) const {
  if (!widget_) return -1;
  const DialogControl* c = widget_->Find(id);
  if (!c) return -1;
  if (c->tmpl->kind == ControlKind::ListBox) {
    auto* list = static_cast<QListWidget*>(c->widget);
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // A list reports the row of its first selected item, or -1 when no item is selected.
    return selected.isEmpty() ? -1 : list->row(selected.first());
  }
  if (c->tmpl->kind == ControlKind::ComboBox)
    return static_cast<QComboBox*>(c->widget)->currentIndex();
  return -1;
}

std::string QtWindow::ListItem(int id, int index) const {
  if (!widget_) return {};
  const DialogControl* c = widget_->Find(id);
  // A negative index is refused here. Each kind then checks the upper bound, so index 3 in a list
  // of three entries gives "".
  if (!c || index < 0) return {};
  if (c->tmpl->kind == ControlKind::ListBox) {
    auto* list = static_cast<QListWidget*>(c->widget);
    return index < list->count() ? FromQt(list->item(index)->text()) : std::string();
  }
  if (c->tmpl->kind == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(c->widget);
    return index < combo->count() ? FromQt(combo->itemText(index)) : std::string();
  }
  return {};
}

void QtWindow::ListSelect(int id, int index) {
  if (!widget_) return;
  DialogControl* c = widget_->Find(id);
  if (!c) return;
  if (c->tmpl->kind == ControlKind::ListBox) {
    auto* list = static_cast<QListWidget*>(c->widget);
    // An index outside 0..count-1, such as -1 or 7 with three entries, clears both the selection
    // and the current row.
    if (index >= 0 && index < list->count()) {
      // ClearAndSelect leaves this row as the only one selected, and scrollToItem brings it into
      // view.
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      list->scrollToItem(list->item(index));
    } else {
      list->clearSelection();
      list->setCurrentRow(-1);
    }
  } else if (c->tmpl->kind == ControlKind::ComboBox) {
    auto* combo = static_cast<QComboBox*>(c->widget);
    // Selecting an entry shows it in the text part; selecting none empties it.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    // When no entry ends up current, the text part is emptied explicitly, so ListSelect(112, -1)
    // makes Text give "".
    if (combo->currentIndex() < 0) combo->setEditText(QString());
  }
}

// The window only hands itself and the result to QtUi::EndWindow.
void QtWindow::End(int result) { ui_.EndWindow(*this, result); }

}  // namespace tandrell
