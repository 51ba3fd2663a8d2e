/*
 * Tests for a wrapper that injects failures into a copy's writes, permission, owner and stamp
 * steps and final commit, into renames and erases, and that reports chosen free space, over the
 * POSIX file system on drives C: and D:. Each test writes host files through tmp_, builds a
 * FaultyFileSystem over fs_, arms a fault, calls it with DOS paths, and then checks the result,
 * LastError and the host files left behind. One wrapper counts copy writes across all its copies,
 * and its hooks last only as long as it does.
 */
#include "platform/fault_injection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "tests/support/posix_drives.h"

namespace tandrell {
namespace {

using testing::HostNames;

// The faulty file system wraps the POSIX one on drives C: and D:.
using FaultyFileSystemTest = testing::TwoDriveTest;

TEST_F(FaultyFileSystemTest, DiskFullInTheMiddleOfACopyLeavesTheOldTargetAndNoTemporaryFile) {
  // Three chunks make the copy take several writes, so failing the second write stops it partway
  // through.
  tmp_.Write("c/big.bin", std::string(3 * kCopyChunkBytes, 'n'));
  tmp_.Write("d/big.bin", "old target");
  // The old stamp is checked later to show that the target was not even touched.
  tmp_.SetMTime("d/big.bin", 1000000000);
  FaultyFileSystem fs(*fs_);
  fs.FailCopyWrite(2);
  EXPECT_LT(fs.CopyWithStamp("C:\\BIG.BIN", "D:\\BIG.BIN", {}), 0);
  EXPECT_EQ(fs.LastError(), std::errc::no_space_on_device);
  EXPECT_EQ(fs.copyWrites(), 2);
  EXPECT_EQ(tmp_.Read("d/big.bin"), "old target");
  EXPECT_EQ(tmp_.MTime("d/big.bin"), 1000000000);
  // Only the old target is listed, so no temporary file is left beside it.
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"big.bin"});
  // A new target is not made at all.
  fs.FailCopyWrite(3);
  EXPECT_LT(fs.CopyWithStamp("C:\\BIG.BIN", "D:\\NEW.BIN", {}), 0);
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"big.bin"});
}

// FAT, FUSE and network mounts refuse permission bits and owners: a copy goes on with the bytes
// and the stamp. Any other failure of these calls, and a stamp that cannot be set, fail it.
TEST_F(FaultyFileSystemTest, RefusedMetadataIsSkippedButAFailedStampFailsTheCopy) {
  const bool root = geteuid() == 0;
  // An errno of 0 injects nothing. EPERM, ENOSYS, EOPNOTSUPP and EINVAL from chmod or chown let
  // the copy go on. EIO does not, and any stamp failure fails the copy, even when a refused chmod
  // comes with it.
  struct Case {
    int chmodErr, chownErr, stampErr;
    bool copies;
  } cases[] = {
      {EPERM, 0, 0, true},       {ENOSYS, 0, 0, true},  {EOPNOTSUPP, 0, 0, true},
      {EINVAL, 0, 0, true},      {EIO, 0, 0, false},    {0, EPERM, 0, true},
      {0, ENOSYS, 0, true},      {0, EOPNOTSUPP, 0, true}, {0, EINVAL, 0, true},
      {EPERM, EPERM, 0, true},   {0, 0, EPERM, false},  {EPERM, 0, ENOSYS, false},
  };
  tmp_.Write("c/a.txt", "new bytes");
  tmp_.SetMTime("c/a.txt", 1500000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "chmod " << c.chmodErr << " chown " << c.chownErr
                                    << " stamp " << c.stampErr);
    // A new target, and an existing one of another owner (only root can make one), which is
    // where the owner is carried.
    std::vector<std::string> targets = {"new/a.txt"};
    // The folder and the old target are rebuilt on each pass, because an earlier pass may have
    // replaced old.txt with the new bytes and stamp.
    tmp_.MakeDir("d/new");
    tmp_.Write("d/old.txt", "old");
    tmp_.SetMTime("d/old.txt", 1000000000);
    if (root) {
      // Giving the file another owner makes the copy carry the owner, so the chown step is
      // reached. Without root no chown takes place, so the chown cases are skipped.
      ASSERT_EQ(chown((tmp_ / "d/old.txt").c_str(), 4321, 4321), 0);
      targets.push_back("old.txt");
    } else if (c.chownErr != 0) {
      continue;
    }
    FaultyFileSystem fs(*fs_);
    fs.FailCopyChmod(c.chmodErr);
    fs.FailCopyChown(c.chownErr);
    fs.FailCopyStamp(c.stampErr);
    for (const std::string& t : targets) {
      SCOPED_TRACE(t);
      // Removing the new target makes each copy to new/a.txt create it again.
      unlink((tmp_ / "d/new/a.txt").c_str());
      const int64_t n = fs.CopyWithStamp("C:\\A.TXT", "D:\\" + t, {});
      if (c.copies) {
        // 9 is the length of "new bytes".
        EXPECT_EQ(n, 9);
        EXPECT_EQ(tmp_.Read("d/" + t), "new bytes");
        EXPECT_EQ(tmp_.MTime("d/" + t), 1500000000);
      } else {
        EXPECT_LT(n, 0);
        // After a failed copy a new target must not exist, while an old target remains with its
        // old bytes.
        EXPECT_EQ(tmp_.Exists("d/" + t), t == "old.txt");
        if (t == "old.txt") {
          EXPECT_EQ(tmp_.Read("d/old.txt"), "old");
        }
      }
    }
    std::vector<std::string> left = HostNames(tmp_ / "d");
    for (const std::string& n : HostNames(tmp_ / "d/new")) left.push_back(n);
    // No hidden temporary file with the ".tandrell-" prefix may remain in either folder.
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](const std::string& n) { return n.starts_with(".tandrell-"); }));
  }
}

TEST_F(FaultyFileSystemTest, NthWriteCountsAcrossCopies) {
  for (const char* n : {"c/1.txt", "c/2.txt", "c/3.txt", "c/4.txt"}) tmp_.Write(n, "x");
  tmp_.Write("c/empty.txt", "");
  FaultyFileSystem fs(*fs_);
  // The count runs over the wrapper's whole life: 1.TXT makes write 1, EMPTY.TXT makes none, 2.TXT
  // makes write 2, 3.TXT fails on write 3, and 4.TXT succeeds with write 4.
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
  // A failed commit fails both the replacing copy and the creating one.
  fs.FailCopyCommit(true);
  EXPECT_LT(fs.CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 0);
  EXPECT_LT(fs.CopyWithStamp("C:\\A.TXT", "D:\\B.TXT", {}), 0);
  EXPECT_EQ(fs.LastError(), std::errc::io_error);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "old");
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"a.txt"});
  fs.FailCopyCommit(false);
  // 3 is the length of "new".
  EXPECT_EQ(fs.CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 3);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "new");
}

TEST_F(FaultyFileSystemTest, RenamesAndErasesFailWhereAsked) {
  for (const char* n : {"c/a.txt", "c/b.txt", "c/c.txt", "c/d.txt"}) tmp_.Write(n, "x");
  FaultyFileSystem fs(*fs_);
  // A lower-case pattern stops a rename given in upper case, and it is matched against both the
  // source and the target.
  fs.FailRenames("b.txt");
  EXPECT_FALSE(fs.Rename("C:\\B.TXT", "C:\\B.~TX"));
  EXPECT_EQ(fs.LastError(), std::errc::permission_denied);
  EXPECT_FALSE(fs.Rename("C:\\A.TXT", "C:\\B.TXT"));  // matched by the target
  EXPECT_TRUE(fs.Rename("C:\\A.TXT", "C:\\A.~TX"));
  // A failure of the file system's own is not taken for an injected one.
  EXPECT_FALSE(fs.Rename("C:\\C.TXT", "C:\\A.~TX"));
  EXPECT_EQ(fs.LastError(), std::errc::file_exists);
  // The empty pattern stops every rename, and nullopt turns the fault off.
  fs.FailRenames("");
  EXPECT_FALSE(fs.Rename("C:\\C.TXT", "C:\\C.~TX"));
  fs.FailRenames(std::nullopt);
  EXPECT_TRUE(fs.Rename("C:\\C.TXT", "C:\\C.~TX"));

  fs.FailErases("\\D.TXT");
  EXPECT_FALSE(fs.Erase("C:\\D.TXT"));
  EXPECT_EQ(fs.LastError(), std::errc::permission_denied);
  EXPECT_TRUE(fs.Erase("C:\\B.TXT"));
  // As with renames, the empty pattern fails every erase.
  fs.FailErases("");
  EXPECT_FALSE(fs.Erase("C:\\A.~TX"));
  fs.FailErases(std::nullopt);
  EXPECT_TRUE(fs.Erase("C:\\D.TXT"));
  // b.txt and d.txt were erased, and the erase of a.~tx was refused.
  EXPECT_EQ(HostNames(tmp_ / "c"), (std::vector<std::string>{"a.~tx", "c.~tx"}));
}

TEST_F(FaultyFileSystemTest, ChosenFreeSpacePerDrive) {
  FaultyFileSystem fs(*fs_);
  fs.SetFreeSpace('D', 1234);
  // The letter's case does not matter, and a letter with no drive still reports its chosen value.
  fs.SetFreeSpace('x', 99);
  EXPECT_EQ(fs.FreeSpace("d:\\"), 1234);
  EXPECT_EQ(fs.FreeSpace("X:\\ANY"), 99);
  EXPECT_GT(fs.FreeSpace("c:\\"), 0);
  // An unset drive is passed through: C: reports its real free space and the unknown E: gives -1.
  EXPECT_EQ(fs.FreeSpace("e:\\"), -1);
}

TEST_F(FaultyFileSystemTest, HooksGoAwayWithTheWrapper) {
  tmp_.Write("c/a.txt", "x");
  {
    FaultyFileSystem fs(*fs_);
    fs.FailCopyWrite(1);
    fs.FailCopyCommit(true);
  }
  // After the wrapper is gone, a copy through fs_ meets none of its faults.
  EXPECT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 1);
}

}  // namespace
}  // namespace tandrell
