#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace tandrell {

// `text` in double quotes for a transcript line: \ and " are escaped with a backslash, line
// breaks and tabs written as \r \n \t and other control characters as \xHH, so that every
// event stays on one line. Other bytes are written as they are.
std::string QuoteText(std::string_view text);
// The same, appended to `out`.
void AppendQuoted(std::string& out, std::string_view text);

// Reads a quoted text as QuoteText writes it from the start of `in`. On success stores the
// text, sets `consumed` to the characters used (quotes included) and returns true.
bool UnquoteText(std::string_view in, std::string& text, size_t& consumed);

// Where the headless backend writes its events, one line each.
class Transcript {
 public:
  // Lines go to `out`.
  explicit Transcript(std::ostream& out) : out_(&out) {}
  // Lines are kept in memory (Text()).
  Transcript() = default;

  void Line(std::string_view line);
  // What was written so far when the lines are kept in memory; "" otherwise.
  const std::string& Text() const { return kept_; }

 private:
  std::ostream* out_ = nullptr;
  std::string kept_;
};

}  // namespace tandrell
