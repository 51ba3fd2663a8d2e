// How many system calls the POSIX file system makes for one copy during a Twyn, counted through
// its I/O hooks, and that what it remembers during a Twyn never lets a stale fact through where
// it matters.
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/posix/io_hooks.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::TempDir;

// Counts the calls announced to the hooks; the pieces of a copy's bytes count as kCopy.
struct CountingHooks : IoHooks {
  std::map<SystemCall, int> calls;
  int BeforeCopyWrite() override {
    ++calls[SystemCall::kCopy];
    return 0;
  }
  void BeforeSystemCall(SystemCall call) override { ++calls[call]; }
  int Total() const {
    int n = 0;
    for (const auto& [call, count] : calls) n += count;
    return n;
  }
};

// The calls of `calls` that were made at all.
std::map<SystemCall, int> Made(std::map<SystemCall, int> calls) {
  std::erase_if(calls, [](const auto& c) { return c.second == 0; });
  return calls;
}

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class SystemCallTest : public ::testing::Test {
 protected:
  SystemCallTest() {
    table_.roots['c'] = tmp_.MakeDir("c");
    table_.roots['d'] = tmp_.MakeDir("d");
    fs_ = MakePosixFileSystem(table_);
    fs_->SetIoHooks(&hooks_);
    // Where the file system is not known to keep stamps exactly, a copy reads its stamp back.
    struct statfs sf {};
    EXPECT_EQ(statfs((tmp_ / "d").c_str(), &sf), 0);
    const auto type = static_cast<unsigned long>(sf.f_type);
    readBack_ = type != EXT4_SUPER_MAGIC && type != XFS_SUPER_MAGIC && type != BTRFS_SUPER_MAGIC &&
                type != TMPFS_MAGIC;
    // There, a new file is made with its permission bits where the umask leaves them alone.
    const mode_t mask = umask(022);
    umask(mask);
    chmods_ = readBack_ || (0644 & mask) != 0 ? 1 : 0;
  }
  ~SystemCallTest() override { fs_->SetIoHooks(nullptr); }

  void Scan(std::string_view pattern) {
    DirSearch s;
    DirEntry e;
    fs_->FindFirst(pattern, 0, s, e);
  }
  // What the update run does for one file: both folders searched, the date text, the copy.
  // The first file pays for what is learnt once per folder or device; the second is counted.
  std::map<SystemCall, int> CountSecondCopy(const CopyOptions& options) {
    fs_->BeginTwyn();
    Scan("C:\\*.*");
    Scan("D:\\*.*");
    DosStamp stamp;
    EXPECT_TRUE(fs_->GetStamp("C:\\FIRST.TXT", stamp));
    EXPECT_GE(fs_->CopyWithStamp("C:\\FIRST.TXT", "D:\\FIRST.TXT", options), 0);
    hooks_.calls.clear();
    EXPECT_TRUE(fs_->GetStamp("C:\\A.TXT", stamp));
    EXPECT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", options), 4096);
    std::map<SystemCall, int> counted = hooks_.calls;
    fs_->EndTwyn();
    return counted;
  }

  TempDir tmp_;
  DriveTable table_;
  std::unique_ptr<PosixFileSystem> fs_;
  CountingHooks hooks_;
  bool readBack_ = false;
  int chmods_ = 1;
};

// A new target: one open of the source and its status, an unnamed temporary file, the kernel
// copy, permission bits, the stamp and one link to its name (the two descriptors are closed
// again). The name comes from the folder's kept names, the date text from the search's status.
TEST_F(SystemCallTest, FreshCopyDuringATwyn) {
  for (const char* name : {"c/first.txt", "c/a.txt"}) {
    tmp_.Write(name, std::string(4096, 'x'));
    tmp_.SetMTime(name, 1500000000);
  }
  const size_t fds = OpenDescriptors();
  const std::map<SystemCall, int> calls = CountSecondCopy(CopyOptions{.createOnly = true});
  const std::map<SystemCall, int> expected = {
      {SystemCall::kOpen, 2}, {SystemCall::kStat, readBack_ ? 2 : 1},
      {SystemCall::kCopy, 1}, {SystemCall::kChmod, chmods_},
      {SystemCall::kStamp, 1}, {SystemCall::kLink, 1},
  };
  EXPECT_EQ(Made(calls), Made(expected));
  EXPECT_EQ(OpenDescriptors(), fds) << "every descriptor is closed by the end of the Twyn";
  EXPECT_EQ(tmp_.Read("d/a.txt"), std::string(4096, 'x'));
  EXPECT_EQ(tmp_.MTime("d/a.txt"), 1500000000);
}

// An older target replaced: besides the above, the target's status (it must still be the file
// the search found) and, since an unnamed file cannot replace one, a hidden name and a rename.
TEST_F(SystemCallTest, ReplacementDuringATwyn) {
  for (const char* name : {"c/first.txt", "c/a.txt"}) {
    tmp_.Write(name, std::string(4096, 'n'));
    tmp_.SetMTime(name, 1500000000);
  }
  for (const char* name : {"d/first.txt", "d/a.txt"}) {
    tmp_.Write(name, "old");
    tmp_.SetMTime(name, 1000000000);
  }
  const std::map<SystemCall, int> calls = CountSecondCopy(CopyOptions{});
  const std::map<SystemCall, int> expected = {
      {SystemCall::kOpen, 2},  {SystemCall::kStat, readBack_ ? 3 : 2},
      {SystemCall::kCopy, 1},  {SystemCall::kChmod, chmods_},
      {SystemCall::kStamp, 1}, {SystemCall::kLink, 1},
      {SystemCall::kRename, 1},
  };
  EXPECT_EQ(Made(calls), Made(expected));
  EXPECT_EQ(tmp_.Read("d/a.txt"), std::string(4096, 'n'));
  EXPECT_EQ(tmp_.MTime("d/a.txt"), 1500000000);
}

// A new file made during a Twyn has the source's permission bits plus the owner's write bit,
// whether they were given at its making or set afterwards.
TEST_F(SystemCallTest, NewFilesGetTheirPermissionBits) {
  const std::pair<mode_t, mode_t> cases[] = {{0444, 0644}, {0640, 0640}, {0666, 0666}, {0700, 0700}};
  fs_->BeginTwyn();
  for (const auto& [from, to] : cases) {
    const std::string name = "m" + std::to_string(from) + ".txt";
    tmp_.Write("c/" + name, "x");
    ASSERT_EQ(chmod((tmp_ / ("c/" + name)).c_str(), from), 0);
  }
  Scan("C:\\*.*");
  Scan("D:\\*.*");
  for (const auto& [from, to] : cases) {
    const std::string name = "M" + std::to_string(from) + ".TXT";
    EXPECT_EQ(fs_->CopyWithStamp("C:\\" + name, "D:\\" + name, CopyOptions{.createOnly = true}), 1);
    struct stat st {};
    ASSERT_EQ(stat((tmp_ / ("d/m" + std::to_string(from) + ".txt")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, to) << std::oct << from;
  }
  fs_->EndTwyn();
}

// The search for folders of the subdirectory walk reads no file's status.
TEST_F(SystemCallTest, FolderSearchReadsNoFileStatus) {
  for (int i = 0; i < 20; ++i) tmp_.Write("c/f" + std::to_string(i) + ".dat", "x");
  tmp_.MakeDir("c/sub");
  DirSearch s;
  DirEntry e;
  fs_->FindFirst("C:\\*.*", kAttrDirectory, s, e);  // lists the folder once
  hooks_.calls.clear();
  ASSERT_EQ(fs_->FindFirst("C:\\*.*", kAttrDirectory | kFindFoldersOnly, s, e), kFindFound);
  EXPECT_EQ(e.name, "SUB");
  EXPECT_EQ(e.attr, kAttrDirectory);
  EXPECT_EQ(fs_->FindNext(s, e), kFindNoMoreEntries);
  EXPECT_LE(hooks_.Total(), 8) << "a few calls for the folder, none per file";
}

// During a Twyn a subfolder is reached from its held parent, not walked to from the drive's
// root, and a folder just opened is listed without a rewind first: the look at the drive table,
// one open and its status, the folder's fresh status, the listing (a read of the names and the
// read that finds their end) and the status of its one file.
TEST_F(SystemCallTest, SubfolderIsReachedFromItsHeldParent) {
  tmp_.Write("c/sub/deeper/x.txt", "x");
  fs_->BeginTwyn();
  Scan("C:\\SUB\\*.*");
  hooks_.calls.clear();
  Scan("C:\\SUB\\DEEPER\\*.*");
  const std::map<SystemCall, int> expected = {
      {SystemCall::kOpen, 1}, {SystemCall::kStat, 4}, {SystemCall::kList, 2}};
  EXPECT_EQ(Made(hooks_.calls), expected);
  fs_->EndTwyn();
}

// What a Twyn remembers never replaces or creates unseen: a target changed after its search is
// left alone, a name taken after the search is not replaced, and once the Twyn is over the
// changes made elsewhere are seen again.
TEST_F(SystemCallTest, StaleFactsAreNeverTrustedForWrites) {
  tmp_.Write("c/a.txt", "new");
  tmp_.SetMTime("c/a.txt", 1500000000);
  tmp_.Write("c/lone.txt", "lone");
  tmp_.Write("c/b.txt", "b");
  tmp_.Write("d/a.txt", "old");
  tmp_.SetMTime("d/a.txt", 1000000000);
  fs_->BeginTwyn();
  Scan("C:\\*.*");
  Scan("D:\\*.*");
  // Edited by the user after the search: not the file that was compared.
  tmp_.Write("d/a.txt", "edited meanwhile");
  EXPECT_LT(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "edited meanwhile");
  // Made by another program after the search, under the name of a lone file's copy.
  tmp_.Write("d/lone.txt", "someone else's");
  EXPECT_LT(fs_->CopyWithStamp("C:\\LONE.TXT", "D:\\LONE.TXT", CopyOptions{.createOnly = true}), 0);
  EXPECT_EQ(tmp_.Read("d/lone.txt"), "someone else's");
  // A source changed after its search is copied as it is now, with its own stamp.
  tmp_.Write("c/b.txt", "newer still");
  tmp_.SetMTime("c/b.txt", 1600000000);
  EXPECT_EQ(fs_->CopyWithStamp("C:\\B.TXT", "D:\\B.TXT", CopyOptions{.createOnly = true}), 11);
  EXPECT_EQ(tmp_.Read("d/b.txt"), "newer still");
  EXPECT_EQ(tmp_.MTime("d/b.txt"), 1600000000);
  // A read-only target stays read-only whatever was known of it.
  Scan("D:\\*.*");
  ASSERT_EQ(chmod((tmp_ / "d/b.txt").c_str(), 0444), 0);
  EXPECT_LT(fs_->CopyWithStamp("C:\\A.TXT", "D:\\B.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("d/b.txt"), "newer still");
  fs_->EndTwyn();
  tmp_.Write("d/after.txt", "x");
  EXPECT_TRUE(fs_->OpenReadWrite("D:\\AFTER.TXT", nullptr));
}

}  // namespace
}  // namespace tandrell
