// Copies on the media people carry: FAT sticks (through fusefat), separate mounts below a
// drive's root, and copies killed in the middle.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/file_copy.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::ScratchMount;
using testing::TempDir;

// Lists the entries of host folder `dir` without "." and "..", sorted so a test can compare them
// with a fixed vector. A folder that cannot be opened gives an empty list, since readdir is only
// reached when opendir returned a handle.
std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  while (struct dirent* e = d ? readdir(d) : nullptr)
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
  if (d) closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

std::string BigData() {
  // 3 * kCopyChunkBytes + 7 bytes is more than three chunks, so the copy cannot finish in one
  // write and KillCopyMidway can stop it at its second. Each byte is (i * 131) >> 2 cut to a char;
  // for example, i = 1 gives 32. This gives a varying pattern rather than zeros.
  std::string data(3 * kCopyChunkBytes + 7, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) >> 2);
  return data;
}

// Copies `source` over `target` in a child process that is killed in the middle of the bytes:
// before its second write it tells the parent, which kills it there with SIGKILL.
void KillCopyMidway(const DriveTable& table, const std::string& source, const std::string& target) {
  // The pipe carries one byte from child to parent, and the parent kills only after that byte
  // arrives. The kill therefore lands while the child is paused before its second write, not
  // before the copy began or after it ended.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Counts the copy's writes. On the second it signals the parent and pauses for good, so that
    // write is never made. Otherwise it returns 0.
    struct StopInTheMiddle : IoHooks {
      int fd = -1;
      int writes = 0;
      int BeforeCopyWrite() override {
        if (++writes == 2) {
          (void)!write(fd, "x", 1);
          for (;;) pause();
        }
        return 0;
      }
    } hooks;
    hooks.fd = ready[1];
    std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(table);
    fs->SetIoHooks(&hooks);
    fs->CopyWithStamp(source, target, {});
    // Reached only if CopyWithStamp returned without a second write. _exit ends the forked child
    // without running the test framework's or the library's exit handlers.
    _exit(3);  // the copy never got to its second write
  }
  // The parent closes its write end so that a child which exits without writing gives end of file.
  // Poll then returns at once and `midway` is false, instead of waiting the full 20000 ms.
  close(ready[1]);
  struct pollfd p = {ready[0], POLLIN, 0};
  const int got = poll(&p, 1, 20000);
  char c = 0;
  const bool midway = got == 1 && read(ready[0], &c, 1) == 1;
  close(ready[0]);
  // The kill and waitpid come before the assertions, so a failed assertion never leaves the child
  // running or unreaped.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(midway) << "the copy did not reach its second write within 20 s";
  // A child that reached _exit(3) exited normally, so WIFSIGNALED tells a real mid-copy kill from
  // a copy that ended.
  ASSERT_TRUE(WIFSIGNALED(status));
}

class RealMediaTest : public ::testing::Test {
 protected:
  // Drive C: is the host folder tmp_/c.
  RealMediaTest() { table_.roots['c'] = tmp_.MakeDir("c"); }
  // Mounts a FAT file system as drive F:; skips the test where that cannot be done.
  void MountFat() {
    std::string why;
    fat_ = ScratchMount::Fat(tmp_ / "fat.img", tmp_ / "fat", 16384, why);
    // GTEST_SKIP only returns from MountFat, so each caller must check IsSkipped() itself before
    // going on.
    if (!fat_) GTEST_SKIP() << "no FAT file system to test on: " << why;
    table_.roots['f'] = fat_->dir();
  }
  TempDir tmp_;
  DriveTable table_;
  std::unique_ptr<ScratchMount> fat_;  // after tmp_: unmounted before its folder goes
};

TEST_F(RealMediaTest, KilledCopyLeavesNothingWhereTheFileSystemHasUnnamedFiles) {
  tmp_.Write("c/big.bin", BigData());
  tmp_.Write("c/d/old.bin", "old target");
  // One kill copies to a new name, one over an existing file. Afterwards the folder must hold only
  // old.bin with its old bytes: no partial target and no temporary name.
  KillCopyMidway(table_, "C:\\BIG.BIN", "C:\\D\\NEW.BIN");
  KillCopyMidway(table_, "C:\\BIG.BIN", "C:\\D\\OLD.BIN");
  EXPECT_EQ(HostNames(tmp_ / "c/d"), std::vector<std::string>{"old.bin"});
  EXPECT_EQ(tmp_.Read("c/d/old.bin"), "old target");
}

TEST_F(RealMediaTest, FatTakesCopiesWithTheirStampsAndWithoutPermissionBits) {
  MountFat();
  if (IsSkipped()) return;
  std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(table_);
  // Odd seconds: FAT keeps two-second steps.
  const struct {
    const char* name;
    std::time_t when;
  } files[] = {
      {"even.txt", testing::LocalTime(2024, 3, 1, 10, 0, 0)},
      {"odd.txt", testing::LocalTime(2024, 3, 1, 10, 0, 1)},
      {"My Long Name.text", testing::LocalTime(2023, 7, 9, 23, 59, 59)},
  };
  for (const auto& f : files) {
    tmp_.Write(std::string("c/") + f.name, f.name);
    tmp_.SetMTime(std::string("c/") + f.name, f.when);
  }
  // Makes odd.txt read-only on the host; the copy onto FAT must still succeed and keep its stamp.
  ASSERT_EQ(chmod((tmp_ / "c/odd.txt").c_str(), 0444), 0);
  DirSearch search;
  DirEntry e;
  std::vector<std::string> dosNames;
  for (int rc = fs->FindFirst("C:\\*.*", 0, search, e); rc == kFindFound;
       rc = fs->FindNext(search, e))
    dosNames.push_back(e.name);
  ASSERT_EQ(dosNames.size(), 3u);
  for (const std::string& name : dosNames) {
    SCOPED_TRACE(name);
    EXPECT_GE(fs->CopyWithStamp("C:\\" + name, "F:\\" + name, {}), 0);
    DosStamp a, b;
    ASSERT_TRUE(fs->GetStamp("C:\\" + name, a));
    ASSERT_TRUE(fs->GetStamp("F:\\" + name, b));
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(tmp_.Read("fat/My Long Name.text"), "My Long Name.text");
  // A replace, after the file was renamed on the stick in another case.
  ASSERT_EQ(rename((tmp_ / "fat/even.txt").c_str(), (tmp_ / "fat/EVEN.TXT").c_str()), 0);
  tmp_.Write("c/even.txt", "newer");
  tmp_.SetMTime("c/even.txt", testing::LocalTime(2024, 3, 2, 9, 0, 3));
  // 5 is the length of "newer", the bytes copied.
  EXPECT_EQ(fs->CopyWithStamp("C:\\EVEN.TXT", "F:\\EVEN.TXT", {}), 5);
  EXPECT_EQ(tmp_.Read("fat/EVEN.TXT"), "newer");
  DosStamp a, b;
  ASSERT_TRUE(fs->GetStamp("C:\\EVEN.TXT", a));
  ASSERT_TRUE(fs->GetStamp("F:\\EVEN.TXT", b));
  EXPECT_EQ(a, b);
  std::vector<std::string> names = HostNames(tmp_ / "fat");
  // No ".tandrell-" temporary is left, and still exactly three files exist, so the replace did not
  // add a second even.txt.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with(".tandrell-"); }),
            0);
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(RealMediaTest, KilledCopyOnFatIsCleanedAtTheNextListing) {
  MountFat();
  if (IsSkipped()) return;
  tmp_.Write("c/big.bin", BigData());
  tmp_.Write("fat/keep.txt", "keep");
  KillCopyMidway(table_, "C:\\BIG.BIN", "F:\\BIG.BIN");
  std::vector<std::string> names = HostNames(tmp_ / "fat");
  ASSERT_EQ(names.size(), 2u);  // FAT has no unnamed files: the copy's file is left
  EXPECT_TRUE(names[0].starts_with(".tandrell-")) << names[0];

  std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(table_);
  DirSearch search;
  DirEntry e;
  ASSERT_EQ(fs->FindFirst("F:\\*.*", kAttrHidden, search, e), kFindFound);
  EXPECT_EQ(e.name, "KEEP.TXT");
  EXPECT_EQ(fs->FindNext(search, e), kFindNoMoreEntries);
  EXPECT_EQ(HostNames(tmp_ / "fat"), std::vector<std::string>{"keep.txt"});
}

// Only names of this program whose maker is surely gone are taken for left behind.
TEST_F(RealMediaTest, TemporaryNamesOfLiveProcessesAreKept) {
  TempNames names;
  const std::string mine = names.Next();
  // Takes the eight characters after ".tandrell-" as the boot field of this process's names. If
  // they hold a '-', the name has no such field and "0" is used.
  std::string boot = mine.substr(std::string(".tandrell-").size(), 8);
  if (boot.find('-') != std::string::npos) boot = "0";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) pause();
  }
  std::optional<uint64_t> start;
  // Polls up to 500 times until the child's start ticks can be read.
  for (int i = 0; i < 500 && !start; ++i) start = ProcessStartTicks(child);
  ASSERT_TRUE(start);
  // Forked and reaped at once, so `gone` names a process that has ended.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  struct stat st {};
  const time_t now = time(nullptr);
  // Stamps equal to `now` make every name look freshly written.
  st.st_mtime = st.st_ctime = now;
  auto name = [&](const std::string& b, long pid, uint64_t s) {
    return ".tandrell-" + b + "-" + std::to_string(pid) + "-" + std::to_string(s) + "-1.tmp";
  };
  const struct {
    std::string name;
    bool left;
  } cases[] = {
      {mine, false},                                  // this process
      {name(boot, child, *start), false},             // a live process
      {name(boot, child, *start + 1), true},          // its process id, reused
      {name(boot, gone, 1), true},                    // a process that ended
      {name("a0b1c2d3", gone, 1), false},             // another boot, freshly written
      {".tandrell-" + std::to_string(gone) + "-7.tmp", false},  // earlier versions, fresh
      {".tandrell-notours.tmp", false},
      {"report.tmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(names.LeftBehind(c.name, st, now), c.left) << c.name;
  // Ages the stamps 10 s past kForeignTempSeconds. Names from another boot and old-format names of
  // ended processes now count as left behind, while the old-format name of the live child is still
  // kept.
  st.st_mtime = st.st_ctime = now - TempNames::kForeignTempSeconds - 10;
  EXPECT_TRUE(names.LeftBehind(name("a0b1c2d3", gone, 1), st, now));
  EXPECT_TRUE(names.LeftBehind(".tandrell-" + std::to_string(gone) + "-7.tmp", st, now));
  EXPECT_FALSE(names.LeftBehind(".tandrell-" + std::to_string(child) + "-7.tmp", st, now));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(RealMediaTest, FlushWritesFlushesFuseMediaButNotAFixedDisk) {
  MountFat();
  if (IsSkipped()) return;
  tmp_.Write("c/a.txt", "a");
  std::unique_ptr<PosixFileSystem> posix = MakePosixFileSystem(table_);
  // Wraps the real file system, counting flushes and letting a test make the next one fail.
  FaultyFileSystem fs(*posix);
  // The temporary folder is on a fixed disk or in memory: no flush.
  ASSERT_GE(fs.CopyWithStamp("C:\\A.TXT", "C:\\B.TXT", {}), 0);
  EXPECT_TRUE(fs.FlushWrites());
  EXPECT_EQ(fs.flushes(), 0);
  // Two writes to the stick, one flush.
  ASSERT_GE(fs.CopyWithStamp("C:\\A.TXT", "F:\\A.TXT", {}), 0);
  // The rename is the second write to the stick; both are covered by a single flush.
  ASSERT_TRUE(fs.Rename("F:\\A.TXT", "F:\\A.~TX"));
  EXPECT_TRUE(fs.FlushWrites());
  EXPECT_EQ(fs.flushes(), 1);
  EXPECT_TRUE(fs.FlushWrites());  // nothing written since
  EXPECT_EQ(fs.flushes(), 1);
  ASSERT_GE(fs.CopyWithStamp("C:\\A.TXT", "F:\\A.TXT", {}), 0);
  // With the next flush failing with EIO, FlushWrites reports false.
  fs.FailFlush(EIO);
  EXPECT_FALSE(fs.FlushWrites());
}

TEST_F(RealMediaTest, RemovableDevicesAreToldFromSysfs) {
  // A fake sysfs: a USB stick's partition, a card reader's disk marked removable, a fixed
  // disk's partition.
  auto dev = [&](const std::string& devicePath, const std::string& id, const char* removable,
                 bool partition) {
    const std::string dir = tmp_.MakeDir("sys/devices/" + devicePath);
    if (removable) tmp_.Write("sys/devices/" + devicePath + "/removable", removable);
    if (partition) tmp_.Write("sys/devices/" + devicePath + "/partition", "1\n");
    tmp_.MakeDir("sys/dev/block");
    // Each device is reached as sys/dev/block/<major>:<minor>, a link to its folder under
    // sys/devices.
    ASSERT_EQ(symlink(dir.c_str(), (tmp_ / ("sys/dev/block/" + id)).c_str()), 0);
  };
  dev("pci0/usb1/1-1/host6/block/sdb", "8:16", "0\n", false);
  dev("pci0/usb1/1-1/host6/block/sdb/sdb1", "8:17", nullptr, true);
  dev("pci0/ata1/block/sdc", "8:32", "1\n", false);
  dev("pci0/ata1/block/sdc/sdc1", "8:33", nullptr, true);
  dev("pci0/ata2/block/sda", "8:0", "0\n", false);
  dev("pci0/ata2/block/sda/sda1", "8:1", nullptr, true);
  // Device 0:41 is a fusefat mount and 0:42 is tmpfs; 0:43 is absent.
  tmp_.Write("mountinfo",
             "30 1 0:41 / /media/img rw - fuse.fusefat fusefat rw\n"
             "31 1 0:42 / /tmp rw - tmpfs tmpfs rw\n");
  const struct {
    dev_t dev;
    bool flush;
  } cases[] = {
      {makedev(8, 17), true}, {makedev(8, 33), true}, {makedev(8, 32), true},
      {makedev(8, 1), false}, {makedev(8, 0), false}, {makedev(8, 99), false},
      {makedev(0, 41), true}, {makedev(0, 42), false}, {makedev(0, 43), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NeedsFlush(c.dev, tmp_ / "sys", tmp_ / "mountinfo"), c.flush)
        << major(c.dev) << ":" << minor(c.dev);
}

TEST_F(RealMediaTest, FreeSpaceIsThatOfAFileSystemMountedBelowTheRoot) {
  std::string why;
  // Mounts a 1 MiB tmpfs at c/stick, below drive C:'s root.
  std::unique_ptr<ScratchMount> stick = ScratchMount::Tmpfs(tmp_ / "c/stick", 1 << 20, why);
  if (!stick) GTEST_SKIP() << why;
  std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(table_);
  const int64_t root = fs->FreeSpace("C:\\");
  const int64_t mounted = fs->FreeSpace("C:\\STICK");
  EXPECT_GT(mounted, 0);
  EXPECT_LE(mounted, 1 << 20);
  EXPECT_NE(root, mounted);
  tmp_.Write("c/stick/fill.bin", std::string(512 * 1024, 'x'));
  // After 512 KiB are written there, at most 524288 bytes may remain free. This shows FreeSpace
  // reads the mounted file system, not the root's.
  EXPECT_LE(fs->FreeSpace("C:\\STICK"), (1 << 20) - 512 * 1024);
}

}  // namespace
}  // namespace tandrell
