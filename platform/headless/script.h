#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace tandrell {

// One user action of a headless script (one line of the script):
//   answer yes|no|cancel|ok     answers the open message box
//   click ID                    presses a button, radio button or check box of the active window
//   click NAME ID               the same in the window built from template NAME
//   key enter|escape            a key to the active window
//   type ID TEXT                replaces the text of edit field or combo box ID, as typing does
//   dblclick ID TEXT            double-clicks the entry TEXT of list ID
//   choose ID N                 chooses entry N (from 1) of combo box ID
//   close                       the Close command of the main window's window menu
// TEXT is the rest of the line after one blank, taken as it stands; written in double quotes
// it may use the escapes \" \\ \n \r \t (to give leading or trailing blanks, for example).
enum class ActionKind { Answer, Click, Key, Type, DoubleClick, Choose, Close };

struct ScriptAction {
  ActionKind kind = ActionKind::Click;
  int line = 0;         // line number in the script, from 1
  std::string source;   // the line as written, without surrounding blanks
  std::string target;   // Click: template name of a targeted click; empty otherwise
  int id = 0;           // Click, Type, DoubleClick, Choose
  std::string text;     // Type, DoubleClick
  int number = 0;       // Choose: the entry, from 1
  MbResult answer = MbResult::Ok;  // Answer
  bool enterKey = false;           // Key: true for enter, false for escape

  bool Targeted() const { return kind == ActionKind::Click && !target.empty(); }
};

// The word of a message box answer, as scripts give it and transcripts show it ("yes", "no",
// "cancel", "ok"), and the answer of a word (nullopt for any other word).
const char* AnswerWord(MbResult answer);
std::optional<MbResult> AnswerOfWord(std::string_view word);

// Parses a script. Blank lines and lines starting with '#' are skipped; a trailing carriage
// return is ignored. `firstLine` numbers the first line of `script`. Throws ScriptSyntaxError
// on a line that is not an action.
std::vector<ScriptAction> ParseScript(std::string_view script, int firstLine = 1);

// Bounds of a script as read: far above any real script, they keep a wrong input (a device
// such as /dev/zero, a binary file) from being read without end.
inline constexpr size_t kMaxScriptLine = 4096;        // bytes of one line, without its \n
inline constexpr size_t kMaxScriptSize = 16u << 20;   // bytes of the whole script

// Reads a whole script from the open descriptor `fd` (standard input: a pipe, a terminal or a
// file) up to its end. Stops as soon as a line grows longer than kMaxScriptLine or the whole
// longer than kMaxScriptSize. False, with a sentence for the user in `error`, when it does so
// or when reading fails; `script` then holds nothing of use.
bool ReadScriptFrom(int fd, std::string& script, std::string& error);

// Reads the script file `path` the same way. Only a regular file (or a link to one) is a
// script: a directory, a device, a pipe or a socket is refused without reading from it, as is
// a file that cannot be opened.
bool ReadScriptFile(const std::string& path, std::string& script, std::string& error);

}  // namespace tandrell
