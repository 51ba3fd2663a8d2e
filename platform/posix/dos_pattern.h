#pragma once
#include <array>
#include <string_view>

namespace tandrell {

// Whether the 8.3 name `name` matches the search pattern `pattern` the way the DOS directory
// search matches them. Both are laid out as an 8-character name field and a 3-character
// extension field, padded with blanks; "*" fills the rest of its field with "?", and "?"
// matches any character, the padding included. So "*.*" matches every name, "*.TXT" every
// name with the extension TXT, "*" only names without an extension, and "A?.C" both "AB.C"
// and "A.C". Letter case does not matter; characters beyond a field's width are ignored.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// A search pattern laid out once, for a search that matches it against every name of a folder.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  // As MatchesDosPattern(pattern, name).
  bool Matches(std::string_view name) const;

 private:
  std::array<char, 11> fields_;
  bool matchesAll_;  // every field "?": "*.*" and the like
};

}  // namespace tandrell
