/*
 * Runs the main window's commands other than a Twyn: the Options dialog, the Include/Exclude
 * dialog opened from it, editing the settings file in an external editor, and help. The dialogs
 * edit the working copies `options` and `include` in SharedState, and only OK copies them into the
 * settings. After OK, ShowOptionsDialog saves, ends the main window with 0 so it is rebuilt, or
 * undoes a change of selection mode. RunAndWait keeps the windows served while a started program
 * runs, and uses endNow to tell every caller that the main window has gone.
 */
#include "app/main_commands.h"

#include <chrono>
#include <thread>

#include "app/program_state.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "settings/extension_list.h"
#include "settings/settings_file.h"

namespace tandrell {
namespace {

// What the main window ends with when it goes for a rebuild (Done and Cancel end it with 1).
constexpr int kRebuildResult = 0;

// The Options dialog's controls in the order of OptionsState's flags.
struct OptionControl {
  int id;
  // A pointer to member, so SetUp and the OK handler both walk this one table; a new option needs
  // only a new row.
  int16_t OptionsState::*flag;
};
constexpr OptionControl kOptionControls[] = {
    {kIdSelectSeparate, &OptionsState::SelectSeparate},
    {kIdUseDir1, &OptionsState::UseDir1},
    {kIdUseDir1And, &OptionsState::UseDir1And},
    {kIdUseSubOnly, &OptionsState::UseSubOnly},
    {kIdUseBatchFile, &OptionsState::UseBatchFile},
    {kIdTwynOnly, &OptionsState::TwynOnly},
    {kIdAdd1To2, &OptionsState::Add1To2},
    {kIdAddBothWays, &OptionsState::AddBothWays},
    {kIdCleanUp, &OptionsState::CleanUp},
    {kIdConfirmEveryFile, &OptionsState::ConfirmEveryFile},
    {kIdCreateBackup, &OptionsState::CreateBackup},
    {kIdCreateNewDir, &OptionsState::CreateNewDir},
    {kIdSaveAsDefault, &OptionsState::SaveAsDefault},
};

class IncludeDialog : public WindowHandler {
 public:
  explicit IncludeDialog(IncludeState& state) : state_(state) {}
  void SetUp(Window& w) override {
    w.LimitText(kIdExtensions, static_cast<int>(kMaxExtString));
    w.SetChecked(kIdInclude, state_.Incl == 1);
    w.SetChecked(kIdExclude, state_.Excl == 1);
    w.SetText(kIdExtensions, state_.ExtList);
  }
  void Command(Window& w, int id, Notify what) override {
    if (what == Notify::Clicked && id == kIdOk) {
      state_.Incl = w.Checked(kIdInclude) ? 1 : 0;
      state_.Excl = w.Checked(kIdExclude) ? 1 : 0;
      // The text is cut to kMaxExtString as well as limited in the control, so ExtList never grows
      // past that length.
      state_.ExtList = w.Text(kIdExtensions).substr(0, kMaxExtString);
    }
    WindowHandler::Command(w, id, what);
  }

 private:
  IncludeState& state_;
};

class OptionsDialog : public WindowHandler {
 public:
  OptionsDialog(Services& sv, SharedState& st) : sv_(sv), st_(st) {}
  void SetUp(Window& w) override {
    // A box is checked only when its flag is exactly 1; any other stored value shows unchecked.
    for (const auto& c : kOptionControls) w.SetChecked(c.id, st_.options.*c.flag == 1);
  }
  void Command(Window& w, int id, Notify what) override {
    // Notifications other than clicks are dropped here and never reach the base handler.
    if (what != Notify::Clicked) return;
    // The nested dialog is owned by the Options dialog, and returning early keeps Options open
    // afterward.
    if (id == kIdIncludeButton) {
      ShowIncludeDialog(sv_, st_, w);
      return;
    }
    if (id == kIdOk)
      for (const auto& c : kOptionControls) st_.options.*c.flag = w.Checked(c.id) ? 1 : 0;
    WindowHandler::Command(w, id, what);
  }

 private:
  Services& sv_;
  SharedState& st_;
};

void OptionsBox(Ui& ui, Window& mainWindow, std::string_view text) {
  ui.MessageBox(&mainWindow, text, "Options", MbIcon::Information, MbButtons::Ok);
}

// Copies the Include/Exclude state into the settings and rebuilds the extension table.
void TakeIncludeState(SharedState& st) {
  st.settings.Incl = st.include.Incl;
  st.settings.Excl = st.include.Excl;
  st.settings.ExtString = st.include.ExtList;
  // Must follow the copy, so the extension table is rebuilt from the new ExtString.
  ParseExtensionList(st);
}

}  // namespace

void ShowIncludeDialog(Services& sv, SharedState& st, Window& owner) {
  IncludeDialog dialog(st.include);
  int result = sv.ui.RunModal(*FindDialogTemplate("DIALOG_INCLUDE"), &owner, dialog);
  // IncludeDialog writes st.include only on OK, so after any other result both the include state
  // and the settings keep their old values.
  if (result == kIdOk) {
    TakeIncludeState(st);
  } else {
    sv.ui.MessageBox(&owner, "Previous Settings Retained", "Include/Exclude", MbIcon::Information,
                     MbButtons::Ok);
  }
}

void ShowOptionsDialog(Services& sv, ProgramState& ps, Window& mainWindow) {
  SharedState& st = ps.shared;
  Settings& s = st.settings;
  // A snapshot of the selection-mode flags, the first kSelectionModeCount entries of
  // kMirroredFlags, used to tell whether OK changed the layout's mode.
  int16_t before[kSelectionModeCount];
  for (size_t i = 0; i < kSelectionModeCount; ++i) before[i] = s.*kMirroredFlags[i].setting;
  OptionsDialog dialog(sv, st);
  int result = sv.ui.RunModal(*FindDialogTemplate("DIALOG_OPTIONS"), &mainWindow, dialog);
  // OptionsDialog writes st.options only on OK, so a cancel leaves both the options and the
  // settings untouched.
  if (result != kIdOk) {
    OptionsBox(sv.ui, mainWindow, "Previous Defaults Retained");
    return;
  }
  OptionsState& o = st.options;
  for (const MirroredFlag& f : kMirroredFlags) s.*f.setting = o.*f.option;
  TakeIncludeState(st);

  bool modesSame = true;
  for (size_t i = 0; i < kSelectionModeCount; ++i)
    modesSame = modesSame && before[i] == s.*kMirroredFlags[i].setting;
  // With SaveAsDefault, the settings are saved first. An unchanged mode clears the flag at once,
  // while a changed mode leaves it at 1 until SavePathsAtClose clears it.
  if (o.SaveAsDefault == 1) {
    SaveSettings(sv, st);
    if (modesSame) {
      OptionsBox(sv.ui, mainWindow, "New Option Settings Have Been Saved As Defaults");
      o.SaveAsDefault = 0;
    } else {
      // The layout depends on the mode: the restart loop builds the window anew. The close-time
      // save sees SaveAsDefault at 1 and writes nothing.
      mainWindow.End(kRebuildResult);
    }
    return;
  }
  if (!modesSame) {
    // The layout depends on the mode: a new mode takes effect only when saved.
    for (size_t i = 0; i < kSelectionModeCount; ++i)
      s.*kMirroredFlags[i].setting = o.*kMirroredFlags[i].option = before[i];
    OptionsBox(sv.ui, mainWindow,
               "Changes To Directory Selection Modes Must Be Saved As Default Settings");
  } else {
    OptionsBox(sv.ui, mainWindow, "Option Settings Will Be Used For This Session Only");
  }
}

int RunAndWait(Services& sv, ProgramState& st, std::string_view commandLine, ShowState show) {
  int instance = sv.programs.Start(commandLine, show);
  // Results below 32 are start errors, returned unchanged for the caller to sort out.
  if (instance < 32) return instance;
  for (;;) {
    // A true return means the main window has gone. endNow is set so that this wait, any outer
    // wait and the main window's commands all stop.
    if (sv.ui.DrainMessages()) {
      st.endNow = true;
      return 32;
    }
    if (st.endNow) return 32;  // an inner wait already saw the end
    // The wait ends only when no copy of the started instance is running, and then reports success
    // as 32.
    if (sv.programs.InstanceCount(instance) == 0) return 32;
    // The editor runs beside us: give it the processor instead of spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void EditSettingsFile(Services& sv, ProgramState& st, Window& mainWindow) {
  int result = RunAndWait(sv, st, "NOTEPAD.EXE TANDRELL.INI", ShowState::Maximized);
  // The main window has ended during the wait, so no message box is shown over it.
  if (st.endNow) return;
  // 0 means no memory; 2, 11 and 14 mean the editor was not found; 32 is success; any other code
  // below 32 is a general start error.
  switch (result) {
    case 0:
      sv.ui.MessageBox(&mainWindow, "Insufficient Memory To Load NotePad Editor", "Memory Error",
                       MbIcon::Stop, MbButtons::Ok);
      break;
    case 2:
    case 11:
    case 14:
      sv.ui.MessageBox(&mainWindow, "NOTEPAD.EXE Not Found - Cannot Edit From Inside Tandrell",
                       "No Editor", MbIcon::Information, MbButtons::Ok);
      break;
    case 32:
      break;
    default:
      sv.ui.MessageBox(&mainWindow,
                       "Error Executing NOTEPAD.EXE - Cannot Edit From Inside Tandrell",
                       "No Editor", MbIcon::Information, MbButtons::Ok);
      break;
  }
}

void ShowHelpContents(Services& sv, const ProgramFiles& files) {
  // The help opens owned by whichever window is active, which may be a dialog rather than the main
  // window.
  sv.ui.ShowHelp(files.helpFile, sv.ui.ActiveWindow());
}

}  // namespace tandrell
