/*
 * Reads a script of user actions from a file and turns each line into a ScriptAction.
 * ReadScriptFile opens the path, refuses anything but a regular file and lets ReadScriptFrom read
 * it whole within a size limit and a line-length limit. ParseScript then splits the text into
 * lines, skips blank lines and '#' lines, and hands each other line to LineParser, whose first
 * error throws ScriptSyntaxError naming the line. AnswerWord and AnswerOfWord map message-box
 * answers to the words a script uses.
 */
#include "platform/headless/script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/headless/script_errors.h"
#include "platform/headless/transcript.h"

namespace tandrell {
namespace {

struct AnswerName {
  MbResult answer;
  const char* word;
};
// Both lookups read this one table, so the words and the answers stay in step.
constexpr AnswerName kAnswerNames[] = {
    {MbResult::Yes, "yes"}, {MbResult::No, "no"}, {MbResult::Cancel, "cancel"}, {MbResult::Ok, "ok"}};

}  // namespace

const char* AnswerWord(MbResult answer) {
  for (const AnswerName& n : kAnswerNames)
    if (n.answer == answer) return n.word;
  return "?";
}

std::optional<MbResult> AnswerOfWord(std::string_view word) {
  for (const AnswerName& n : kAnswerNames)
    if (word == n.word) return n.answer;
  return std::nullopt;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts the next blank-separated word off the front of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // Blanks before the word are skipped, and the blank after it stays in rest; when only blanks are
  // left, the word is empty.
  rest = TrimLeft(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

bool ParseInt(std::string_view word, int& value) {
  if (word.empty()) return false;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be the number: "12x" and "+3" fail, "-3" passes, and a value outside int
  // fails through the error code.
  return ec == std::errc() && ptr == word.data() + word.size();
}

class LineParser {
 public:
  LineParser(int lineNo, std::string_view line) : line_(line) {
    action_.line = lineNo;
    action_.source = std::string(line);
  }

  // Each branch fills action_.kind and its fields or throws through Fail; the verb is never empty
  // here, because ParseScript skips empty lines.
  ScriptAction Parse() {
    std::string_view rest = line_;
    std::string_view verb = NextWord(rest);
    if (verb == "answer") {
      std::string_view word = ExpectLastWord(rest, "an answer");
      action_.kind = ActionKind::Answer;
      if (std::optional<MbResult> answer = AnswerOfWord(word))
        action_.answer = *answer;
      else
        Fail("the answer must be yes, no, cancel or ok");
    } else if (verb == "click") {
      action_.kind = ActionKind::Click;
      std::string_view first = NextWord(rest);
      // A numeric first word is the id, as in "click 5"; otherwise it is taken as the target and
      // the id follows, as in "click name 5".
      if (!ParseInt(first, action_.id)) {
        if (first.empty()) Fail("a control id is missing");
        action_.target = std::string(first);
        action_.id = ExpectId(rest);
      }
      ExpectEnd(rest);
    } else if (verb == "key") {
      std::string_view word = ExpectLastWord(rest, "a key");
      action_.kind = ActionKind::Key;
      if (word == "enter") action_.enterKey = true;
      else if (word == "escape") action_.enterKey = false;
      else Fail("the key must be enter or escape");
    } else if (verb == "type" || verb == "dblclick") {
      action_.kind = verb == "type" ? ActionKind::Type : ActionKind::DoubleClick;
      action_.id = ExpectId(rest);
      action_.text = TakeText(rest);
    } else if (verb == "choose") {
      action_.kind = ActionKind::Choose;
      action_.id = ExpectId(rest);
      // Entries are numbered from 1, so "choose 7 0" fails.
      if (!ParseInt(NextWord(rest), action_.number) || action_.number < 1)
        Fail("the entry must be a number from 1");
      ExpectEnd(rest);
    } else if (verb == "close") {
      action_.kind = ActionKind::Close;
      ExpectEnd(rest);
    } else {
      Fail("unknown action '" + std::string(verb) + "'");
    }
    return action_;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw ScriptSyntaxError("line " + std::to_string(action_.line) + " (" + action_.source +
                            "): " + why);
  }

  int ExpectId(std::string_view& rest) const {
    int id = 0;
    if (!ParseInt(NextWord(rest), id)) Fail("a control id is missing");
    return id;
  }

  void ExpectEnd(std::string_view rest) const {
    if (!Trim(rest).empty()) Fail("unexpected '" + std::string(Trim(rest)) + "'");
  }

  std::string_view ExpectLastWord(std::string_view& rest, const char* what) const {
    std::string_view word = NextWord(rest);
    if (word.empty()) Fail(std::string(what) + " is missing");
    ExpectEnd(rest);
    return word;
  }

  // The text after the id: everything after one separating blank, or a quoted text.
  std::string TakeText(std::string_view rest) const {
    // Only one blank is dropped, so "type 5   ab " gives the text "  ab " with its other blanks
    // kept.
    if (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (TrimLeft(rest).starts_with('"')) {
      rest = TrimLeft(rest);
      std::string text;
      size_t used = 0;
      if (!UnquoteText(rest, text, used)) Fail("the quoted text is not closed or has a bad escape");
      // used is where the quoted text ended, so anything but blanks after the closing quote fails.
      ExpectEnd(rest.substr(used));
      return text;
    }
    return std::string(rest);
  }

  std::string_view line_;
  ScriptAction action_;
};

// What a file that is not a regular file is, for the message that refuses it.
const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

bool ReadScriptFrom(int fd, std::string& script, std::string& error) {
  script.clear();
  size_t lineLength = 0;  // bytes of the line being read so far
  int lineNo = 1;
  // The script is read in 64 KiB chunks, and the line length is counted across chunk borders, so a
  // line split between two reads still counts whole.
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left without waiting by whoever opened it: wait for input here.
      pollfd ready{fd, POLLIN, 0};
      // Waits with no timeout until input arrives, then reads again.
      poll(&ready, 1, -1);
      continue;
    }
    if (n < 0) {
      error = std::string("the script cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        lineLength = 0;
        ++lineNo;
      } else if (++lineLength > kMaxScriptLine) {
        error = "line " + std::to_string(lineNo) + " of the script is longer than " +
                std::to_string(kMaxScriptLine) + " bytes";
        return false;
      }
    }
    // The check comes before the append, so script never grows past kMaxScriptSize; on failure it
    // keeps what was read before, and the message shows the limit in whole MiB.
    if (script.size() + static_cast<size_t>(n) > kMaxScriptSize) {
      error = "the script is larger than " + std::to_string(kMaxScriptSize >> 20) + " MiB";
      return false;
    }
    script.append(buf, static_cast<size_t>(n));
  }
}

bool ReadScriptFile(const std::string& path, std::string& script, std::string& error) {
  // Opening without waiting: a pipe with no writer would otherwise block here, before it can
  // be told apart from a file.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the script " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) != 0) {
    error = "cannot read the script " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "the script " + path + " is " + KindOfNonFile(st.st_mode) + ", not a file";
  } else if (ReadScriptFrom(fd, script, error)) {
    ok = true;
  } else {
    error = path + ": " + error;
  }
  close(fd);
  return ok;
}

std::vector<ScriptAction> ParseScript(std::string_view script, int firstLine) {
  std::vector<ScriptAction> actions;
  int lineNo = firstLine;
  while (!script.empty()) {
    size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // Without a newline the last piece is the rest of the script; a final newline leaves nothing
    // behind, so no empty line is added.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // One '\r' is dropped so that CRLF scripts parse like LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Leading blanks never matter; trailing ones belong to the text of type and dblclick.
    line = TrimLeft(line);
    if (!line.empty() && line.front() != '#') actions.push_back(LineParser(lineNo, line).Parse());
    // Skipped lines are counted too, so the numbers match the file from firstLine on.
    ++lineNo;
  }
  return actions;
}

}  // namespace tandrell
