#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace tandrell::testing {

// Drives C: and D: on two fresh folders of a temporary directory (tmp_ / "c" and tmp_ / "d"), and
// the POSIX file system on them. For the tests of the file system and of what wraps it.
class TwoDriveTest : public ::testing::Test {
 protected:
  TwoDriveTest() {
    table_.roots['c'] = tmp_.MakeDir("c");
    table_.roots['d'] = tmp_.MakeDir("d");
    fs_ = MakePosixFileSystem(table_);
  }
  TempDir tmp_;
  DriveTable table_;
  std::unique_ptr<PosixFileSystem> fs_;
};

}  // namespace tandrell::testing
