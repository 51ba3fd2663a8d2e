/*
 * Runs ScanPair over the temporary host tree, where Dir 1 and Dir 2 default to c:\one and d:\two.
 * The tests check which names reach the lists, the search pattern, the 300-file limit counted
 * after the extension filter, and the messages and AbortPair flag for missing directories. PathIn
 * is checked on its own for each form of directory. VanishingDirectory wraps the file system so
 * that one search pattern reports a missing path after the directory checks have passed.
 */
#include "engine/scan_pair.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/engine_test_env.h"
#include "engine/file_date_text.h"

namespace tandrell {
namespace {

using testing::EngineTest;

class ScanPairTest : public EngineTest {
 protected:
  // Names in list order, which is the order of the directory search.
  std::vector<std::string> Names(const FileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count; ++i) names.push_back(list.entries[i].name);
    return names;
  }
};

// The lower-case host name comes back as A.TXT, and none of .hidden, the directory SUB or the file
// inside SUB is listed.
TEST_F(ScanPairTest, ListsPlainFilesWithStampAndSize) {
  File(D1("B.TXT"), "12345", 0);
  File(D1("a.txt"), "", 1);
  File(D1(".hidden"), "x", 0);
  tmp.MakeDir(D1("SUB"));
  File(D1("SUB/INNER.TXT"), "x", 0);
  StartUi("");
  ScanPair(*sv, *state, *engine, main.get());
  EXPECT_EQ(state->flags.AbortPair, 0);
  EXPECT_EQ(state->flags.PairUsable, 1);
  std::vector<std::string> names = Names(engine->Dir1List);
  // Sorted because the search order depends on the host.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  for (int i = 0; i < engine->Dir1List.Count; ++i) {
    const FileEntry& e = engine->Dir1List.entries[i];
    EXPECT_EQ(e.size, e.name == "B.TXT" ? 5u : 0u);
    // A.TXT was made one minute later than B.TXT, hence 10:01.
    EXPECT_EQ(FormatFileDateText(e.stamp), e.name == "B.TXT" ? "6/1/94  10:00:00 AM"
                                                              : "6/1/94  10:01:00 AM");
  }
  EXPECT_EQ(engine->Dir2List.Count, 0);  // an empty folder: no message
  EXPECT_TRUE(Lines("message").empty());
  EXPECT_EQ(engine->Dir1File, "c:\\one\\*.*");
}

TEST_F(ScanPairTest, RootPatternHasNoSecondBackslash) {
  File("c/ROOT.TXT", "r", 0);
  state->Dir1Path = "c:\\";
  StartUi("");
  ScanPair(*sv, *state, *engine, main.get());
  EXPECT_EQ(engine->Dir1File, "c:\\*.*");
  EXPECT_EQ(Names(engine->Dir1List), (std::vector<std::string>{"ROOT.TXT"}));
}

// Only a root or a bare drive goes without a backslash before the name: a short directory
// such as "sub" is still a directory, not the start of a name in the current one.
TEST(PathInTest, BackslashUnlessRootOrBareDrive) {
  // Each row pairs a directory with the pattern PathIn must build from it and "*.*".
  const std::pair<const char*, const char*> rows[] = {
      {"c:\\", "c:\\*.*"},
      {"\\", "\\*.*"},
      {"c:", "c:*.*"},
      {"c:\\one", "c:\\one\\*.*"},
      {"c:\\one\\", "c:\\one\\*.*"},
      {"sub", "sub\\*.*"},
      {"a:x", "a:x\\*.*"},
  };
  for (const auto& [dir, path] : rows) EXPECT_EQ(PathIn(dir, "*.*"), path) << dir;
}

// The limit counts only files that pass the filter.
TEST_F(ScanPairTest, ThreeHundredFilesPerDirectory) {
  struct Case {
    int passing;
    int excluded;
    bool tooMany;
  };
  // 300 passing files fit and 301 do not; 200 excluded .BAK files next to 300 passing ones do not
  // push the count past the limit.
  const Case cases[] = {{300, 0, false}, {301, 0, true}, {300, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passing);
    // A fresh d:\two each round, so files from the previous case do not count.
    std::filesystem::remove_all(tmp / "d/two");
    tmp.MakeDir("d/two");
    for (int i = 0; i < c.passing; ++i) File(D2("F" + std::to_string(i) + ".TXT"), "", 0);
    for (int i = 0; i < c.excluded; ++i) File(D2("F" + std::to_string(i) + ".BAK"), "", 0);
    // The filter excludes the single extension "bak", so only the .TXT files pass.
    state->ext.ExtCount = 1;
    state->ext.ExtEntries[0] = "bak";
    state->settings.Incl = 0;
    state->settings.Excl = 1;
    StartUi(c.tooMany ? "answer ok\n" : "");
    // ScanPair only ever sets AbortPair, so it is cleared before each round.
    state->flags.AbortPair = 0;
    ScanPair(*sv, *state, *engine, main.get());
    EXPECT_EQ(state->flags.AbortPair, c.tooMany ? 1 : 0);
    if (c.tooMany) {
      EXPECT_EQ(Lines("message"),
                (std::vector<std::string>{
                    "message owner=main icon=stop buttons=ok caption=\"Capacity Exceeded\" "
                    "text=\"Tandrell Cannot Handle More Than 300 Files in Either Directory\""}));
    } else {
      EXPECT_EQ(engine->Dir2List.Count, 300);
      EXPECT_TRUE(Lines("message").empty());
    }
  }
}

// A directory that passed its check but is gone when searched.
class VanishingDirectory : public FileSystemWrapper {
 public:
  VanishingDirectory(FileSystem& fs, std::string pattern)
      : FileSystemWrapper(fs), pattern_(std::move(pattern)) {}
  int FindFirst(std::string_view p, uint8_t m, DirSearch& s, DirEntry& e) override {
    // Only the exact pattern string reports a missing path; every other search passes through.
    if (p == pattern_) return kFindPathNotFound;
    return FileSystemWrapper::FindFirst(p, m, s, e);
  }

 private:
  std::string pattern_;
};

TEST_F(ScanPairTest, MissingPathIsReportedPerSide) {
  for (int side : {1, 2}) {
    SCOPED_TRACE(side);
    VanishingDirectory vanishing(*fs, side == 1 ? "c:\\one\\*.*" : "d:\\two\\*.*");
    StartUi("answer ok\n");
    // The scan runs on services built around the wrapper, so only the chosen side's search fails.
    Services s{vanishing, *profile, *ui, programs};
    state->flags.AbortPair = 0;
    ScanPair(s, *state, *engine, main.get());
    EXPECT_EQ(state->flags.AbortPair, 1);
    EXPECT_EQ(Lines("message"),
              (std::vector<std::string>{"message owner=none icon=exclamation buttons=ok "
                                        "caption=\"Error\" text=\"Directory Path " +
                                        std::to_string(side) + " is invalid - please respecify\""}));
  }
}

TEST_F(ScanPairTest, BothDirectoryChecksRunBeforeThePairIsGivenUp) {
  state->Dir1Path = "c:\\missing1";
  state->Dir2Path = "d:\\missing2";
  engine->Dir1List.Count = 7;  // left from an earlier pair: not touched
  // Answers for question, notice, question: Dir 1's question is refused and its notice dismissed,
  // while Dir 2's is accepted, so d:\missing2 is created even though the pair is given up.
  StartUi("answer no\nanswer ok\nanswer yes\n");
  ScanPair(*sv, *state, *engine, main.get());
  EXPECT_EQ(state->flags.AbortPair, 1);
  EXPECT_EQ(state->flags.PairUsable, 0);
  EXPECT_EQ(Lines("message").size(), 3u);  // question, notice, question
  EXPECT_TRUE(tmp.Exists("d/missing2"));   // the second check still ran and created it
  // The pair is given up before the lists are reset, so the stale count survives.
  EXPECT_EQ(engine->Dir1List.Count, 7);
}

}  // namespace
}  // namespace tandrell
