#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tandrell::testing {

// The lines of a transcript, and those of them that start with `prefix`, in order.
std::vector<std::string> TranscriptLines(std::string_view transcript);
std::vector<std::string> LinesStartingWith(std::string_view transcript, std::string_view prefix);

struct HarnessResult {
  int exitCode = -1;
  std::string transcript;  // standard output
  std::string errors;      // standard error
  // The transcript's lines.
  std::vector<std::string> Lines() const;
  // True when `line` is one of the transcript's lines.
  bool Has(const std::string& line) const;
  // The lines that start with `prefix`, in order.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

// Runs the harness program `harness` with `args`, feeding `script` as its script on standard
// input, and collects what it prints. A harness still running after two minutes is killed:
// its exit code is then 128 + SIGKILL and `errors` says so.
HarnessResult RunHarness(const std::string& harness, const std::vector<std::string>& args,
                         const std::string& script);

}  // namespace tandrell::testing
