#include "platform/posix/ini_text.h"

#include <algorithm>

#include "support/ascii_text.h"

namespace tandrell {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A value held whole in a pair of the same quotes, as readers take them off.
bool IsQuoted(std::string_view v) {
  return v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front();
}

// The line end of a file that has none yet. Files made here are read by Linux tools and editors
// first, and Windows reads "\n" line ends the same as "\r\n".
constexpr std::string_view kNewFileLineEnd = "\n";

}  // namespace

IniText::IniText(std::string content) : content_(std::move(content)) { Parse(); }

void IniText::Parse() {
  lines_.clear();
  const std::string_view text(content_);
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.start = pos;
    size_t eol = text.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = eol;
      line.next = eol + 1;
      if (text[eol] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
    }
    pos = line.next;

    std::string_view body = text.substr(line.start, line.end - line.start);
    size_t lead = 0;
    while (lead < body.size() && IsBlank(body[lead])) ++lead;
    if (lead == body.size() || body[lead] == ';') {
      lines_.push_back(line);
      continue;
    }
    if (body[lead] == '[') {
      // A header whose ']' was forgotten still opens its section: the name runs to the end of
      // the line. Read as text, it would merge the section into the one above.
      size_t close = body.find(']', lead + 1);
      if (close == std::string_view::npos) close = body.size();
      line.kind = Kind::Section;
      line.name = Trim(body.substr(lead + 1, close - lead - 1));
      lines_.push_back(line);
      continue;
    }
    size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
      std::string_view name = Trim(body.substr(0, eq));
      if (!name.empty()) {
        line.kind = Kind::Key;
        line.name = name;
        size_t v = eq + 1;
        while (v < body.size() && IsBlank(body[v])) ++v;
        line.valueStart = line.start + v;
        line.value = Trim(body.substr(v));
      }
    }
    lines_.push_back(line);
  }
}

std::optional<IniText::Range> IniText::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !EqualsIgnoreCase(lines_[i].name, section)) continue;
    Range r;
    r.header = i;
    r.first = i + 1;
    r.last = r.first;
    while (r.last < lines_.size() && lines_[r.last].kind != Kind::Section) ++r.last;
    return r;
  }
  return std::nullopt;
}

const IniText::Line* IniText::FindKey(const Range& range, std::string_view key) const {
  key = Trim(key);
  for (size_t i = range.first; i < range.last; ++i) {
    if (lines_[i].kind == Kind::Key && EqualsIgnoreCase(lines_[i].name, key)) return &lines_[i];
  }
  return nullptr;
}

std::optional<std::string_view> IniText::Find(std::string_view section,
                                              std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  const Line* line = FindKey(*range, key);
  if (!line) return std::nullopt;
  std::string_view value = line->value.substr(0, line->value.find('\0'));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return value;
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  auto range = FindSection(section);
  if (!range) return keys;
  for (size_t i = range->first; i < range->last; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::Key) continue;
    bool seen = std::any_of(keys.begin(), keys.end(),
                            [&](const std::string& k) { return EqualsIgnoreCase(k, line.name); });
    if (!seen) keys.emplace_back(line.name);
  }
  return keys;
}

std::string_view IniText::LineEnd() const {
  // New lines follow the file's own style, judged by its first line end.
  if (lines_.empty() || lines_.front().next == lines_.front().end) return kNewFileLineEnd;
  const Line& first = lines_.front();
  return std::string_view(content_).substr(first.end, first.next - first.end);
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return false;
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    return false;
  }
  if (section.find(']') != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[') {
    return false;
  }

  // A value that readers would take out of its quotes goes inside one more pair.
  std::string written(value);
  if (IsQuoted(value)) written = "\"" + written + "\"";
  value = written;

  const std::string eol(LineEnd());
  std::string updated;
  auto range = FindSection(section);
  if (range) {
    if (const Line* line = FindKey(*range, key)) {
      updated.reserve(content_.size() + value.size() + eol.size());
      updated.append(content_, 0, line->valueStart);
      updated.append(value);
      if (line->next == line->end) {
        updated.append(eol);  // the last line had no line end: a later append would run into it
      } else {
        updated.append(content_, line->end, std::string::npos);
      }
    } else {
      // After the section's last key line, so that comments and blank lines that close the
      // section stay below it.
      size_t after = range->header;
      for (size_t i = range->first; i < range->last; ++i) {
        if (lines_[i].kind == Kind::Key) after = i;
      }
      const Line& prev = lines_[after];
      updated.append(content_, 0, prev.next);
      if (prev.next == prev.end) updated.append(eol);  // the last line had no line end
      updated.append(key).append("=").append(value).append(eol);
      updated.append(content_, prev.next, std::string::npos);
    }
  } else {
    // Right after the last line, as Windows puts it: a blank line the user left stays, and none
    // is added.
    updated = content_;
    if (!lines_.empty() && lines_.back().next == lines_.back().end) updated.append(eol);
    updated.append("[").append(section).append("]").append(eol);
    updated.append(key).append("=").append(value).append(eol);
  }
  content_ = std::move(updated);
  Parse();
  return true;
}

}  // namespace tandrell
