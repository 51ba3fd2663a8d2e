#pragma once
#include <string_view>

#include "settings/settings.h"

namespace tandrell {

// Whether a file is listed under the extension table and the Incl/Excl choice: true to list it.
//
// The extension is what follows the first "." of the name, cut to three characters; a name
// without "." counts its own first three characters (MAKEFILE counts as MAK). Entries match
// without regard to the case of the letters a-z. With an empty table every file passes; with
// Incl 1 only files whose extension is in the table pass; with Excl 1 those files are left out
// (both set: nothing passes).
bool PassesFilter(const ExtensionTable& ext, const Settings& settings, std::string_view name);

}  // namespace tandrell
