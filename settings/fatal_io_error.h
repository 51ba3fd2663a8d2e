#pragma once
#include <stdexcept>
#include <string>

namespace tandrell {

// An input/output failure after which the program must not go on: the previous version's
// settings file cannot be deleted, or the settings file cannot be emptied for its upgrade.
// Thrown by LoadSettings; the program entry catches it, prints what() to stderr and ends with
// exit code 2. what() names the file and the system's reason.
class FatalIoError : public std::runtime_error {
 public:
  FatalIoError(const std::string& action, const std::string& file, const std::string& reason)
      : std::runtime_error("fatal input/output error: cannot " + action + " " + file +
                           (reason.empty() ? std::string() : ": " + reason)),
        file_(file),
        reason_(reason) {}

  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

}  // namespace tandrell
