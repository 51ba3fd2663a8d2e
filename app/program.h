#pragma once
#include <string>

#include "platform/services.h"

namespace tandrell {

// Where the program finds the files it ships with.
struct ProgramFiles {
  std::string helpFile;  // host path of "TANDRL30.HLP"
};

// The program's entry: the single-copy rule, then the restart loop until the program ends.
// Returns the exit code.
int RunProgram(Services& services, InstanceGuard& guard, ShowState show, const ProgramFiles& files);

}  // namespace tandrell
