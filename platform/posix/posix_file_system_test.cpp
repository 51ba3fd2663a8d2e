/*
 * Tests of the file system made by MakePosixFileSystem, driven through its DOS-path calls and
 * checked against the host tree beneath. Most tests use the TwoDriveTest fixture, which supplies a
 * temporary folder `tmp_`, a drive table `table_` that maps drive C: to its folder c and D: to d,
 * and `fs_` built over that table. Each test writes host files with `tmp_` first, then calls
 * `fs_`, then inspects both the returned values and the host files. The last test builds its own
 * one-drive table through AddDriveMapping.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/posix/dos_names.h"
#include "platform/posix/unique_fd.h"
#include "tests/support/posix_drives.h"

namespace tandrell {
namespace {

using testing::TempDir;

class PosixFileSystemTest : public testing::TwoDriveTest {
 protected:

  // The entries of a search as "NAME/attr" texts, or the result code when nothing was found.
  std::vector<std::string> Search(std::string_view pattern, uint8_t mask) {
    // Each found entry becomes its DOS name, a slash and its attribute in decimal, so a folder
    // reads "SUB/16". The loop stops at the first code other than kFindFound, and every such code
    // ends it alike.
    std::vector<std::string> out;
    DirSearch s;
    DirEntry e;
    for (int rc = fs_->FindFirst(pattern, mask, s, e); rc == kFindFound; rc = fs_->FindNext(s, e))
      out.push_back(e.name + "/" + std::to_string(e.attr));
    return out;
  }
  // The mask defaults to 0, so only plain files are asked for, and the search still reports its
  // first result code.
  int SearchCode(std::string_view pattern, uint8_t mask = 0) {
    DirSearch s;
    DirEntry e;
    return fs_->FindFirst(pattern, mask, s, e);
  }
  // A failing ASSERT inside this void helper returns from the helper only, not from the calling
  // test.
  void Chmod(std::string_view rel, mode_t mode) { ASSERT_EQ(chmod((tmp_ / rel).c_str(), mode), 0); }
  void Symlink(const std::string& to, std::string_view rel) {
    ASSERT_EQ(symlink(to.c_str(), (tmp_ / rel).c_str()), 0);
  }
};

TEST_F(PosixFileSystemTest, SearchResultCodes) {
  tmp_.MakeDir("c/empty");
  tmp_.Write("c/full/a.txt", "x");
  const struct {
    const char* pattern;
    int code;
  } cases[] = {
      {"C:\\FULL\\*.*", kFindFound},         {"c:\\full\\A.TXT", kFindFound},
      {"C:\\EMPTY\\*.*", kFindNoMoreEntries}, {"C:\\FULL\\*.DOC", kFindNoMoreEntries},
      {"C:\\NOPE\\*.*", kFindPathNotFound},  {"C:\\FULL\\A.TXT\\*.*", kFindPathNotFound},
      {"Q:\\*.*", kFindPathNotFound},        {"C:\\..\\*.*", kFindPathNotFound},
      {"C:\\FULL\\", kFindNoMoreEntries},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchCode(c.pattern), c.code) << c.pattern;
  // The explicit length keeps the NUL inside the path, so the whole 12-character text reaches
  // FindFirst. A path holding a NUL must be refused rather than cut short at the NUL to "C:\FU".
  EXPECT_EQ(SearchCode(std::string("C:\\FU\0LL\\*.*", 12)), kFindPathNotFound);
}

TEST_F(PosixFileSystemTest, SearchMaskAdmitsHiddenAndFoldersButNeverSystemEntries) {
  tmp_.Write("c/w/a.txt", "a");
  tmp_.Write("c/w/ro.txt", "r");
  Chmod("c/w/ro.txt", 0444);
  tmp_.Write("c/w/.hid", "h");
  tmp_.MakeDir("c/w/sub");
  tmp_.MakeDir("c/w/.git");
  Symlink("a.txt", "c/w/link.txt");
  Symlink("sub", "c/w/linkdir");
  ASSERT_EQ(mkfifo((tmp_ / "c/w/pipe").c_str(), 0644), 0);
  // The attribute of a hidden file is 2, and a hidden folder adds the folder bit: 0x10 | 0x02 =
  // 18.
  const std::string hid = ShortAlias(".hid") + "/2";
  const std::string git = ShortAlias(".git") + "/18";
  const struct {
    uint8_t mask;
    std::vector<std::string> want;
  } cases[] = {
      {0x00, {"A.TXT/0", "RO.TXT/1"}},
      {0x02, {"A.TXT/0", hid, "RO.TXT/1"}},
      {0x04, {"A.TXT/0", "RO.TXT/1"}},
      {0x10, {"./16", "../16", "A.TXT/0", "RO.TXT/1", "SUB/16"}},
      {0x16, {"./16", "../16", "A.TXT/0", git, hid, "RO.TXT/1", "SUB/16"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got = Search("C:\\W\\*.*", c.mask);
    std::vector<std::string> want = c.want;
    // With the folder bit set, the first two entries must be "." and ".." in that order, so only
    // the rest is sorted. This makes the comparison independent of where the aliases sort.
    std::sort(got.begin() + 2 * (c.mask & 0x10 ? 1 : 0), got.end());
    std::sort(want.begin() + 2 * (c.mask & 0x10 ? 1 : 0), want.end());
    EXPECT_EQ(got, want) << "mask " << int(c.mask);
  }
  // At a root there is no "." or "..".
  EXPECT_EQ(Search("C:\\*.*", 0x10), std::vector<std::string>{"W/16"});
}

// The stamp set at second 9 reads back as second 8, because a DOS stamp counts seconds in pairs.
// The size of a 5 GiB file must survive without truncation to 32 bits.
TEST_F(PosixFileSystemTest, EntriesCarryLocalStampAndSixtyFourBitSize) {
  tmp_.Write("c/a.txt", "hello");
  tmp_.SetMTime("c/a.txt", testing::LocalTime(1993, 3, 7, 14, 5, 9));
  {
    // The block closes the descriptor before the search starts. O_CREAT without O_TRUNC is enough
    // here, because the file is new.
    const UniqueFd fd(open((tmp_ / "c/big.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(ftruncate(fd.get(), 5LL << 30), 0);  // sparse: 5 GiB without the disk space
  }
  DirSearch s;
  DirEntry e;
  ASSERT_EQ(fs_->FindFirst("C:\\*.*", 0, s, e), kFindFound);
  EXPECT_EQ(e.name, "A.TXT");
  EXPECT_EQ(e.size, 5u);
  EXPECT_EQ(e.stamp, PackStamp({1993, 3, 7, 14, 5, 8}));
  ASSERT_EQ(fs_->FindNext(s, e), kFindFound);
  EXPECT_EQ(e.name, "BIG.BIN");
  EXPECT_EQ(e.size, 5ULL << 30);
  DosStamp stamp;
  ASSERT_TRUE(fs_->GetStamp("C:\\A.TXT", stamp));
  EXPECT_EQ(stamp, PackStamp({1993, 3, 7, 14, 5, 8}));
}

// A stamp is local time in the zone in force when it is read: a zone set meanwhile (TZ and
// tzset) counts at once, also for a time converted just before.
TEST_F(PosixFileSystemTest, StampsFollowAChangeOfTimeZone) {
  // The zone in force before the test is saved, so the guard below can put TZ back, or unset it if
  // it was unset, and call tzset. Later tests then see the original zone.
  const char* before = getenv("TZ");
  const std::string saved = before ? before : "";
  struct RestoreZone {
    const char* had;
    std::string value;
    ~RestoreZone() {
      if (had) setenv("TZ", value.c_str(), 1); else unsetenv("TZ");
      tzset();
    }
  } restore{before, saved};
  tmp_.Write("c/a.txt", "x");
  // UTIME_OMIT in the first slot leaves the access time alone, and only the modification time is
  // set.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};  // 2001-09-09 01:46:40 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, (tmp_ / "c/a.txt").c_str(), times, 0), 0);
  const struct {
    const char* zone;
    DosDateTime shown;
  } cases[] = {
      {"UTC0", {2001, 9, 9, 1, 46, 40}},
      {"JST-9", {2001, 9, 9, 10, 46, 40}},
      {"EST5", {2001, 9, 8, 20, 46, 40}},
      {"UTC0", {2001, 9, 9, 1, 46, 40}},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    DosStamp stamp;
    ASSERT_TRUE(fs_->GetStamp("C:\\A.TXT", stamp)) << c.zone;
    EXPECT_EQ(stamp, PackStamp(c.shown)) << c.zone;
  }
}

TEST_F(PosixFileSystemTest, LongNamesGetTheSameAliasInBothFoldersAndResolveBack) {
  tmp_.Write("c/w/Annual Report 2024.docx", "c side");
  tmp_.Write("d/w/Annual Report 2024.docx", "d side");
  tmp_.Write("d/w/other file name.txt", "");
  const std::vector<std::string> c = Search("C:\\W\\*.*", 0);
  const std::vector<std::string> d = Search("D:\\W\\*.*", 0);
  ASSERT_EQ(c.size(), 1u);
  // D:\W holds a second long name, yet the alias made for the shared long name must be the same in
  // both folders. That is what lets a comparison pair the two files.
  EXPECT_NE(std::find(d.begin(), d.end(), c[0]), d.end()) << "the pair must match by name";
  const std::string alias = c[0].substr(0, c[0].find('/'));
  // The alias is a path like any other, in any letter case.
  DosStamp stamp;
  EXPECT_TRUE(fs_->OpenReadWrite("C:\\W\\" + alias, &stamp));
  EXPECT_TRUE(fs_->GetStamp("c:\\w\\" + LowerAscii(alias), stamp));
  // The return value is the number of bytes copied: "c side" is 6. The host name on D keeps its
  // long form.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\W\\" + alias, "D:\\W\\" + alias, {}), 6);
  EXPECT_EQ(tmp_.Read("d/w/Annual Report 2024.docx"), "c side");
  // A long name typed by the user reaches the entry too.
  EXPECT_TRUE(fs_->ChangeDirectory("c:\\w"));
  // The long host name, typed in any case and relative to the current directory, also resolves.
  EXPECT_TRUE(fs_->OpenReadWrite("annual report 2024.docx", nullptr));
}

TEST_F(PosixFileSystemTest, CaseInsensitiveResolutionOfEveryOperation) {
  tmp_.Write("c/Work/Sub/Data.Txt", "x");
  EXPECT_TRUE(fs_->OpenReadWrite("c:\\work\\sub\\data.txt", nullptr));
  EXPECT_TRUE(fs_->OpenReadWrite("C:/WORK/SUB/DATA.TXT", nullptr));
  // Case, forward slashes and a trailing backslash all resolve to the same folder.
  // CurrentDirectory shows it in upper case, without the trailing backslash.
  EXPECT_TRUE(fs_->ChangeDirectory("C:\\wOrK\\SUB\\"));
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\WORK\\SUB");
  // The relative source resolves in C:\WORK\SUB. The host name Data.Txt is in mixed case, so the
  // target takes the spelling as written, "DATA.~TX" (compare the last test in this file).
  EXPECT_TRUE(fs_->Rename("DATA.TXT", "c:\\WORK\\SUB\\DATA.~TX"));
  EXPECT_TRUE(tmp_.Exists("c/Work/Sub/DATA.~TX"));
  EXPECT_FALSE(tmp_.Exists("c/Work/Sub/Data.Txt"));
}

TEST_F(PosixFileSystemTest, SymbolicLinksAreNeverFollowedOrWrittenThrough) {
  tmp_.Write("outside/secret.txt", "keep");
  // One link leads to a folder outside both drives and the other to a file outside them. Every
  // call below must fail without reading or writing through either link.
  Symlink(tmp_ / "outside", "c/escape");
  Symlink(tmp_ / "outside/secret.txt", "c/file.lnk");
  EXPECT_FALSE(fs_->ChangeDirectory("C:\\ESCAPE"));
  EXPECT_EQ(SearchCode("C:\\ESCAPE\\*.*"), kFindPathNotFound);
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\ESCAPE\\SECRET.TXT", nullptr));
  EXPECT_FALSE(fs_->CreateOrTruncate("C:\\ESCAPE\\NEW.TXT"));
  EXPECT_FALSE(fs_->MakeDirectory("C:\\ESCAPE\\NEWDIR"));
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\FILE.LNK", nullptr));
  EXPECT_FALSE(fs_->CreateOrTruncate("C:\\FILE.LNK"));
  EXPECT_FALSE(fs_->Erase("C:\\FILE.LNK"));
  EXPECT_FALSE(fs_->Rename("C:\\FILE.LNK", "C:\\OTHER.LNK"));
  tmp_.Write("c/src.txt", "evil");
  // A link is refused as a copy's target, as its source, and as a folder on the target's path.
  EXPECT_LT(fs_->CopyWithStamp("C:\\SRC.TXT", "C:\\FILE.LNK", {}), 0);
  EXPECT_LT(fs_->CopyWithStamp("C:\\FILE.LNK", "C:\\COPY.TXT", {}), 0);
  EXPECT_LT(fs_->CopyWithStamp("C:\\SRC.TXT", "C:\\ESCAPE\\SECRET.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("outside/secret.txt"), "keep");
  EXPECT_FALSE(tmp_.Exists("outside/new.txt"));
  EXPECT_FALSE(tmp_.Exists("outside/newdir"));
  // The link itself must also survive the failed Erase and Rename.
  EXPECT_TRUE(tmp_.Exists("c/file.lnk"));
  // A pipe is no file either, and asking must not hang.
  ASSERT_EQ(mkfifo((tmp_ / "c/pipe").c_str(), 0666), 0);
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\PIPE", nullptr));
  DosStamp stamp;
  EXPECT_FALSE(fs_->GetStamp("C:\\PIPE", stamp));
  EXPECT_LT(fs_->CopyWithStamp("C:\\PIPE", "C:\\P.TXT", {}), 0);
}

TEST_F(PosixFileSystemTest, AFolderSwappedForALinkAfterUseIsNotFollowed) {
  tmp_.Write("c/w/sub/a.txt", "mine");
  tmp_.Write("outside/a.txt", "not mine");
  ASSERT_TRUE(fs_->OpenReadWrite("C:\\W\\SUB\\A.TXT", nullptr));  // the folder is known now
  // The folder the earlier call reached is moved aside, and a link to the outside takes its name.
  ASSERT_EQ(rename((tmp_ / "c/w/sub").c_str(), (tmp_ / "c/w/old").c_str()), 0);
  Symlink(tmp_ / "outside", "c/w/sub");
  // SUB now names a link. The lookup refuses it instead of reaching outside/a.txt.
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\W\\SUB\\A.TXT", nullptr));
  EXPECT_LT(fs_->CopyWithStamp("C:\\W\\OLD\\A.TXT", "C:\\W\\SUB\\A.TXT", {}), 0);
  EXPECT_EQ(tmp_.Read("outside/a.txt"), "not mine");
  // A folder made anew under the old name is found as the new one.
  ASSERT_EQ(unlink((tmp_ / "c/w/sub").c_str()), 0);
  tmp_.Write("c/w/sub/b.txt", "new");
  // Once the link is replaced by a real folder under the same name, the search lists that folder's
  // contents.
  EXPECT_EQ(Search("C:\\W\\SUB\\*.*", 0), std::vector<std::string>{"B.TXT/0"});
}

// Only entries below a drive root are refused as links. The root itself may be a link, and it is
// followed.
TEST_F(PosixFileSystemTest, DriveRootMayBeALink) {
  tmp_.Write("real/a.txt", "x");
  Symlink(tmp_ / "real", "elink");
  table_.roots['e'] = tmp_ / "elink";
  // A second file system is built, because `fs_` was made from the table before E: was added.
  auto fs = MakePosixFileSystem(table_);
  EXPECT_TRUE(fs->OpenReadWrite("E:\\A.TXT", nullptr));
}

// Only "C:a.txt", "d:" and the like carry a drive letter. Paths without a letter, such as "..",
// work on the current drive in its own current directory.
TEST_F(PosixFileSystemTest, EachDriveKeepsItsOwnCurrentDirectory) {
  tmp_.MakeDir("c/sub/deeper");
  tmp_.MakeDir("d/docs");
  tmp_.MakeDir("c/My Long Folder");
  tmp_.Write("c/sub/a.txt", "x");
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\");
  EXPECT_TRUE(fs_->ChangeDirectory("c:\\sub\\deeper"));
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\SUB\\DEEPER");
  // Switching to D: with no path shows D's own directory, which is still its root.
  EXPECT_TRUE(fs_->ChangeDirectory("d:"));
  EXPECT_EQ(fs_->CurrentDirectory(), "D:\\");
  EXPECT_TRUE(fs_->ChangeDirectory("d:docs"));  // relative to D:'s own directory
  EXPECT_EQ(fs_->CurrentDirectory(), "D:\\DOCS");
  EXPECT_TRUE(fs_->ChangeDirectory("c:"));
  // Returning to C: restores the directory C: had before the switch to D:.
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\SUB\\DEEPER");
  EXPECT_TRUE(fs_->ChangeDirectory(".."));
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\SUB");
  EXPECT_TRUE(fs_->OpenReadWrite("a.txt", nullptr));  // relative to the current directory
  EXPECT_TRUE(fs_->OpenReadWrite("C:a.txt", nullptr));
  // A failed change leaves the directory, but a drive named in the path stays selected.
  EXPECT_FALSE(fs_->ChangeDirectory("d:\\nope"));
  EXPECT_EQ(fs_->CurrentDirectory(), "D:\\DOCS");
  // None of these calls succeeds: q: is not in the table, the empty path is refused, and "\..\"
  // climbs above the root. The directory stays D:\DOCS.
  EXPECT_FALSE(fs_->ChangeDirectory("q:"));
  EXPECT_FALSE(fs_->ChangeDirectory("q:\\"));
  EXPECT_FALSE(fs_->ChangeDirectory(""));
  EXPECT_FALSE(fs_->ChangeDirectory("\\..\\"));
  EXPECT_EQ(fs_->CurrentDirectory(), "D:\\DOCS");
  EXPECT_TRUE(fs_->SelectDrive('C'));
  EXPECT_FALSE(fs_->SelectDrive('q'));
  // SelectDrive takes either letter case. A refused letter changes nothing, so C:\SUB, kept from
  // before, is current.
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\SUB");
  // The path shows the names a listing shows.
  EXPECT_TRUE(fs_->ChangeDirectory("C:\\my long folder"));
  EXPECT_EQ(fs_->CurrentDirectory(), "C:\\" + ShortAlias("My Long Folder"));
  // Drives lists the table's letters in lower case.
  EXPECT_EQ(fs_->Drives(), (std::vector<char>{'c', 'd'}));
}

// Without C:, the current drive is E:, even though F: was added first.
TEST_F(PosixFileSystemTest, FirstDriveIsCurrentWhenThereIsNoC) {
  DriveTable t;
  t.roots['f'] = tmp_ / "d";
  t.roots['e'] = tmp_ / "c";
  EXPECT_EQ(MakePosixFileSystem(t)->CurrentDirectory(), "E:\\");
}

TEST_F(PosixFileSystemTest, PresenceNeedsAWritableRegularFile) {
  tmp_.Write("c/rw.txt", "x");
  tmp_.Write("c/ro.txt", "x");
  tmp_.SetMTime("c/ro.txt", testing::LocalTime(2001, 2, 3, 4, 5, 6));
  Chmod("c/ro.txt", 0444);
  tmp_.MakeDir("c/dir");
  DosStamp stamp;
  EXPECT_TRUE(fs_->OpenReadWrite("C:\\RW.TXT", &stamp));
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\RO.TXT", &stamp));
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\DIR", &stamp));
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\MISSING.TXT", &stamp));
  // A drive root is a folder, so it counts as absent like any other folder.
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\", &stamp));
  // The stamp of a read-only file can still be read.
  ASSERT_TRUE(fs_->GetStamp("C:\\RO.TXT", stamp));
  EXPECT_EQ(stamp, PackStamp({2001, 2, 3, 4, 5, 6}));
}

TEST_F(PosixFileSystemTest, RenameNeverReplaces) {
  tmp_.Write("c/a.txt", "A");
  tmp_.Write("c/b.txt", "B");
  tmp_.MakeDir("c/sub");
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "C:\\B.TXT"));
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "c:\\b.txt"));
  // The host file a.txt already occupies every spelling of its name. Renaming it to itself in
  // another case would replace, so it fails.
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "C:\\a.TXT"));  // itself under another case
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "C:\\SUB"));
  // The drives are separate host folders, and Rename does not move a file between them.
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "D:\\A.TXT"));  // another drive
  EXPECT_FALSE(fs_->Rename("C:\\MISSING", "C:\\X.TXT"));
  EXPECT_FALSE(fs_->Rename("C:\\A.TXT", "C:\\NOPE\\X.TXT"));
  EXPECT_FALSE(fs_->Rename("C:\\SUB", "C:\\SUB2"));  // files only
  // Every refused rename left both files unchanged.
  EXPECT_EQ(tmp_.Read("c/a.txt"), "A");
  EXPECT_EQ(tmp_.Read("c/b.txt"), "B");
  EXPECT_TRUE(fs_->Rename("C:\\A.TXT", "C:\\SUB\\A.~TX"));
  // The source host name a.txt is all lower case, so the new host name is the lower-case "a.~tx".
  EXPECT_EQ(tmp_.Read("c/sub/a.~tx"), "A");  // the host name keeps its lower case
  EXPECT_EQ(Search("C:\\SUB\\*.*", 0), std::vector<std::string>{"A.~TX/0"});
  EXPECT_EQ(SearchCode("C:\\A.TXT"), kFindNoMoreEntries);
}

TEST_F(PosixFileSystemTest, ANameEndingInADotHasNoExtension) {
  // The backup names of MAIN.C and A.B end in a dot; DOS keeps such a name without it.
  tmp_.Write("c/main.c", "m");
  tmp_.Write("c/a.b", "a");
  // The trailing dot is dropped from the host name, and "MAI~N." is then found again under
  // "MAI~N". Three dots alone name no file.
  EXPECT_TRUE(fs_->Rename("C:\\MAIN.C", "C:\\MAI~N."));
  EXPECT_TRUE(fs_->Rename("C:\\A.B", "C:\\~A."));
  EXPECT_EQ(Search("C:\\*.*", 0), (std::vector<std::string>{"MAI~N/0", "~A/0"}));
  EXPECT_TRUE(fs_->OpenReadWrite("C:\\MAI~N.", nullptr));
  EXPECT_TRUE(tmp_.Exists("c/mai~n"));
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\...", nullptr));
}

TEST_F(PosixFileSystemTest, EraseTakesWritableFilesOnly) {
  tmp_.Write("c/a.txt", "A");
  tmp_.Write("c/ro.txt", "R");
  Chmod("c/ro.txt", 0444);
  tmp_.MakeDir("c/sub");
  EXPECT_FALSE(fs_->Erase("C:\\SUB"));
  EXPECT_FALSE(fs_->Erase("C:\\RO.TXT"));
  EXPECT_FALSE(fs_->Erase("C:\\MISSING.TXT"));
  EXPECT_TRUE(fs_->Erase("c:\\a.txt"));
  EXPECT_FALSE(tmp_.Exists("c/a.txt"));
  EXPECT_TRUE(tmp_.Exists("c/ro.txt"));
  EXPECT_TRUE(tmp_.Exists("c/sub"));
  // After the file is gone, a second erase fails.
  EXPECT_FALSE(fs_->Erase("c:\\a.txt"));
}

// Each failing call tells why, in terms a user can act on; a call that succeeds leaves no reason.
TEST_F(PosixFileSystemTest, FailuresTellTheirReason) {
  tmp_.Write("c/a.txt", "A");
  tmp_.Write("c/ro.txt", "R");
  Chmod("c/ro.txt", 0444);
  tmp_.MakeDir("c/sub");
  tmp_.Write("d/a.txt", "old");
  CopyOptions createOnly;
  createOnly.createOnly = true;
  // A copy succeeded when CopyWithStamp returned a byte count of zero or more.
  auto copied = [&](std::string_view from, std::string_view to, const CopyOptions& o = {}) {
    return fs_->CopyWithStamp(from, to, o) >= 0;
  };
  const struct {
    const char* what;
    std::function<bool()> call;
    std::errc reason;
  } cases[] = {
      {"erase a missing file", [&] { return fs_->Erase("C:\\MISSING.TXT"); },
       std::errc::no_such_file_or_directory},
      {"erase in a missing folder", [&] { return fs_->Erase("C:\\NOPE\\A.TXT"); },
       std::errc::no_such_file_or_directory},
      {"erase a read-only file", [&] { return fs_->Erase("C:\\RO.TXT"); },
       std::errc::permission_denied},
      {"erase a folder", [&] { return fs_->Erase("C:\\SUB"); }, std::errc::is_a_directory},
      {"rename onto a taken name", [&] { return fs_->Rename("C:\\A.TXT", "C:\\RO.TXT"); },
       std::errc::file_exists},
      {"rename across drives", [&] { return fs_->Rename("C:\\A.TXT", "D:\\B.TXT"); },
       std::errc::cross_device_link},
      {"rename a missing file", [&] { return fs_->Rename("C:\\NO.TXT", "C:\\B.TXT"); },
       std::errc::no_such_file_or_directory},
      {"make a folder that exists", [&] { return fs_->MakeDirectory("C:\\SUB"); },
       std::errc::file_exists},
      {"make a folder in a missing one", [&] { return fs_->MakeDirectory("C:\\NOPE\\SUB"); },
       std::errc::no_such_file_or_directory},
      {"truncate a read-only file", [&] { return fs_->CreateOrTruncate("C:\\RO.TXT"); },
       std::errc::permission_denied},
      {"truncate a folder", [&] { return fs_->CreateOrTruncate("C:\\SUB"); },
       std::errc::is_a_directory},
      {"copy a missing file", [&] { return copied("C:\\MISSING.TXT", "D:\\A.TXT"); },
       std::errc::no_such_file_or_directory},
      {"copy a folder", [&] { return copied("C:\\SUB", "D:\\SUB"); }, std::errc::is_a_directory},
      {"copy over a read-only file", [&] { return copied("C:\\A.TXT", "C:\\RO.TXT"); },
       std::errc::permission_denied},
      {"copy into a missing folder", [&] { return copied("C:\\A.TXT", "D:\\NOPE\\A.TXT"); },
       std::errc::no_such_file_or_directory},
      {"create-only copy onto a file", [&] { return copied("C:\\A.TXT", "D:\\A.TXT", createOnly); },
       std::errc::file_exists},
  };
  // Each case must fail, and LastError must then hold the reason that fits that case.
  for (const auto& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(fs_->LastError(), c.reason) << c.what << ": " << fs_->LastError().message();
  }

  // A target changed after its search in a Twyn was not compared: the copy says so.
  fs_->BeginTwyn();
  DirSearch search;
  DirEntry entry;
  ASSERT_EQ(fs_->FindFirst("D:\\*.*", 0, search, entry), kFindFound);
  tmp_.Write("d/a.txt", "changed meanwhile");
  EXPECT_FALSE(copied("C:\\A.TXT", "D:\\A.TXT"));
  EXPECT_EQ(fs_->LastError(), MakeErrorCode(FileSystemError::kChangedSinceCompared));
  EXPECT_EQ(fs_->LastError().message(), "The file has changed since it was compared");
  fs_->EndTwyn();

  // After EndTwyn nothing recorded is compared. The copy succeeds, and a successful call clears
  // LastError.
  EXPECT_TRUE(copied("C:\\A.TXT", "D:\\A.TXT"));
  EXPECT_FALSE(fs_->LastError());
  EXPECT_EQ(tmp_.Read("d/a.txt"), "A");
}

// During a Twyn the folders of the last paths are used again for the next path in them; a path
// whose folder part does not name the folder of its file ("SUB\." is SUB itself, in the root)
// must not lead the next path of that spelling to the wrong folder.
TEST_F(PosixFileSystemTest, PathsEndingInDotsDoNotMisleadTheNextPathInATwyn) {
  const struct {
    const char* host;
    DosDateTime time;
  } files[] = {
      {"c/a.txt", {1990, 1, 2, 3, 4, 6}},
      {"c/sub/a.txt", {2000, 5, 6, 7, 8, 10}},
      {"c/sub/x/a.txt", {2010, 9, 10, 11, 12, 14}},
  };
  for (const auto& f : files) {
    tmp_.Write(f.host, "x");
    tmp_.SetMTime(f.host, testing::LocalTime(f.time.year, f.time.month, f.time.day, f.time.hour,
                                             f.time.minute, f.time.second));
  }
  const struct {
    const char* first;  // located first: names a folder, not a file
    const char* then;   // the file that must be found next
    DosDateTime time;   // its time
  } cases[] = {
      {"C:\\SUB\\.", "C:\\SUB\\A.TXT", files[1].time},
      {"C:\\SUB\\X\\..", "C:\\SUB\\X\\A.TXT", files[2].time},
      {"C:\\SUB\\X\\..", "C:\\SUB\\X\\..\\A.TXT", files[1].time},
  };
  for (const auto& c : cases) {
    // Each case gets a Twyn of its own, so nothing remembered by one case carries into the next.
    fs_->BeginTwyn();
    DosStamp stamp;
    EXPECT_FALSE(fs_->GetStamp(c.first, stamp)) << c.first;
    ASSERT_TRUE(fs_->GetStamp(c.then, stamp)) << c.then;
    EXPECT_EQ(stamp, PackStamp(c.time)) << c.first << " then " << c.then;
    fs_->EndTwyn();
  }
}

TEST_F(PosixFileSystemTest, MakeDirectoryMakesOneNewLevel) {
  tmp_.MakeDir("c/Work");
  // The new folder keeps the lower-case name as written, inside the mixed-case host folder Work.
  EXPECT_TRUE(fs_->MakeDirectory("C:\\WORK\\new"));
  EXPECT_TRUE(tmp_.Exists("c/Work/new"));
  EXPECT_TRUE(fs_->ChangeDirectory("C:\\WORK"));
  EXPECT_TRUE(fs_->MakeDirectory("rel"));
  EXPECT_TRUE(tmp_.Exists("c/Work/rel"));
  // "work" already exists under the host name Work, whatever the case. A second new level under it
  // counts as existing too.
  EXPECT_FALSE(fs_->MakeDirectory("C:\\work"));
  EXPECT_FALSE(fs_->MakeDirectory("C:\\WORK\\NEW"));
  // Only one level is made: A is missing, so A\B fails. Wildcards and a root are no name for a
  // folder.
  EXPECT_FALSE(fs_->MakeDirectory("C:\\A\\B"));
  EXPECT_FALSE(fs_->MakeDirectory("C:\\WORK\\*.*"));
  EXPECT_FALSE(fs_->MakeDirectory("C:\\"));
  EXPECT_TRUE(fs_->ChangeDirectory("c:\\work\\new"));
}

TEST_F(PosixFileSystemTest, MakeDirectoryLikeTakesTheModelsHostName) {
  tmp_.MakeDir("c/top/My Documents");
  tmp_.MakeDir("c/top/plain");
  tmp_.MakeDir("d/top");
  const std::string alias = ShortAlias("My Documents");
  // The target is written as the lower-case alias, yet the host folder takes the model's host name
  // "My Documents". Under that name it is reached again by the same alias.
  EXPECT_TRUE(fs_->MakeDirectoryLike("D:\\TOP\\" + LowerAscii(alias), "c:\\top\\" + alias));
  EXPECT_TRUE(tmp_.Exists("d/top/My Documents"));
  EXPECT_TRUE(fs_->ChangeDirectory("d:\\top\\" + alias));  // reached under the same alias
  // A model that is no folder: the name as written.
  EXPECT_TRUE(fs_->MakeDirectoryLike("D:\\TOP\\Other", "c:\\top\\missing"));
  EXPECT_TRUE(tmp_.Exists("d/top/Other"));
  // The new folder's DOS name is taken already.
  EXPECT_FALSE(fs_->MakeDirectoryLike("D:\\TOP\\" + alias, "c:\\top\\" + alias));
  // The model stands behind a rival in its folder, and its host name is alone in the other,
  // under the plain name: a folder made for it would stand for neither.
  tmp_.MakeDir("c/rivals/PLAIN");
  tmp_.MakeDir("c/rivals/plain");
  tmp_.MakeDir("d/lone/plain");
  const std::string rival = RivalAlias("plain");
  // Both the failure and the missing host entry are checked, so that nothing was made.
  EXPECT_FALSE(fs_->MakeDirectoryLike("D:\\LONE\\" + rival, "C:\\RIVALS\\" + rival));
  EXPECT_FALSE(tmp_.Exists("d/lone/" + rival));
}

TEST_F(PosixFileSystemTest, CreateOrTruncate) {
  tmp_.Write("c/old.txt", "content");
  tmp_.Write("c/ro.txt", "content");
  Chmod("c/ro.txt", 0444);
  EXPECT_TRUE(fs_->CreateOrTruncate("C:\\OLD.TXT"));
  EXPECT_EQ(tmp_.Read("c/old.txt"), "");
  EXPECT_TRUE(fs_->CreateOrTruncate("C:\\NEW.TXT"));
  // A new file takes the name as written, here upper case.
  EXPECT_TRUE(tmp_.Exists("c/NEW.TXT"));
  EXPECT_FALSE(fs_->CreateOrTruncate("C:\\RO.TXT"));
  EXPECT_EQ(tmp_.Read("c/ro.txt"), "content");
  EXPECT_FALSE(fs_->CreateOrTruncate("C:\\NOPE\\NEW.TXT"));
}

TEST_F(PosixFileSystemTest, FreeSpaceOfFoldersOnTableDrivesOnly) {
  EXPECT_GT(fs_->FreeSpace("c:\\"), 0);
  EXPECT_GT(fs_->FreeSpace("D:"), 0);
  // -1 marks a drive not in the table, a folder that is missing, and a digit in place of a drive
  // letter.
  for (const char* path : {"a:\\", "z:\\", "c:\\NOSUCH", "1:\\"})
    EXPECT_EQ(fs_->FreeSpace(path), -1) << path;
}

TEST_F(PosixFileSystemTest, GarbagePathsFailWithoutHarm) {
  tmp_.Write("c/a.txt", "x");
  // The set covers an overlong path, a run of separators, colons, a climb above the root, a UNC
  // path, an embedded NUL (the explicit length of 9 keeps it), an overlong name, a digit drive, a
  // wildcard drive and wildcards inside a folder part.
  const std::string garbage[] = {std::string(5000, 'A'), std::string(300, '\\'), "::::", "C:\\..\\..",
                                 "\\\\server\\share", std::string("C:\\A\0.TXT", 9), "C:\\" + std::string(300, 'x'),
                                 "1:\\A.TXT", "*:", "C:\\*\\?"};
  for (const std::string& p : garbage) {
    DosStamp stamp;
    EXPECT_FALSE(fs_->OpenReadWrite(p, &stamp));
    EXPECT_FALSE(fs_->GetStamp(p, stamp));
    EXPECT_FALSE(fs_->CreateOrTruncate(p));
    EXPECT_FALSE(fs_->Erase(p));
    EXPECT_FALSE(fs_->Rename(p, "C:\\B.TXT"));
    EXPECT_FALSE(fs_->Rename("C:\\A.TXT", p));
    EXPECT_FALSE(fs_->MakeDirectory(p));
    EXPECT_LT(fs_->CopyWithStamp(p, "C:\\B.TXT", {}), 0);
    EXPECT_LT(fs_->CopyWithStamp("C:\\A.TXT", p, {}), 0);
    // The results of these two calls are not checked. They must only return without harm.
    fs_->ChangeDirectory(p);
    SearchCode(p, 0x16);
  }
  // No call wrote to a.txt or made B.TXT.
  EXPECT_EQ(tmp_.Read("c/a.txt"), "x");
  EXPECT_FALSE(tmp_.Exists("c/B.TXT"));
}

TEST_F(PosixFileSystemTest, ChangesMadeElsewhereAreSeen) {
  tmp_.Write("c/w/a.txt", "x");
  ASSERT_EQ(Search("C:\\W\\*.*", 0), std::vector<std::string>{"A.TXT/0"});
  EXPECT_FALSE(fs_->OpenReadWrite("C:\\W\\B.TXT", nullptr));
  tmp_.Write("c/w/b.txt", "y");
  // A file made outside `fs_` after the failed lookup is found on the next call.
  EXPECT_TRUE(fs_->OpenReadWrite("C:\\W\\B.TXT", nullptr));
  ASSERT_EQ(rename((tmp_ / "c/w/a.txt").c_str(), (tmp_ / "c/w/z.txt").c_str()), 0);
  EXPECT_EQ(Search("C:\\W\\*.*", 0), (std::vector<std::string>{"B.TXT/0", "Z.TXT/0"}));
  // Even a change that puts the folder's modification time back is noticed.
  tmp_.SetMTime("c/w", 1000000000);
  EXPECT_EQ(Search("C:\\W\\*.*", 0).size(), 2u);
  tmp_.Write("c/w/late.txt", "z");
  // late.txt is added and the folder's time is put back to the same value. The search must still
  // list three files.
  tmp_.SetMTime("c/w", 1000000000);
  EXPECT_EQ(Search("C:\\W\\*.*", 0).size(), 3u);
}

TEST_F(PosixFileSystemTest, OwnChangesAreSeenAtOnce) {
  tmp_.Write("c/w/a.txt", "x");
  tmp_.SetMTime("c/w", 1000000000);  // an old folder: its names are kept between calls
  ASSERT_EQ(Search("C:\\W\\*.*", 0).size(), 1u);
  // The copy returns 1, the size of "x". Each call below changes the folder whose names are kept.
  ASSERT_EQ(fs_->CopyWithStamp("C:\\W\\A.TXT", "C:\\W\\B.TXT", {}), 1);
  ASSERT_TRUE(fs_->Rename("C:\\W\\A.TXT", "C:\\W\\A.~TX"));
  ASSERT_TRUE(fs_->CreateOrTruncate("C:\\W\\C.TXT"));
  ASSERT_TRUE(fs_->MakeDirectory("C:\\W\\SUB"));
  // The listing shows every change made through `fs_` at once, including the new folder with "."
  // and "..".
  EXPECT_EQ(Search("C:\\W\\*.*", 0x10),
            (std::vector<std::string>{"./16", "../16", "A.~TX/0", "B.TXT/0", "C.TXT/0", "SUB/16"}));
  ASSERT_TRUE(fs_->Erase("C:\\W\\B.TXT"));
  EXPECT_EQ(Search("C:\\W\\*.*", 0), (std::vector<std::string>{"A.~TX/0", "C.TXT/0"}));
}

}  // namespace
}  // namespace tandrell

namespace tandrell {
namespace {

TEST(PosixFileSystemRename, KeepsTheHostNamesLetterCase) {
  testing::TempDir tmp;
  tmp.Write("c/report.txt", "lower");
  tmp.Write("c/Mixed.txt", "mixed");
  DriveTable table;
  // The table maps only C:, to the host folder c.
  ASSERT_TRUE(AddDriveMapping(table, "c=" + (tmp / "c")));
  auto fs = MakePosixFileSystem(table);
  EXPECT_TRUE(fs->Rename("C:\\REPORT.TXT", "C:\\REPORT.~TX"));
  // report.txt is all lower case, so the target becomes "report.~tx". Mixed.txt is not, so
  // "MIXED.~TX" keeps the spelling as written.
  EXPECT_EQ(tmp.Read("c/report.~tx"), "lower");
  EXPECT_TRUE(fs->Rename("C:\\MIXED.TXT", "C:\\MIXED.~TX"));
  EXPECT_EQ(tmp.Read("c/MIXED.~TX"), "mixed");
  DosStamp stamp;
  // The renamed file is found again in any letter case.
  EXPECT_TRUE(fs->OpenReadWrite("c:\\report.~TX", &stamp));
}

}  // namespace
}  // namespace tandrell
