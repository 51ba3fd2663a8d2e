#pragma once
#include <string_view>

#include "app/program.h"
#include "platform/services.h"

namespace tandrell {

struct ProgramState;
struct SharedState;

// The Options dialog from the main window; may ask the restart loop for a rebuild by ending the
// main window.
void ShowOptionsDialog(Services& sv, ProgramState& st, Window& mainWindow);
// The Include/Exclude dialog, owned by `owner` (the Options dialog).
void ShowIncludeDialog(Services& sv, SharedState& st, Window& owner);
// Opens the settings file in the editor and waits for it to end.
void EditSettingsFile(Services& sv, ProgramState& st, Window& mainWindow);
// Starts a program and waits for every running copy of it to end while the windows stay usable.
// Returns the start error (below 32) or 32. When the main window goes away during the wait,
// sets st.endNow and returns 32 at once: the program then ends.
int RunAndWait(Services& sv, ProgramState& st, std::string_view commandLine, ShowState show);
// The help file at its contents.
void ShowHelpContents(Services& sv, const ProgramFiles& files);

}  // namespace tandrell
