#pragma once
#include "engine/engine_state.h"
#include "platform/services.h"
#include "settings/settings.h"

namespace tandrell {

// Brings the current pair (st.Dir1Path, st.Dir2Path) up to date under the current options:
// scan, comparison, free-space check, backups, then four passes (newer Dir 1 copies, newer
// Dir 2 copies, lone Dir 1 files, lone Dir 2 files), either asking about every file in the
// confirmation dialogs (always in CleanUp) or under the transfer progress dialog. After each
// handled file the window message queue is drained, which is where a progress dialog's Cancel
// acts. While a file's bytes move, the queue is drained every few tens of milliseconds as well:
// a Cancel then abandons the file in hand (its target stays as it was) and the run goes on as
// after a Cancel between two files.
//
// Reports back through the run flags only: st.flags.AbortPair is 1 afterwards when the pair was
// not worked through (scan failed, nothing to do, space short, cancelled), 0 otherwise;
// st.flags.StopAll is set (never cleared) when the user cancelled. `mainWindow` owns the
// messages that the main window owns and the confirmation dialogs.
void UpdateRun(Services& sv, SharedState& st, EngineState& es, Window* mainWindow);

}  // namespace tandrell
