/*
 * Runs the program: returns 0 at once when another copy runs, otherwise builds a fresh main window
 * each pass with newly loaded settings and its layout. A window that cannot be made gives 1, and a
 * FatalIoError gives 2 after a line on stderr.
 */
#include "app/program.h"

#include <cstdio>

#include "app/main_window.h"
#include "app/program_state.h"
#include "resources/dialog_templates.h"
#include "settings/fatal_io_error.h"
#include "settings/settings_file.h"

namespace tandrell {

int RunProgram(Services& sv, InstanceGuard& guard, ShowState show, const ProgramFiles& files) {
  // A second copy only brings the first one's window to the front.
  if (guard.AnotherCopyRuns()) return 0;

  ProgramState state;
  state.shared.flags.QuitProgram = 0;
  try {
    // Settings are reloaded on every pass, so whatever the last window saved decides the next
    // layout.
    while (state.shared.flags.QuitProgram == 0 && !state.endNow) {
      LoadSettings(sv, state.shared);
      MainLayout layout = ChooseMainLayout(state.shared.settings);
      MainWindow handler(sv, state, files, layout);
      std::shared_ptr<Window> window =
          sv.ui.CreateMainWindow(*FindDialogTemplate(LayoutTemplateName(layout)), handler, show);
      if (!window) return 1;
      sv.ui.RunMessageLoop();
    }
  } catch (const FatalIoError& e) {
    std::fprintf(stderr, "tandrell: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace tandrell
