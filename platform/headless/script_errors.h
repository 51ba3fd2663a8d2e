#pragma once
#include <stdexcept>
#include <string>

namespace tandrell {

// The script ran out while the program waited for the user. what() says what was on screen.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& onScreen) : std::runtime_error(onScreen) {}
};

// The next action of the script does not fit what is on screen (wrong or disabled window,
// unknown control or entry, no message box to answer, the program ended before it). what()
// names the script line and what was wrong.
class ScriptMismatch : public std::runtime_error {
 public:
  explicit ScriptMismatch(const std::string& what) : std::runtime_error(what) {}
};

// A script line that is not an action. what() names the line.
class ScriptSyntaxError : public std::invalid_argument {
 public:
  explicit ScriptSyntaxError(const std::string& what) : std::invalid_argument(what) {}
};

}  // namespace tandrell
