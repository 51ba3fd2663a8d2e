#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include <QWidget>

#include "platform/qt/dialog_units.h"
#include "platform/ui.h"
#include "resources/dialog_template.h"

class QPushButton;

namespace tandrell {

class TextLimitValidator;

// One control of a dialog widget, in template order.
struct DialogControl {
  // Into the widget's own copy of the template.
  const ControlTemplate* tmpl = nullptr;
  // QPushButton, QLineEdit, QLabel, QListWidget, QComboBox, QRadioButton, QCheckBox, QGroupBox
  // or QProgressBar, by tmpl->kind.
  QWidget* widget = nullptr;
  // Keyboard group; the radio buttons of one group are exclusive.
  int group = 0;
  // Edit fields and combo boxes once a typing limit is set.
  TextLimitValidator* limit = nullptr;
};

// The Qt widget of a window built from a dialog template: real controls at the template's
// places, sized in dialog units of the application font, with the keyboard interface of a
// dialog (Tab in template order, Enter for the focused or default push button, Escape for
// Cancel, arrow keys within a radio group). Control events go to a sink as (id, Notify); a
// widget whose sink is empty reacts to the user but tells nobody.
class DialogWidget final : public QWidget {
 public:
  using Sink = std::function<void(int id, Notify what)>;

  // `units` are the font's dialog units. Where a text of the template would not fit its
  // control in this font, the horizontal unit grows until every one does, so that the whole
  // layout widens evenly instead of cutting texts off.
  DialogWidget(const DialogTemplate& tmpl, const DialogUnits& units, QWidget* parent,
               Qt::WindowFlags flags);
  ~DialogWidget() override;

  // The units the widget was laid out in.
  const DialogUnits& Units() const { return units_; }

  const DialogTemplate& Template() const { return tmpl_; }
  const std::vector<DialogControl>& Controls() const { return controls_; }
  // The first control with identifier `id`, or nullptr.
  DialogControl* Find(int id);
  const DialogControl* Find(int id) const;

  // Shows or hides a control. The dialog is as high as its template says, or higher where a
  // shown control lies below that; it grows and shrinks downwards with them.
  void ShowControl(DialogControl& control, bool show);

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  // A close from the window frame gives Cancel (id 2) instead of being ignored.
  void SetFrameCloseIsCancel(bool cancel) { frameCloseIsCancel_ = cancel; }
  // Gives the focus to where a dialog starts: the first control with a tab stop, except that a
  // plain push button yields to the default push button (so Enter at once means the default).
  void FocusFirstControl();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* MakeControl(std::size_t index);
  // The least width control `index` needs to show its template text whole; 0 for any width.
  int NeededWidth(std::size_t index) const;
  bool TextsFit(const DialogUnits& units) const;
  void Layout();
  int Height() const;
  void Emit(int id, Notify what);
  void RadioChosen(std::size_t index);
  bool MoveInRadioGroup(std::size_t index, bool forward);
  void ShowAsDefault(QPushButton* button);
  std::size_t IndexOf(const QObject* widget) const;

  DialogTemplate tmpl_;
  DialogUnits units_;
  std::vector<DialogControl> controls_;
  QPushButton* defaultButton_ = nullptr;
  Sink sink_;
  bool frameCloseIsCancel_ = false;
};

}  // namespace tandrell
