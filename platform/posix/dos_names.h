#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tandrell {

// ASCII case changes: only the letters A-Z and a-z change, every other byte stays as it is.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// True when the byte may stand in a DOS file name: letters, digits and ! # $ % & ' ( ) - @ ^ _
// ` { } ~. Blanks, other punctuation, control bytes and bytes above 127 may not.
bool IsDosNameChar(unsigned char c);

// True when `hostName` has the shape of a DOS 8.3 name: 1 to 8 name characters, optionally a
// dot and 1 to 3 more, every character a DOS name character. Letter case does not matter; the
// name is shown upper-cased.
bool IsShortName(std::string_view hostName);

// The short alias of a host name that cannot be shown as it is: up to two characters of its
// name, "~", five characters of a hash of the whole host name, and the first three usable
// characters of its last extension ("My Report 2024.docx" gives something like
// "MY~3KQ9Z.DOC"). It depends on the host name (and `level`) alone, so the same name gets the
// same alias in every folder; `level` above 0 gives other aliases for the rare name whose alias
// is taken in its folder.
std::string ShortAlias(std::string_view hostName, unsigned level = 0);

}  // namespace tandrell
