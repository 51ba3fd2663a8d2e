#pragma once
#include <cstddef>
#include <string>

namespace tandrell {

// `text` cut to at most `most` characters, as a fixed text field keeps it.
inline std::string CutText(std::string text, size_t most) {
  if (text.size() > most) text.resize(most);
  return text;
}

// `text` with the letters A to Z in lower case; every other byte as it was.
inline std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace tandrell
