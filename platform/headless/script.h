#pragma once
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

// Parses a script. Blank lines and lines starting with '#' are skipped; a trailing carriage
// return is ignored. `firstLine` numbers the first line of `script`. Throws ScriptSyntaxError
// on a line that is not an action.
std::vector<ScriptAction> ParseScript(std::string_view script, int firstLine = 1);

}  // namespace tandrell
