/*
 * Tests AtomicFile, which writes new bytes into a temporary in a folder and then commits it under
 * a target name. The calls go Create, WriteAll, Finish, then Commit. The tests check four things:
 * the target keeps its old bytes until the commit; a writer dropped, moved or abandoned before its
 * commit leaves no temporary; Replace::kNever refuses a taken name with EEXIST and still lets the
 * writer try another name; and each failure leaves its reason in errno. Every test works in a
 * fresh TempDir and checks the folder's entries with HostNames.
 */
#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::HostNames;
using testing::TempDir;

TEST(AtomicFileTest, CommitReplacesTheTargetWholeAndLeavesNoTemporary) {
  // The outcome must not depend on whether Finish syncs, so each durability runs the same steps in
  // its own folder.
  for (Durability durability : {Durability::kNone, Durability::kSync}) {
    SCOPED_TRACE(durability == Durability::kSync ? "sync" : "no sync");
    TempDir dir;
    dir.Write("f.txt", "old bytes, longer than the new ones");
    AtomicFile file;
    ASSERT_TRUE(file.Create(dir.path(), 0600));
    ASSERT_TRUE(file.WriteAll("new"));
    // Until the commit the target is the old file, the new bytes hidden beside it.
    EXPECT_EQ(dir.Read("f.txt"), "old bytes, longer than the new ones");
    // The two entries are the untouched target and the temporary beside it.
    EXPECT_EQ(HostNames(dir.path()).size(), 2u);
    EXPECT_EQ(file.name().front(), '.');
    EXPECT_TRUE(file.name().starts_with(".tandrell-")) << "a name a later listing can tell";
    ASSERT_TRUE(file.Finish(durability));
    // A commit needs a finished file: the failure test below shows one made before Finish fails
    // with EINVAL.
    ASSERT_TRUE(file.Commit("f.txt", Replace::kAllowed));
    EXPECT_EQ(dir.Read("f.txt"), "new");
    // Only the target is left, so the temporary was moved onto the name rather than copied and
    // left behind.
    EXPECT_EQ(HostNames(dir.path()), std::vector<std::string>{"f.txt"});
  }
}

// A temporary in `folder` that holds `bytes`, finished when `finish` says so.
void Written(AtomicFile& file, const std::string& folder, const std::string& bytes, bool finish) {
  ASSERT_TRUE(file.Create(folder, 0600));
  ASSERT_TRUE(file.WriteAll(bytes));
  if (finish) {
    ASSERT_TRUE(file.Finish(Durability::kNone));
  }
}

TEST(AtomicFileTest, AWriterLeftUnfinishedRemovesItsTemporary) {
  TempDir dir;
  dir.Write("f.txt", "old");
  // Both a writer that is only written and one that is also finished, but never committed, must
  // clean up.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished" : "written");
    AtomicFile file;
    Written(file, dir.path(), "new", finish);
    EXPECT_EQ(HostNames(dir.path()).size(), 2u);
    // `moved` takes over the temporary and `file` is left empty, so when both are destroyed at the
    // end of the loop body the temporary is removed by one of them.
    AtomicFile moved = std::move(file);  // the temporary goes with the move, once
  }
  // After both rounds only the target remains and its bytes are unchanged.
  EXPECT_EQ(HostNames(dir.path()), std::vector<std::string>{"f.txt"});
  EXPECT_EQ(dir.Read("f.txt"), "old");
}

TEST(AtomicFileTest, NoReplaceKeepsATakenNameAndMayTryAnother) {
  TempDir dir;
  dir.Write("taken", "theirs");
  AtomicFile file;
  Written(file, dir.path(), "mine", true);
  // The refused commit does not use up the temporary: the same writer commits "mine" to a free
  // name below.
  EXPECT_FALSE(file.Commit("taken", Replace::kNever));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("taken"), "theirs");
  ASSERT_TRUE(file.Commit("free", Replace::kNever));
  EXPECT_EQ(dir.Read("free"), "mine");
  EXPECT_EQ(HostNames(dir.path()), (std::vector<std::string>{"free", "taken"}));
}

// Where the file system has unnamed files, the temporary is seen nowhere until it is committed:
// to a free name, or over the target.
TEST(AtomicFileTest, AnUnnamedTemporaryIsSeenOnlyOnceCommitted) {
  TempDir dir;
  dir.Write("old.txt", "old");
  // This Create overload takes an open folder descriptor and a temporary kind instead of a path.
  const UniqueFd folder(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (Replace replace : {Replace::kNever, Replace::kAllowed}) {
    AtomicFile file;
    ASSERT_TRUE(file.Create(folder.get(), 0644, TempKind::kUnnamedWhereSupported));
    // Where the file system gave a named temporary instead, the rest of the test does not apply.
    if (!file.unnamed()) GTEST_SKIP() << "this file system has no unnamed files";
    EXPECT_TRUE(file.name().empty());
    ASSERT_TRUE(file.WriteAll("new"));
    ASSERT_TRUE(file.Finish(Durability::kNone));
    // In the kNever round the folder holds only old.txt, so the unnamed temporary adds no entry
    // (1). In the kAllowed round new.txt from the first round is there too (2).
    EXPECT_EQ(HostNames(dir.path()).size(), replace == Replace::kNever ? 1u : 2u);
    if (replace == Replace::kNever) {
      EXPECT_FALSE(file.Commit("old.txt", Replace::kNever));
      EXPECT_EQ(errno, EEXIST);
    }
    // kNever must go to the free name new.txt; kAllowed replaces old.txt in place.
    const std::string target = replace == Replace::kNever ? "new.txt" : "old.txt";
    ASSERT_TRUE(file.Commit(target, replace));
    EXPECT_EQ(dir.Read(target), "new");
  }
  EXPECT_EQ(HostNames(dir.path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST(AtomicFileTest, FailuresLeaveNothingBehindAndKeepTheirReason) {
  TempDir dir;
  AtomicFile file;
  // A writer that failed to Create can be reused for the next Create.
  EXPECT_FALSE(file.Create(dir / "missing", 0600));
  EXPECT_EQ(errno, ENOENT);
  // A commit before the file is finished, or into a folder that is not there, fails; the
  // temporary goes with the writer.
  ASSERT_TRUE(file.Create(dir.path(), 0600));
  EXPECT_FALSE(file.Commit("f", Replace::kAllowed));
  EXPECT_EQ(errno, EINVAL);
  ASSERT_TRUE(file.Finish(Durability::kSync));
  EXPECT_FALSE(file.Commit("no/such/folder/f", Replace::kAllowed));
  EXPECT_EQ(errno, ENOENT);
  // Abandon drops the finished temporary that the failed commit left with the writer, so the
  // folder ends empty.
  file.Abandon();
  EXPECT_TRUE(HostNames(dir.path()).empty());
}

TEST(AtomicFileTest, AFolderThatCannotBeWrittenIsRefused) {
  // For root, permission bits do not stop the write, so the refusal could not be seen.
  if (geteuid() == 0) GTEST_SKIP() << "root writes any folder";
  TempDir dir;
  const std::string folder = dir.MakeDir("locked");
  // Mode 0500 lets the owner read and search the folder but not add entries to it.
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  AtomicFile file;
  EXPECT_FALSE(file.Create(folder, 0600));
  EXPECT_EQ(errno, EACCES);
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  // The refused Create made no temporary in the folder.
  EXPECT_TRUE(HostNames(folder).empty());
}

}  // namespace
}  // namespace tandrell
