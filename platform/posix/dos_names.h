#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "support/ascii_text.h"

namespace tandrell {

// Alias levels a folder tries for a name before it settles the rare remaining claims otherwise.
inline constexpr unsigned kAliasLevels = 32;

// True when the byte may stand in a DOS file name: letters, digits and ! # $ % & ' ( ) - @ ^ _
// ` { } ~. Blanks, other punctuation, control bytes and bytes above 127 may not.
bool IsDosNameChar(unsigned char c);

// True when `hostName` has the shape of a DOS 8.3 name: 1 to 8 name characters, optionally a
// dot and 1 to 3 more, every character a DOS name character. Letter case does not matter; the
// name is shown upper-cased.
bool IsShortName(std::string_view hostName);

// The short alias of a host name that cannot be shown as it is: up to two characters of its
// name, "~", five characters of a hash of the whole name with its letter case folded, and the
// first three usable characters of its last extension ("My Report 2024.docx" gives something
// like "MY~3KQ9Z.DOC"). It depends on the host name (and `level`) alone, and not on its letter
// case, so the same name gets the same alias in every folder, also where the other side spells
// it "my report 2024.docx"; `level` above 0 gives other aliases for the rare name whose alias is
// taken in its folder.
std::string ShortAlias(std::string_view hostName, unsigned level = 0);

// The alias of a host name that has a rival in its folder differing only in letter case (see
// FolderNames): the same shape as ShortAlias, but hashed from the exact host name, so that
// "makefile" beside "Makefile" gets an alias of its own, and the same one in every folder where
// it has such a rival. Its hash input is never that of a ShortAlias, so the two differ but for
// hash chance (which FolderNames settles like any other taken alias); `level` as for ShortAlias.
std::string RivalAlias(std::string_view hostName, unsigned level = 0);

// Whether `dosName` is one of the names `hostName` may be shown under in some folder: its
// upper-cased form (for a short name), or one of its ShortAlias or RivalAlias levels that a
// folder would try before settling otherwise.
bool CanStandFor(std::string_view dosName, std::string_view hostName);

}  // namespace tandrell
