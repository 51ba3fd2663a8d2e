#pragma once
#include <string>
#include <string_view>

namespace tandrell {

// The name a file is backed up under: the last three characters of the whole path are replaced
// by "~" and the first two of them (C:\DOCS\REPORT.TXT -> C:\DOCS\REPORT.~TX, C:\SRC\MAIN.C ->
// C:\SRC\MAI~N.). When the first of the three is "~" already, the path itself comes back: the
// file is a backup and gets none of its own. Paths shorter than three characters come back
// unchanged.
std::string BackupNameOf(std::string_view path);

// The name under which the date of a replaced copy is looked up: the same rule without the "~"
// exception (C:\DOCS\REPORT.~TX -> C:\DOCS\REPORT.~~T).
std::string DateLookupBackupNameOf(std::string_view path);

}  // namespace tandrell
