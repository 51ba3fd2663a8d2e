/*
 * Tests CopyWithStamp of the file system made by MakePosixFileSystem over two drives, where C: and
 * D: paths name files under the host folders c/ and d/ of tmp_. The target gets the source's bytes
 * and nanosecond modification time. A new target also takes the source's mode, while a replaced
 * one keeps its own mode and owner. An optional CopyObserver is called before the first slice and
 * after each one, and its false answer abandons the copy with kCopyAbandoned. Failures return a
 * negative value and leave the target folder as it was; DOS names reach host files through the
 * aliases and letter-case rivals of dos_names.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/dos_names.h"
#include "platform/posix/posix_file_system.h"
#include "tests/support/posix_drives.h"

namespace tandrell {
namespace {

using testing::HostNames;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. lstat reports a symlink itself, not what it points to.
struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Sets both the access and modification times to the same second and nanosecond, without following
// a symlink.
void SetNanoTime(const std::string& path, time_t sec, long nsec) {
  const struct timespec t[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0);
}

using CopyWithStampTest = testing::TwoDriveTest;

// The blank and the long extension keep the host name from being a short name, so the DOS side can
// only reach it through its ShortAlias.
TEST_F(CopyWithStampTest, NewTargetTakesBytesExactTimeModeAndLongHostName) {
  const std::string src = tmp_.Write("c/My Holiday Notes.text", "some bytes");
  ASSERT_EQ(chmod(src.c_str(), 0640), 0);
  SetNanoTime(src, 1700000000, 123456789);
  tmp_.MakeDir("d/w");
  const std::string alias = ShortAlias("My Holiday Notes.text");
  // 10 is the length of "some bytes". The target is new, yet the next check expects it under the
  // long host name rather than the alias.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\" + alias, "D:\\W\\" + alias, {}), 10);
  EXPECT_EQ(HostNames(tmp_ / "d/w"), std::vector<std::string>{"My Holiday Notes.text"});
  const struct stat st = Stat(tmp_ / "d/w/My Holiday Notes.text");
  EXPECT_EQ(tmp_.Read("d/w/My Holiday Notes.text"), "some bytes");
  EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The DOS stamps of source and copy must compare equal.
  DosStamp a, b;
  ASSERT_TRUE(fs_->GetStamp("C:\\" + alias, a));
  ASSERT_TRUE(fs_->GetStamp("D:\\W\\" + alias, b));
  EXPECT_EQ(a, b);
}

TEST_F(CopyWithStampTest, ExistingTargetIsReplacedWholeAndKeepsItsMode) {
  const std::string src = tmp_.Write("c/a.txt", "new content, longer than before");
  ASSERT_EQ(chmod(src.c_str(), 0644), 0);
  SetNanoTime(src, 1600000000, 5);
  // The host name is upper-case here, so the D: path reaches it directly.
  const std::string dst = tmp_.Write("d/A.TXT", "old");
  ASSERT_EQ(chmod(dst.c_str(), 0600), 0);
  // 31 is the length of the new content.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 31);
  // A single entry: the target kept its host spelling and no temporary is left.
  EXPECT_EQ(HostNames(tmp_ / "d"), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(tmp_.Read("d/A.TXT"), "new content, longer than before");
  const struct stat st = Stat(dst);
  // The target keeps its own 0600, not the source's 0644.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 5);
  // And the other way: a shorter file, an empty one.
  tmp_.Write("c/e.txt", "");
  tmp_.Write("d/e.txt", "not empty");
  // An empty source returns 0 and truncates the longer target to nothing.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\E.TXT", "D:\\E.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("d/e.txt"), "");
}

TEST_F(CopyWithStampTest, ReplacedTargetKeepsItsOwner) {
  // chown to another user needs root, so the check cannot run otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  tmp_.Write("c/a.txt", "new");
  const std::string dst = tmp_.Write("d/a.txt", "old");
  ASSERT_EQ(chown(dst.c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(dst.c_str(), 0600), 0);
  ASSERT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "D:\\A.TXT", {}), 3);
  const struct stat st = Stat(dst);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(tmp_.Read("d/a.txt"), "new");
}

TEST_F(CopyWithStampTest, BigFileInManyPieces) {
  // Three whole chunks plus 12345 bytes, so the last piece is a partial one.
  std::string data(3 * kCopyChunkBytes + 12345, '\0');
  // The position-dependent pattern makes a misplaced or repeated chunk show up as a difference.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 3);
  tmp_.Write("c/big.bin", data);
  ASSERT_EQ(fs_->CopyWithStamp("C:\\BIG.BIN", "D:\\BIG.BIN", {}),
            static_cast<int64_t>(data.size()));
  // Comparing with EXPECT_TRUE prints only the expression on failure, not both multi-chunk
  // strings.
  EXPECT_TRUE(tmp_.Read("d/big.bin") == data);
}

// Records what a copy's observer is told, and stops the copy at the call numbered `stopAt`.
class RecordingObserver : public CopyObserver {
 public:
  explicit RecordingObserver(int stopAt = 0) : stopAt_(stopAt) {}
  // With stopAt 3, calls 1 and 2 answer true and call 3 answers false. With the default 0 the
  // size, being at least 1 after the emplace, never equals it, so every call answers true.
  bool Continue(uint64_t done, uint64_t total) override {
    calls.emplace_back(done, total);
    return static_cast<int>(calls.size()) != stopAt_;
  }
  std::vector<std::pair<uint64_t, uint64_t>> calls;

 private:
  int stopAt_;
};

TEST_F(CopyWithStampTest, ObserverHearsOfEverySliceAndCanAbandonTheCopy) {
  const uint64_t size = 3 * kCopyChunkBytes + 100;
  tmp_.Write("c/big.bin", std::string(size, 'n'));
  tmp_.Write("c/empty.txt", "");
  tmp_.Write("d/big.bin", "old target");
  SetNanoTime(tmp_ / "d/big.bin", 1000000000, 0);

  RecordingObserver all;
  ASSERT_EQ(fs_->CopyWithStamp("C:\\EMPTY.TXT", "D:\\EMPTY.TXT", {.observer = &all}), 0);
  // An empty file gets exactly one call, with nothing done out of nothing.
  EXPECT_EQ(all.calls, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
  all.calls.clear();
  ASSERT_EQ(fs_->CopyWithStamp("C:\\BIG.BIN", "D:\\NEW.BIN", {.observer = &all}),
            static_cast<int64_t>(size));
  // Before the first slice, then after each one: never more than a piece at a time.
  ASSERT_GE(all.calls.size(), 5u);
  EXPECT_EQ(all.calls.front(), std::make_pair(uint64_t{0}, size));
  EXPECT_EQ(all.calls.back(), std::make_pair(size, size));
  for (size_t i = 1; i < all.calls.size(); ++i) {
    EXPECT_GT(all.calls[i].first, all.calls[i - 1].first);
    // The bytes done grow with every call, by no more than a chunk.
    EXPECT_LE(all.calls[i].first - all.calls[i - 1].first, kCopyChunkBytes);
  }

  // Stopped before the first byte, in the middle, or after the last slice: the copy is
  // abandoned, the old target is exactly as it was, a new one is not made, nothing is left over.
  for (int stopAt : {1, 3, 5}) {
    SCOPED_TRACE(stopAt);
    RecordingObserver stopping(stopAt);
    EXPECT_EQ(fs_->CopyWithStamp("C:\\BIG.BIN", "D:\\BIG.BIN", {.observer = &stopping}),
              kCopyAbandoned);
    // No call is made after the observer answers false.
    EXPECT_EQ(static_cast<int>(stopping.calls.size()), stopAt);
    EXPECT_EQ(tmp_.Read("d/big.bin"), "old target");
    EXPECT_EQ(Stat(tmp_ / "d/big.bin").st_mtime, 1000000000);
    // Same stop points, but onto a name that does not yet exist in d.
    RecordingObserver stoppingNew(stopAt);
    EXPECT_EQ(fs_->CopyWithStamp("C:\\BIG.BIN", "D:\\OTHER.BIN", {.observer = &stoppingNew}),
              kCopyAbandoned);
    // NEW.BIN and empty.txt come from the complete copies above; no OTHER.BIN and no temporary are
    // left.
    EXPECT_EQ(HostNames(tmp_ / "d"),
              (std::vector<std::string>{"NEW.BIN", "big.bin", "empty.txt"}));
  }
}

TEST_F(CopyWithStampTest, FailuresLeaveTheTargetAsItWas) {
  tmp_.Write("c/a.txt", "source");
  tmp_.Write("d/ro.txt", "read-only");
  ASSERT_EQ(chmod((tmp_ / "d/ro.txt").c_str(), 0444), 0);
  tmp_.Write("d/keep.txt", "keep");
  // A folder named like a file, so the copy meets a folder where it expects a target file.
  tmp_.MakeDir("d/dir.txt");
  const struct {
    const char* source;
    const char* target;
  } cases[] = {
      {"C:\\MISSING.TXT", "D:\\KEEP.TXT"},  // the target is not touched
      {"C:\\A.TXT", "D:\\RO.TXT"},           // cannot be written
      {"C:\\A.TXT", "D:\\DIR.TXT"},          // a folder
      {"C:\\A.TXT", "D:\\NOPE\\A.TXT"},      // no such folder
      {"C:\\", "D:\\X.TXT"},
  };
  for (const auto& c : cases)
    EXPECT_LT(fs_->CopyWithStamp(c.source, c.target, {}), 0) << c.target;
  EXPECT_EQ(tmp_.Read("d/keep.txt"), "keep");
  EXPECT_EQ(tmp_.Read("d/ro.txt"), "read-only");
  // The failed copies left no temporaries behind.
  EXPECT_EQ(HostNames(tmp_ / "d"), (std::vector<std::string>{"dir.txt", "keep.txt", "ro.txt"}));
}

TEST_F(CopyWithStampTest, NoCopyLandsOnARivalInLetterCase) {
  // In C:\BOTH and D:\R, "A.TXT" (first by byte order) shows as A.TXT and "a.txt" under its
  // rival alias; in C:\LONE and D:\LONE, "a.txt" is alone and shows as A.TXT.
  const std::string rival = RivalAlias("a.txt");
  const struct {
    const char* what;
    std::string source;
    std::string target;
    int64_t result;
    std::string changed;  // the one file that then holds "from c", if any
    bool clear;           // IsClearPair, asked before the copy
  } cases[] = {
      {"the same spelling pairs beside a rival", "C:\\LONE\\A.TXT", "D:\\R\\" + rival, 6,
       "d/r/a.txt", true},
      {"another spelling beside a rival is not clear", "C:\\LONE\\A.TXT", "D:\\R\\A.TXT", -1, "",
       false},
      {"nor is it from a folder with rivals", "C:\\BOTH\\A.TXT", "D:\\LONE\\A.TXT", -1, "", false},
      {"a new file whose host name is there under another name", "C:\\BOTH\\" + rival,
       "D:\\LONE\\" + rival, -1, "", true},
      {"a copy under a name of its own", "C:\\LONE\\A.TXT", "D:\\LONE\\B.TXT", 6, "d/lone/B.TXT",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rebuilds both trees from scratch and makes a fresh file system over them.
    std::filesystem::remove_all(tmp_ / "c");
    std::filesystem::remove_all(tmp_ / "d");
    const std::vector<std::string> files = {"c/both/A.TXT", "c/both/a.txt", "c/lone/a.txt",
                                            "d/r/A.TXT",    "d/r/a.txt",    "d/lone/a.txt"};
    // Each file holds its own path, so any file a copy wrote over is told apart by its content.
    for (const std::string& f : files) tmp_.Write(f, f);
    // "from c" is 6 bytes, the result expected of the copies that succeed.
    tmp_.Write("c/lone/a.txt", "from c");
    tmp_.Write("c/both/a.txt", "from c");
    fs_ = MakePosixFileSystem(table_);
    // The pair check is asked before the copy. The fourth case shows a clear pair can still fail:
    // d/lone holds only a.txt, shown as A.TXT, so the rival alias names a new file whose host name
    // "a.txt" is already taken.
    EXPECT_EQ(fs_->IsClearPair(c.source, c.target), c.clear);
    EXPECT_EQ(fs_->CopyWithStamp(c.source, c.target, {}), c.result);
    // Every d file except the one in `changed` must still hold its own path.
    for (const std::string& f : files) {
      if (f[0] == 'd') {
        EXPECT_EQ(tmp_.Read(f), f == c.changed ? "from c" : f) << f;
      }
    }
    // Both rivals in d/r survive every case.
    EXPECT_EQ(HostNames(tmp_ / "d/r"), (std::vector<std::string>{"A.TXT", "a.txt"}));
    if (c.changed.empty()) {
      EXPECT_EQ(HostNames(tmp_ / "d/lone"), std::vector<std::string>{"a.txt"});
    }
  }
  // The trees are only cleared at the start of a case, so the last case's B.TXT is still there.
  EXPECT_EQ(tmp_.Read("d/lone/B.TXT"), "from c");
  // Without rivals, a file renamed in another letter case still pairs and keeps its name.
  tmp_.Write("d/x/Notes.TXT", "old");
  // d/x has no rivals, so NOTES.TXT pairs with Notes.TXT; the copy keeps the host spelling and
  // adds no second file.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\LONE\\A.TXT", "D:\\X\\NOTES.TXT", {}), 6);
  EXPECT_EQ(HostNames(tmp_ / "d/x"), std::vector<std::string>{"Notes.TXT"});
  EXPECT_EQ(tmp_.Read("d/x/Notes.TXT"), "from c");
}

TEST_F(CopyWithStampTest, CopyOntoItselfKeepsTheFile) {
  tmp_.Write("c/a.txt", "same");
  // The drive letter and name differ only in case, so both paths name the same host file; the 4
  // bytes stay and nothing is added.
  EXPECT_EQ(fs_->CopyWithStamp("C:\\A.TXT", "c:\\a.txt", {}), 4);
  EXPECT_EQ(tmp_.Read("c/a.txt"), "same");
  EXPECT_EQ(HostNames(tmp_ / "c"), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace tandrell
