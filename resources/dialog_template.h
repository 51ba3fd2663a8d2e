#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tandrell {

// A dialog resource as data: positions and sizes are in dialog units (x: 1/4 of the font's
// average character width, y: 1/8 of its height). Controls are in template order, which is
// also the tab order.
enum class ControlKind {
  PushButton,
  DefPushButton,
  Edit,           // single-line edit field with border
  Static,         // left-aligned static text
  StaticCentered, // centred static text
  Icon,           // static control showing the icon resource named by `text`
  ListBox,        // list with border and vertical scroll bar (see `sorted`, `notify`)
  ComboBox,       // drop-down box with editable text part; cy is the height when dropped down
  RadioButton,    // automatic radio button, exclusive within its group
  CheckBox,       // automatic check box
  GroupBox,
  ProgressBar,    // a bar filled from the left, positions 0 to kProgressMax
};

// The full position of a progress bar.
inline constexpr int kProgressMax = 1000;

struct ControlTemplate {
  int id = -1;
  ControlKind kind = ControlKind::Static;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool tabStop = false;
  bool group = false;       // starts a new group of the keyboard interface
  bool sorted = false;      // list boxes: entries kept in sorted order
  bool notify = false;      // list boxes: reports double-clicks
  bool alwaysShowScrollBar = false;
  bool hidden = false;      // starts hidden; the program shows it (Window::ShowControl)
};

enum class DialogKind {
  MainWindow,  // visible top-level window: caption, window menu, minimize box, dialog frame
  Modal,       // pop-up with caption and modal or dialog frame, no window menu, shown by a modal run
  Modeless,    // visible pop-up with caption and modal frame, no window menu, no parent
};

struct DialogTemplate {
  std::string name;      // resource name, e.g. "DIALOG_TRANSFERCONF"
  std::string caption;   // empty for the main layouts: set at set-up
  DialogKind kind = DialogKind::Modal;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::vector<ControlTemplate> controls;

  // The control with identifier `id`, or nullptr. Identifiers may repeat (group boxes); the
  // first one wins.
  const ControlTemplate* Control(int id) const {
    for (const auto& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
};

}  // namespace tandrell
