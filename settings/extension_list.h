#pragma once
#include <string_view>

#include "settings/settings.h"

namespace tandrell {

// Rebuilds the extension table from an extension list such as "TXT,DOC,BAK".
//
// Entries are split at commas; every entry that stands before a comma is cut to its first three
// characters, the last entry is kept whole (so an overlong last entry matches no file). At most
// ten entries are taken; the rest of the list after the tenth comma is ignored. Entries keep
// their case and blanks and may be empty. An empty list gives ExtCount 0 (every file passes).
// Entries at and beyond ExtCount keep whatever they held.
void ParseExtensionList(std::string_view extString, ExtensionTable& table);

// The same for the program's state: the table of `st` from the ExtString of its settings.
void ParseExtensionList(SharedState& st);

}  // namespace tandrell
