#pragma once
#include <string>
#include <string_view>

namespace tandrell {

// The name a file is backed up under, formed within the file name (the part after the last
// backslash, slash or drive colon), so that a backup never leaves the file's folder:
// - a name of three characters or more has its last three replaced by "~" and the first two of
//   them (C:\DOCS\REPORT.TXT -> C:\DOCS\REPORT.~TX, C:\SRC\MAIN.C -> C:\SRC\MAI~N.);
// - a shorter name gets a "~" in front (C:\TWO\A -> C:\TWO\~A, C:\TWO\AB -> C:\TWO\~AB).
// A name whose backup would start at a "~" (the first of its last three characters, or the
// first of a shorter name) is a backup already: the path itself comes back, and the file gets
// no backup of its own. A path without a file name comes back unchanged.
std::string BackupNameOf(std::string_view path);

// The name under which the date of a replaced copy is looked up: the same rule without the "~"
// exception (C:\DOCS\REPORT.~TX -> C:\DOCS\REPORT.~~T, C:\TWO\~A -> C:\TWO\~~A).
std::string DateLookupBackupNameOf(std::string_view path);

}  // namespace tandrell
