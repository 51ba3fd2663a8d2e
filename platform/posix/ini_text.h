#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrell {

// The text of an initialization file, read the way the private-profile functions of Windows read
// it, and edited without losing a byte of what it does not change.
//
// A line ends at "\r\n", "\n" or a lone "\r"; the last line may have no end. A line whose first
// non-blank character is '[' is a section line: its name is the text up to the first ']', or up
// to the end of the line when the ']' is missing (a header whose bracket was forgotten still
// opens its section). A line starting with ';' is a comment. Any other line holding '=' with a
// non-empty name before it is a key line. Everything else (blank lines, text without '=') is
// kept but means nothing. Names match without regard to (ASCII) case and without the blanks
// around them; the first section of a name and, in it, the first key of a name are the ones that
// count. Key lines before the first section line belong to no section.
class IniText {
 public:
  explicit IniText(std::string content);
  // The parsed lines point into the text: no copies.
  IniText(const IniText&) = delete;
  IniText& operator=(const IniText&) = delete;

  const std::string& content() const { return content_; }

  // The value of the key as a reader gets it: the blanks around it removed, cut at its first NUL,
  // and then one pair of matching quotes ("..." or '...') around the whole of it removed (the
  // blanks inside stay; a quote without its partner stays). nullopt when the section or the key
  // is missing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // The names of the section's keys in file order, each name once (its first spelling).
  std::vector<std::string> Keys(std::string_view section) const;

  // Sets the key: the value of an existing key is replaced in its line (the text up to the '='
  // and the blanks after it stay as they were, so do the spellings of the key and its section);
  // a new key goes after the last key line of its section (right after the section line when it
  // has none); a new section goes at the end, right after the last line. Every other line stays
  // byte for byte. New lines end the way the file's first line ends ("\n" in a file that has no
  // line end yet), and a last line without a line end gets one when the change touches it or
  // adds a line after it. A value that is itself held in a pair of matching quotes is written
  // inside one more pair of double quotes, so that it reads back with its own. False, with
  // nothing changed, when a name or the value cannot be written so that it reads back the same:
  // an empty name, a line end or NUL anywhere, ']' in the section name, '=' in the key name, a
  // key name starting with ';' or '['.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    size_t start = 0;       // first byte of the line
    size_t end = 0;         // the byte after its text, where the line end starts
    size_t next = 0;        // first byte of the following line
    Kind kind = Kind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed, as it stands in the file
    size_t valueStart = 0;  // where a new value is put: after the '=' and its blanks
  };
  // The lines of one section: [first, last) indices into lines_, the section line excluded.
  struct Range {
    size_t header = 0;
    size_t first = 0;
    size_t last = 0;
  };

  void Parse();
  std::optional<Range> FindSection(std::string_view section) const;
  const Line* FindKey(const Range& range, std::string_view key) const;
  std::string_view LineEnd() const;

  std::string content_;
  std::vector<Line> lines_;
};

}  // namespace tandrell
