#include "platform/posix/drive_table.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include "platform/posix/posix_file_system.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::TempDir;

std::string LinkTarget(const std::string& path) {
  char buf[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

TEST(DriveTableTest, WithoutDrivesCIsMadeAsALinkToTheHostRoot) {
  TempDir tmp;
  const std::string settings = tmp / "cfg/tandrell";  // not there yet
  const DriveTable t = LoadDriveTable(settings);
  ASSERT_EQ(t.roots.size(), 1u);
  EXPECT_EQ(t.roots.at('c'), settings + "/drives/c:");
  EXPECT_EQ(LinkTarget(settings + "/drives/c:"), "/");
  // The next start finds the same table.
  EXPECT_EQ(LoadDriveTable(settings).roots, t.roots);
}

TEST(DriveTableTest, LinksNamedLikeDrivesAreTheTable) {
  TempDir tmp;
  const std::string drives = tmp.MakeDir("s/drives");
  ASSERT_EQ(symlink((tmp / "stick").c_str(), (drives + "/a:").c_str()), 0);  // unplugged: still a drive
  ASSERT_EQ(symlink(tmp.path().c_str(), (drives + "/D:").c_str()), 0);
  tmp.MakeDir("s/drives/e:");
  tmp.Write("s/drives/f:", "a file is no drive");
  tmp.MakeDir("s/drives/gg:");
  tmp.MakeDir("s/drives/1:");
  const DriveTable t = LoadDriveTable(tmp / "s");
  EXPECT_EQ(t.roots, (std::map<char, std::string>{
                         {'a', drives + "/a:"}, {'d', drives + "/D:"}, {'e', drives + "/e:"}}));
  EXPECT_FALSE(tmp.Exists("s/drives/c:"));
}

// A link added to (or removed from) the drives folder while the program runs counts from the
// next listing on, without a restart.
TEST(DriveTableTest, ChangedFolderIsReadAgainAtTheNextListing) {
  TempDir tmp;
  const std::string drives = tmp.MakeDir("s/drives");
  ASSERT_EQ(symlink(tmp.MakeDir("c").c_str(), (drives + "/c:").c_str()), 0);
  tmp.Write("stick/a.txt", "on the stick");
  std::unique_ptr<PosixFileSystem> fs = MakePosixFileSystem(LoadDriveTable(tmp / "s"));
  EXPECT_EQ(fs->Drives(), std::vector<char>{'c'});
  DirSearch search;
  DirEntry e;
  EXPECT_EQ(fs->FindFirst("D:\\*.*", 0, search, e), kFindPathNotFound);

  ASSERT_EQ(symlink((tmp / "stick").c_str(), (drives + "/d:").c_str()), 0);
  ASSERT_EQ(fs->FindFirst("D:\\*.*", 0, search, e), kFindFound);
  EXPECT_EQ(e.name, "A.TXT");
  EXPECT_EQ(fs->Drives(), (std::vector<char>{'c', 'd'}));
  EXPECT_TRUE(fs->ChangeDirectory("d:\\"));

  // Unplugged from the table: D: is gone, and C: becomes the current drive again.
  ASSERT_EQ(unlink((drives + "/d:").c_str()), 0);
  EXPECT_EQ(fs->FindFirst("D:\\*.*", 0, search, e), kFindPathNotFound);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\");
  // A table given on the command line stays as it is.
  DriveTable given;
  ASSERT_TRUE(AddDriveMapping(given, "c=" + (tmp / "c")));
  EXPECT_FALSE(RefreshDriveTable(given));
}

TEST(DriveTableTest, MappingsFromTheCommandLine) {
  DriveTable t;
  EXPECT_TRUE(AddDriveMapping(t, "d=/tmp/x"));
  EXPECT_TRUE(AddDriveMapping(t, "A=/mnt/stick"));
  EXPECT_TRUE(AddDriveMapping(t, "D=/tmp/y"));  // replaces
  EXPECT_TRUE(AddDriveMapping(t, "e=rel/dir"));
  for (const char* bad : {"", "d", "d=", "dd=/x", "1=/x", "d:/x", ":=/x", "d-/x"})
    EXPECT_FALSE(AddDriveMapping(t, bad)) << bad;
  EXPECT_EQ(t.roots.at('a'), "/mnt/stick");
  EXPECT_EQ(t.roots.at('d'), "/tmp/y");
  EXPECT_EQ(t.roots.at('e').front(), '/');
  EXPECT_EQ(t.roots.size(), 3u);
}

}  // namespace
}  // namespace tandrell
