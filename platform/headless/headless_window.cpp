/*
 * Keeps a dialog template's controls in memory and makes the Window operations act on them, so
 * that scripts and tests can drive dialogs without a screen. Each operation looks its control up
 * by id, and on a dead window it does nothing or returns an empty value. Texts the program sets
 * and list entries it adds are also written to the host's transcript. The User methods apply
 * scripted input and return a message instead of changing anything when the control does not fit.
 * End hands the window to the host, and Destroy runs the handler's Destroying before the window
 * goes dead.
 */
#include "platform/headless/headless_window.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "resources/control_ids.h"
#include "support/ascii_text.h"

namespace tandrell {

HeadlessWindow::HeadlessWindow(WindowHost& host, const DialogTemplate& tmpl,
                               WindowHandler& handler, ShowState show)
    : host_(host), template_(tmpl), handler_(&handler), show_(show), caption_(tmpl.caption) {
  controls_.reserve(template_.controls.size());
  // The group index goes up at each control that starts a group, except the first control, so
  // controls before any group start share group 0; with group starts at template positions 0 and
  // 3, the groups run 0, 0, 0, 1, 1 and so on.
  int group = 0;
  for (const auto& c : template_.controls) {
    if (c.group && !controls_.empty()) ++group;
    // In field order these are: no text, unchecked, no items, no selection, no typing limit, its
    // group, shown unless the template hides it, and progress 0.
    Control ctl{&c, {}, false, {}, -1, 0, group, !c.hidden, 0};
    switch (c.kind) {
      case ControlKind::Edit:
      case ControlKind::ListBox:
      case ControlKind::ComboBox:
        break;  // their resource text is not shown
      default:
        ctl.text = c.text;
    }
    controls_.push_back(std::move(ctl));
  }
}

const HeadlessWindow::Control* HeadlessWindow::Find(int id) const {
  // When ids repeat, the first control with the id wins, so every lookup acts on that one.
  for (const auto& c : controls_)
    if (c.tmpl->id == id) return &c;
  return nullptr;
}

HeadlessWindow::Control* HeadlessWindow::Find(int id) {
  return const_cast<Control*>(std::as_const(*this).Find(id));
}

bool HeadlessWindow::IsList(const Control& c) {
  return c.tmpl->kind == ControlKind::ListBox || c.tmpl->kind == ControlKind::ComboBox;
}

bool HeadlessWindow::HasEditText(const Control& c) {
  return c.tmpl->kind == ControlKind::Edit || c.tmpl->kind == ControlKind::ComboBox;
}

void HeadlessWindow::SetCaption(std::string_view caption) {
  if (alive_) caption_ = std::string(caption);
}

void HeadlessWindow::ShowControl(int id, bool show) {
  if (!alive_) return;
  if (Control* c = Find(id)) c->shown = show;
}

bool HeadlessWindow::ControlShown(int id) const {
  const Control* c = alive_ ? Find(id) : nullptr;
  return c != nullptr && c->shown;
}

void HeadlessWindow::SetProgress(int id, int position) {
  if (!alive_) return;
  Control* c = Find(id);
  if (c && c->tmpl->kind == ControlKind::ProgressBar)
    c->progress = std::clamp(position, 0, kProgressMax);
}

int HeadlessWindow::Progress(int id) const {
  const Control* c = alive_ ? Find(id) : nullptr;
  return c != nullptr ? c->progress : 0;
}

std::string HeadlessWindow::Text(int id) const {
  if (!alive_) return {};
  const Control* c = Find(id);
  // A list box has no text of its own, so it reads as empty.
  if (!c || c->tmpl->kind == ControlKind::ListBox) return {};
  return c->text;
}

void HeadlessWindow::SetText(int id, std::string_view text) {
  if (!alive_) return;
  Control* c = Find(id);
  if (!c || c->tmpl->kind == ControlKind::ListBox) return;
  // The text is stored whole; the typing limit applies only to UserType.
  c->text.assign(text);
  // Built in one string, kept between calls: a Twyn sets several texts per file.
  std::string& line = lineBuffer_;
  line.assign("text ");
  line += Name();
  line += ' ';
  char digits[16];
  // to_chars writes the id in decimal, and 16 bytes hold any 32-bit int, whose longest form
  // "-2147483648" has 11 characters.
  line.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
  line += ' ';
  AppendQuoted(line, text);
  host_.Log().Line(line);
}

void HeadlessWindow::LimitText(int id, int chars) {
  if (!alive_) return;
  // A zero or negative count stores 0, which means no limit.
  if (Control* c = Find(id); c && HasEditText(*c)) c->limit = chars > 0 ? chars : 0;
}

int HeadlessWindow::TextLimit(int id) const {
  const Control* c = Find(id);
  return c ? c->limit : 0;
}

bool HeadlessWindow::Checked(int id) const {
  if (!alive_) return false;
  const Control* c = Find(id);
  return c && c->checked;
}

void HeadlessWindow::SetChecked(int id, bool checked) {
  if (!alive_) return;
  Control* c = Find(id);
  // Like the platform's check message: only this control changes, also for a radio button.
  if (c && (c->tmpl->kind == ControlKind::RadioButton || c->tmpl->kind == ControlKind::CheckBox))
    c->checked = checked;
}

void HeadlessWindow::ListClear(int id) {
  if (!alive_) return;
  if (Control* c = Find(id); c && IsList(*c)) {
    c->items.clear();
    c->selection = -1;
  }
}

int HeadlessWindow::ListAdd(int id, std::string_view entry) {
  if (!alive_) return -1;
  Control* c = Find(id);
  if (!c || !IsList(*c)) return -1;
  auto pos = c->items.end();
  // upper_bound with the case-blind comparison puts a new entry after every entry equal to it, so
  // "[ALPHA]" added after "[Alpha]" stays behind it; unsorted lists append at the end.
  if (c->tmpl->sorted)
    pos = std::upper_bound(c->items.begin(), c->items.end(), entry,
                           [](std::string_view a, const std::string& b) { return LessIgnoreCase(a, b); });
  // With the selection at 6 and a new entry landing at 3, the selection moves to 7; no selection
  // (-1) never moves, since index is at least 0.
  int index = static_cast<int>(pos - c->items.begin());
  c->items.insert(pos, std::string(entry));
  // The selection stays on the entry it was on.
  if (c->selection >= index) ++c->selection;
  host_.Log().Line("list " + Name() + " " + std::to_string(id) + " " + QuoteText(entry));
  return index;
}

int HeadlessWindow::ListCount(int id) const {
  if (!alive_) return 0;
  const Control* c = Find(id);
  return c && IsList(*c) ? static_cast<int>(c->items.size()) : 0;
}

int HeadlessWindow::ListSelection(int id) const {
  if (!alive_) return -1;
  const Control* c = Find(id);
  return c && IsList(*c) ? c->selection : -1;
}

std::string HeadlessWindow::ListItem(int id, int index) const {
  if (!alive_) return {};
  const Control* c = Find(id);
  if (!c || !IsList(*c) || index < 0 || index >= static_cast<int>(c->items.size())) return {};
  return c->items[static_cast<size_t>(index)];
}

std::vector<std::string> HeadlessWindow::ListItems(int id) const {
  if (!alive_) return {};
  const Control* c = Find(id);
  return c && IsList(*c) ? c->items : std::vector<std::string>{};
}

void HeadlessWindow::ListSelect(int id, int index) {
  if (!alive_) return;
  Control* c = Find(id);
  if (!c || !IsList(*c)) return;
  // Any index outside the list, -1 included, means no selection.
  if (index < 0 || index >= static_cast<int>(c->items.size())) index = -1;
  c->selection = index;
  // Selecting in a combo box shows the entry in its edit part (none clears it).
  if (c->tmpl->kind == ControlKind::ComboBox)
    c->text = index < 0 ? std::string() : c->items[static_cast<size_t>(index)];
}

void HeadlessWindow::End(int result) {
  if (!alive_ || ended_) return;
  // Later calls are ignored, so the result and the host's notice come from the first End only.
  ended_ = true;
  result_ = result;
  host_.WindowEnded(*this);
}

void HeadlessWindow::Destroy() {
  if (!alive_) return;
  ended_ = true;
  // The handler runs while the window is still alive, so its own calls on the window still take
  // effect.
  handler_->Destroying(*this);
  alive_ = false;
  // The logged result is the one given to End, or 0 when the window is destroyed without End.
  host_.Log().Line("closed " + Name() + " " + std::to_string(result_));
}

std::string HeadlessWindow::UserClick(int id) {
  Control* c = Find(id);
  if (!c) return "no control " + std::to_string(id) + " in " + Name();
  switch (c->tmpl->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return {};
    case ControlKind::CheckBox:
      c->checked = !c->checked;
      return {};
    case ControlKind::RadioButton:
      // Every radio button with the same group index is cleared, the clicked one included, and
      // then the clicked one is checked; check boxes in that group keep their state.
      for (auto& other : controls_)
        if (other.group == c->group && other.tmpl->kind == ControlKind::RadioButton)
          other.checked = false;
      c->checked = true;
      return {};
    default:
      return "control " + std::to_string(id) + " of " + Name() + " is not a button";
  }
}

std::string HeadlessWindow::UserType(int id, std::string_view text) {
  Control* c = Find(id);
  if (!c || !HasEditText(*c))
    return "no edit field or combo box " + std::to_string(id) + " in " + Name();
  // Only typed text is cut: with a limit of 10, "typed text here" becomes "typed text". The list
  // selection is left as it was.
  if (c->limit > 0 && text.size() > static_cast<size_t>(c->limit)) text = text.substr(0, c->limit);
  c->text = std::string(text);
  return {};
}

std::string HeadlessWindow::UserPick(int id, std::string_view entry) {
  Control* c = Find(id);
  if (!c || c->tmpl->kind != ControlKind::ListBox)
    return "no list " + std::to_string(id) + " in " + Name();
  // The match is exact and case-sensitive, and the first of equal entries is the one selected.
  auto it = std::find(c->items.begin(), c->items.end(), entry);
  if (it == c->items.end())
    return "list " + std::to_string(id) + " of " + Name() + " has no entry " + QuoteText(entry);
  c->selection = static_cast<int>(it - c->items.begin());
  return {};
}

std::string HeadlessWindow::UserChoose(int id, int number) {
  Control* c = Find(id);
  if (!c || c->tmpl->kind != ControlKind::ComboBox)
    return "no combo box " + std::to_string(id) + " in " + Name();
  if (number < 1 || number > static_cast<int>(c->items.size()))
    return "combo box " + std::to_string(id) + " of " + Name() + " has " +
           std::to_string(c->items.size()) + " entries, not " + std::to_string(number);
  // The script counts entries from 1 and the selection from 0; the edit part gets the entry even
  // when it is longer than the typing limit.
  c->selection = number - 1;
  c->text = c->items[static_cast<size_t>(number - 1)];
  return {};
}

int HeadlessWindow::DefaultId() const {
  for (const auto& c : controls_)
    if (c.tmpl->kind == ControlKind::DefPushButton) return c.tmpl->id;
  return kIdOk;
}

bool HeadlessWindow::ReportsDoubleClicks(int id) const {
  const Control* c = Find(id);
  // Only the template's notify flag counts; the control's kind is not checked.
  return c && c->tmpl->notify;
}

}  // namespace tandrell
