#pragma once
#include "platform/services.h"
#include "settings/extension_list.h"
#include "settings/fatal_io_error.h"
#include "settings/settings.h"

namespace tandrell {

// The settings file, its section of options and the texts that other parts of the program share
// when they read or write it.
inline constexpr const char* kSettingsFileName = "TANDRELL.INI";
inline constexpr const char* kOldSettingsFileName = "TANDRL82.INI";
inline constexpr const char* kSettingsSection = "TANDRELL";
inline constexpr const char* kSettingsWriteErrorText =
    "Error in writing to TANDRELL.INI - ReSelect Options";

// Fills the settings, Dir1Path/Dir2Path, the Options and Include/Exclude states and the extension
// table from the settings file. Creates the file from the values held when it is missing,
// replaces the previous version's file, and rewrites an old-format file (one without
// CreateNewDir) from the values held. A missing key that the user must choose again is reported
// in an error box and left at 2; the others are set to their defaults and written back silently.
// Every box has no owner. Throws FatalIoError when the previous version's file cannot be deleted
// or the file cannot be emptied for the rewrite.
void LoadSettings(Services& sv, SharedState& st);

// Writes the fourteen option keys and ExtString of the settings, in their fixed order; each
// failed write is reported in its own error box and the rest are still written. Path1, Path2 and
// LastBatch are not touched.
void SaveSettings(Services& sv, SharedState& st);

}  // namespace tandrell
