#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tandrell {

// The letter case of DOS names and of the settings file is ASCII only: A to Z and a to z. Every
// other byte (digits, punctuation, and each byte of a UTF-8 or code-page character) stays as it
// is, whatever the locale says. These are the program's only case helpers.

// `c` in upper case when it is a letter a to z; any other byte as it is.
constexpr char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `c` in lower case when it is a letter A to Z; any other byte as it is.
constexpr char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `c` is one of the letters A to Z or a to z.
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether `text` holds a letter, and every letter it holds is one of a to z ("report.txt", not
// "Report.txt" nor "123").
constexpr bool IsLowerCaseOnly(std::string_view text) {
  bool letter = false;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return false;
    letter = letter || (c >= 'a' && c <= 'z');
  }
  return letter;
}

// `text` with the letters a to z in upper case.
inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

// `text` with the letters A to Z in lower case.
inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

// Whether `a` and `b` are the same text but for the case of A to Z.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

// Whether `a` sorts before `b` when A to Z are taken as a to z: the order of a sorted list box.
// Other bytes compare as unsigned, so that UTF-8 sorts after ASCII.
constexpr bool LessIgnoreCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(LowerChar(a[i]));
    const auto y = static_cast<unsigned char>(LowerChar(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Whether `text` holds `part` somewhere, but for the case of A to Z. An empty `part` is in every text.
constexpr bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at)
    if (EqualsIgnoreCase(text.substr(at, part.size()), part)) return true;
  return false;
}

// `text` cut to at most `most` characters, as a fixed text field keeps it.
inline std::string CutText(std::string text, size_t most) {
  if (text.size() > most) text.resize(most);
  return text;
}

}  // namespace tandrell
