#pragma once
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace tandrell {

// The platform services one run of the program uses, handed to every part by reference.
struct Services {
  FileSystem& fs;
  ProfileService& profile;
  Ui& ui;
  ProgramRunner& programs;
};

}  // namespace tandrell
