#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace tandrell {

class HeadlessUi;

// Exit statuses of the harness besides the program's own.
inline constexpr int kExitUsage = 2;              // bad arguments or an unreadable/bad script
inline constexpr int kExitScriptExhausted = 90;   // the script ran out while the program waited
inline constexpr int kExitScriptMismatch = 91;    // an action did not fit what was on screen

// The command line of the harness:
//   tandrell-harness [--settings DIR] [--drive L=HOSTDIR]... [--free L=BYTES]...
//                    [--fail-copy-write N] [--script FILE]
struct HarnessOptions {
  std::optional<std::string> settingsDir;  // none: a new empty temporary directory
  std::vector<std::string> drives;         // "L=HOSTDIR" as given; none: the settings' table
  std::map<char, int64_t> freeSpace;       // by lower-case drive letter
  int failCopyWrite = 0;                   // the write of copies that fails as on a full disk
  std::optional<std::string> scriptFile;   // none: standard input
};

// Parses the arguments after the program name. nullopt, with `error` set, when they are wrong.
std::optional<HarnessOptions> ParseHarnessArgs(const std::vector<std::string>& args,
                                               std::string& error);

// The usage text.
const char* HarnessUsage();

// Runs `program` on the headless backend and turns its outcome into the harness's last
// transcript line and exit status:
//   exit CODE              the program ended and the script was used up: CODE
//   exhausted WHAT         the script ran out while WHAT waited for the user: 90
//   mismatch WHAT          an action did not fit (or was left when the program ended): 91
int RunScripted(HeadlessUi& ui, std::ostream& out, const std::function<int()>& program);

// A new empty directory under $TMPDIR (else /tmp), removed with its contents on destruction.
class ScratchDirectory {
 public:
  ScratchDirectory();  // throws std::runtime_error when none can be made
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The host path of the help file "TANDRL30.HLP" beside the running executable ("TANDRL30.HLP"
// alone when the executable cannot be found). The headless backend only records help requests.
std::string HelpFileBesideExecutable();

// The instance guard of a scripted run: this copy is always the first one.
class FirstCopyGuard : public InstanceGuard {
 public:
  bool AnotherCopyRuns() override { return false; }
};

}  // namespace tandrell
