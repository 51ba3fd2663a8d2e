#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/posix_drives.h"

namespace tandrell {
namespace {

using testing::HostNames;

// The faulty file system wraps the POSIX one on drives C: and D:.
using FaultyFileSystemTest = testing::TwoDriveTest;

TEST_F(FaultyFileSystemTest, DiskFullInTheMiddleOfACopyLeavesTheOldTargetAndNoTemporaryFile) {
  tmp_.Write("c/big.bin", std::string(3 * kCopyChunkBytes, 'n'));
  tmp_.Write("d/big.bin", "old target");
  tmp_.SetMTime("d/big.bin", 1000000000);
  FaultyFileSystem fs(*fs_);
  fs.FailCopyWrite(2);
  EXPECT_LT(fs.CopyWithStamp("C:\\BIG.BIN", "D:\\BIG.BIN", {}), 0);
  EXPECT_EQ(fs.copyWrites(), 2);
  EXPECT_EQ(tmp_.Read("d/big.bin"), "old target");
  EXPECT_EQ(tmp_.MTime("d/big.bin"), 1000000000);
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"big.bin"});
  // A new target is not made at all.
  fs.FailCopyWrite(3);
  EXPECT_LT(fs.CopyWithStamp("C:\\BIG.BIN", "D:\\NEW.BIN", {}), 0);
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"big.bin"});
}

TEST_F(FaultyFileSystemTest, NthWriteCountsAcrossCopies) {
  for (const char* n : {"c/1.txt", "c/2.txt", "c/3.txt", "c/4.txt"}) tmp_.Write(n, "x");
  tmp_.Write("c/empty.txt", "");
  FaultyFileSystem fs(*fs_);
  fs.FailCopyWrite(3);
  EXPECT_EQ(fs.CopyWithStamp("C:\\1.TXT", "D:\\1.TXT", {}), 1);
  EXPECT_EQ(fs.CopyWithStamp("C:\\EMPTY.TXT", "D:\\EMPTY.TXT", {}), 0);  // writes nothing
  EXPECT_EQ(fs.CopyWithStamp("C:\\2.TXT", "D:\\2.TXT", {}), 1);
  EXPECT_LT(fs.CopyWithStamp("C:\\3.TXT", "D:\\3.TXT", {}), 0);
  EXPECT_EQ(fs.CopyWithStamp("C:\\4.TXT", "D:\\4.TXT", {}), 1);  // only the n-th fails
  EXPECT_EQ(HostNames(tmp_ / "d"), (std::vector<std::string>{"1.txt", "2.txt", "4.txt", "empty.txt"}));
}

TEST_F(FaultyFileSystemTest, FailedReplacementLeavesTheOldTargetAndNoTemporaryFile) {
  tmp_.Write("c/a.txt", "new");
  tmp_.Write("d/a.txt", "old");
  FaultyFileSystem fs(*fs_);
  fs.FailCopyCommit(true);
  EXPECT_LT(fs.CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 0);
  EXPECT_LT(fs.CopyWithStamp("C:\\A.TXT", "D:\\B.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "old");
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"a.txt"});
  fs.FailCopyCommit(false);
  EXPECT_EQ(fs.CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 3);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "new");
}

TEST_F(FaultyFileSystemTest, RenamesAndErasesFailWhereAsked) {
  for (const char* n : {"c/a.txt", "c/b.txt", "c/c.txt", "c/d.txt"}) tmp_.Write(n, "x");
  FaultyFileSystem fs(*fs_);
  fs.FailRenames("b.txt");
  EXPECT_FALSE(fs.Rename("C:\\B.TXT", "C:\\B.~TX"));
  EXPECT_FALSE(fs.Rename("C:\\A.TXT", "C:\\B.TXT"));  // matched by the target
  EXPECT_TRUE(fs.Rename("C:\\A.TXT", "C:\\A.~TX"));
  fs.FailRenames("");
  EXPECT_FALSE(fs.Rename("C:\\C.TXT", "C:\\C.~TX"));
  fs.FailRenames(std::nullopt);
  EXPECT_TRUE(fs.Rename("C:\\C.TXT", "C:\\C.~TX"));

  fs.FailErases("\\D.TXT");
  EXPECT_FALSE(fs.Erase("C:\\D.TXT"));
  EXPECT_TRUE(fs.Erase("C:\\B.TXT"));
  fs.FailErases("");
  EXPECT_FALSE(fs.Erase("C:\\A.~TX"));
  fs.FailErases(std::nullopt);
  EXPECT_TRUE(fs.Erase("C:\\D.TXT"));
  EXPECT_EQ(HostNames(tmp_ / "c"), (std::vector<std::string>{"a.~tx", "c.~tx"}));
}

TEST_F(FaultyFileSystemTest, ChosenFreeSpacePerDrive) {
  FaultyFileSystem fs(*fs_);
  fs.SetFreeSpace('D', 1234);
  fs.SetFreeSpace('x', 99);
  EXPECT_EQ(fs.FreeSpace("d:\\"), 1234);
  EXPECT_EQ(fs.FreeSpace("X:\\ANY"), 99);
  EXPECT_GT(fs.FreeSpace("c:\\"), 0);
  EXPECT_EQ(fs.FreeSpace("e:\\"), -1);
}

TEST_F(FaultyFileSystemTest, HooksGoAwayWithTheWrapper) {
  tmp_.Write("c/a.txt", "x");
  {
    FaultyFileSystem fs(*fs_);
    fs.FailCopyWrite(1);
    fs.FailCopyCommit(true);
  }
  EXPECT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 1);
}

}  // namespace
}  // namespace tandrell
