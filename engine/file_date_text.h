#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace tandrell {

// Which date-text slot MakeFileDateText fills and where it takes the stamp from.
enum class DateTextKind : int16_t {
  Dir1Plain = 1,      // Dir1DateText, from the named file
  Dir2Plain = 2,      // Dir2DateText, from the named file
  Dir1ViaBackup = 3,  // Dir1DateText; with CreateBackup not 0, from the date-lookup backup name
                      // when that file can be opened, else from the named file
  Dir2ViaBackup = 4,  // Dir2DateText, likewise
};

// The date text of a stamp: month/day/year-1900, two blanks, the 12-hour clock with
// two-digit minutes and seconds and AM/PM ("3/7/93  2:05:08 PM", "1/1/100  12:30:00 PM").
// Hours before noon are not changed, so midnight shows as 0. At most 22 characters.
std::string FormatFileDateText(DosStamp stamp);

// Fills Dir1DateText or Dir2DateText of `es` with the date text of `path` as `kind` says. When
// no stamp can be read the slot is left empty.
void MakeFileDateText(FileSystem& fs, const Settings& settings, EngineState& es,
                      std::string_view path, DateTextKind kind);

}  // namespace tandrell
