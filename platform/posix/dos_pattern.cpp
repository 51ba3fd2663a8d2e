#include "platform/posix/dos_pattern.h"

#include "support/ascii_text.h"

namespace tandrell {

namespace {

using Fields = std::array<char, 11>;  // 8 name characters, 3 extension characters

// Fills one field from `text` (which ends at a dot or at its end) and returns the rest after it.
std::string_view FillField(std::string_view text, char* field, size_t width) {
  size_t i = 0, out = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (out < width) field[out++] = '?';
    } else if (out < width) {
      field[out++] = UpperChar(text[i]);
    }
  }
  return i < text.size() ? text.substr(i + 1) : std::string_view{};
}

Fields ToFields(std::string_view text) {
  Fields f;
  f.fill(' ');
  // The directory entries "." and ".." are names of their own, not an empty name and extension.
  if (text == "." || text == "..") {
    for (size_t i = 0; i < text.size(); ++i) f[i] = '.';
    return f;
  }
  std::string_view rest = FillField(text, f.data(), 8);
  FillField(rest, f.data() + 8, 3);
  return f;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  return DosPattern(pattern).Matches(name);
}

DosPattern::DosPattern(std::string_view pattern) : fields_(ToFields(pattern)) {
  matchesAll_ = true;
  for (const char c : fields_) matchesAll_ = matchesAll_ && c == '?';
}

bool DosPattern::Matches(std::string_view name) const {
  if (matchesAll_) return true;
  const Fields n = ToFields(name);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] != '?' && fields_[i] != n[i]) return false;
  return true;
}

}  // namespace tandrell
