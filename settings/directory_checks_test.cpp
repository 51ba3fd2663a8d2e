/*
 * Tests CreateDirectoryPath, CheckDirectory and CheckBatchPair against the real POSIX file system,
 * with drives C: and D: mapped to two empty folders of a temporary directory. Every call goes
 * through LoggingFileSystem, so a test can check the exact order of cd and md steps or that a
 * directory was never touched. RecordingUi keeps the boxes shown and hands out queued answers. The
 * results are read back from the host: folders found with stat, the current directory taken
 * straight from the real file system, and the PairUsable and StopSequence flags. The table tests
 * build a fresh Row for each case, so no folder, box or flag carries over from one case to the
 * next.
 */
#include "settings/directory_checks.h"

#include <sys/stat.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/dos_names.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile.h"
#include "settings/test_services.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::RecordedBox;
using testing::RecordingUi;
using testing::TempDir;

// The real file system with a log of the directory operations and a way to make one level
// impossible to make.
class LoggingFileSystem : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  // Each entry is "cd <path>" or "md <name>", with " FAIL" added when the call returned false;
  // tests compare the whole log or search it for a name that must not appear.
  std::vector<std::string> log;
  // MakeDirectory fails for a component equal to this name, so a chain of levels can be broken at
  // a chosen depth.
  std::string refuseToMake;

  bool ChangeDirectory(std::string_view p) override {
    bool ok = FileSystemWrapper::ChangeDirectory(p);
    log.push_back("cd " + std::string(p) + (ok ? "" : " FAIL"));
    return ok;
  }
  bool MakeDirectory(std::string_view p) override {
    // The short-circuit keeps a refused name from ever reaching the wrapped file system, so
    // nothing is made on the host.
    bool ok = p != refuseToMake && FileSystemWrapper::MakeDirectory(p);
    log.push_back("md " + std::string(p) + (ok ? "" : " FAIL"));
    return ok;
  }
};

// Looks at the host path itself, past the drive mapping, so a check sees what was really made and
// not what the code under test reports.
bool IsHostDir(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Depth first: each sub-folder's relative path is added before the folders inside it, and plain
// files are skipped.
void Collect(const std::string& root, const std::string& rel, std::vector<std::string>& out) {
  for (const std::string& name : testing::HostNames(root + "/" + rel)) {
    if (!IsHostDir(root + "/" + rel + "/" + name)) continue;
    out.push_back(rel + "/" + name);
    Collect(root, rel + "/" + name, out);
  }
}

// The folders below the host roots of drives C and D ("c/a", "c/a/b"), sorted.
std::vector<std::string> FoldersUnder(const std::string& root) {
  std::vector<std::string> out;
  // Drive C is collected before drive D, which is the order the expected lists are written in.
  Collect(root, "c", out);
  Collect(root, "d", out);
  return out;
}

class DirectoryTest : public ::testing::Test {
 protected:
  // Matches what callers do before a check, so a test can see whether the code cleared the flag.
  DirectoryTest() { st.flags.PairUsable = 1; }

  // Drives C: and D: on two empty folders of `d`.
  static std::unique_ptr<PosixFileSystem> MakeDrives(const TempDir& d) {
    DriveTable table;
    // The drive letter keys are lower case, and each drive root is an empty host folder.
    table.roots['c'] = d.MakeDir("c");
    table.roots['d'] = d.MakeDir("d");
    return MakePosixFileSystem(table);
  }

  bool IsDir(const std::string& rel) const { return IsHostDir(dir / rel); }
  std::vector<std::string> Folders() const { return FoldersUnder(dir.path()); }

  TempDir dir;
  // Members are built in the order they are declared, so dir must come before real, and real
  // before fs; sv is built last from the members above it.
  std::unique_ptr<PosixFileSystem> real = MakeDrives(dir);
  // Tests pass fs so that calls are logged, while real->CurrentDirectory() reads the outcome
  // without adding log entries.
  LoggingFileSystem fs{*real};
  std::unique_ptr<ProfileService> profile = MakePosixProfile(dir / "settings");
  RecordingUi ui;
  testing::UnusedProgramRunner programs;
  Services sv{fs, *profile, ui, programs};
  SharedState st;

  // One row of a table, on drives of its own so that nothing is left over from the row before.
  struct Row {
    TempDir dir;
    std::unique_ptr<PosixFileSystem> real;
    std::unique_ptr<LoggingFileSystem> fs;
    std::unique_ptr<Services> sv;
    SharedState st;
  };
  // Fresh drives C: and D: holding `folders`, the real file system on them (logged), this
  // fixture's settings file and boxes (the earlier boxes forgotten, `answers` queued), and a
  // state whose pair is usable.
  std::unique_ptr<Row> FreshRow(std::initializer_list<const char*> folders, int16_t createNewDir,
                                const std::vector<MbResult>& answers) {
    auto row = std::make_unique<Row>();
    row->real = MakeDrives(row->dir);
    for (const char* folder : folders) row->dir.MakeDir(folder);
    row->fs = std::make_unique<LoggingFileSystem>(*row->real);
    // The Row shares this fixture's profile, ui and programs, which is why the boxes and answers
    // are reset below.
    row->sv.reset(new Services{*row->fs, *profile, ui, programs});
    row->st.flags.PairUsable = 1;
    row->st.settings.CreateNewDir = createNewDir;
    // Without this step, boxes from the previous case would still be in the list that
    // ExpectOutcome compares.
    ui.boxes.clear();
    ui.answers.assign(answers.begin(), answers.end());
    return row;
  }
  // The boxes shown, the flags and (when given) the current directory a row ends with.
  void ExpectOutcome(const Row& row, const std::vector<RecordedBox>& boxes, int16_t pairUsable,
                     int16_t stopSequence, const char* current) {
    // The whole list is compared, so the number, order and exact wording of the boxes all count.
    EXPECT_EQ(ui.boxes, boxes);
    EXPECT_EQ(row.st.flags.PairUsable, pairUsable);
    EXPECT_EQ(row.st.flags.StopSequence, stopSequence);
    if (current) {
      EXPECT_EQ(row.real->CurrentDirectory(), current);
    }
  }
};

// The question asked about a missing directory.
RecordedBox Question(const std::string& directory) {
  // Must match the text AskCreate builds character for character, including the two blanks after
  // "Exist.".
  return {nullptr,
          "The Directory Path " + directory +
              " Does Not Exist.  Do You Wish To Create This Directory?",
          "Directory Path Invalid", MbIcon::Question, MbButtons::YesNoCancel};
}
RecordedBox Notice(const std::string& text) {
  return {nullptr, text, "Directory Path Invalid", MbIcon::Information, MbButtons::Ok};
}
const RecordedBox kCannotCreate{nullptr, "Cannot Create Directory", "Error", MbIcon::Exclamation,
                                MbButtons::Ok};
const char* const kPairIgnored =
    "This Directory Pair Will Be Ignored In All Operations - Fix In Your TANDRELL.INI File.";
const char* const kAllIgnored =
    "All Further Directory Pairs Will Be Ignored In All Operations - Fix In Your TANDRELL.INI "
    "File.";

using DirectoryPathTest = DirectoryTest;

// Dir 1 is written with lower-cased short aliases, as a user would see them. Dir 2 is "d" plus the
// rest of Dir 1, so only the drive letter differs and SamePathOnAnotherDrive holds. The levels
// made on D therefore get the long host names.
TEST_F(DirectoryPathTest, LevelsMadeForTheSamePathOnAnotherDriveTakeItsFolderNames) {
  dir.MakeDir("c/top/My Documents/Old Stuff");
  const std::string a = ShortAlias("My Documents"), b = ShortAlias("Old Stuff");
  const std::string dir1 = "c:\\top\\" + LowerAscii(a) + "\\" + LowerAscii(b);
  // "d:\x\<alias>" differs in length from dir1, so it is no model and its last level is made under
  // the alias as written.
  EXPECT_TRUE(CreateDirectoryPath(fs, "d" + dir1.substr(1), dir1));
  // Another path is no model: its levels are made as written.
  EXPECT_TRUE(CreateDirectoryPath(fs, "d:\\x\\" + LowerAscii(a), dir1));
  // Batch pairs too.
  dir.MakeDir("c/top/Third Folder");
  const std::string c = ShortAlias("Third Folder");
  // With CreateNewDir set, no question is asked, which is why no box may appear at the end.
  st.settings.CreateNewDir = 1;
  // Dir 1 exists, and Dir 2 is the same path on D, so CheckBatchPair passes Dir 1 as the model and
  // D gets "Third Folder".
  CheckBatchPair(sv, st, "c:\\top\\" + c + " d:\\top\\" + c);
  EXPECT_EQ(st.flags.PairUsable, 1);
  EXPECT_EQ(Folders(), (std::vector<std::string>{
                           "c/top", "c/top/My Documents", "c/top/My Documents/Old Stuff",
                           "c/top/Third Folder", "d/top", "d/top/My Documents",
                           "d/top/My Documents/Old Stuff", "d/top/Third Folder", "d/x",
                           "d/x/" + LowerAscii(a)}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DirectoryPathTest, ProbesDownToTheDeepestLevelThenMakesAndEntersEachMissingOne) {
  dir.MakeDir("d/WORK");
  // Components are D:\, WORK, NEW, SUB. The probe enters prefixes 0 to 2, and D:\WORK\NEW fails,
  // so m = 2. Then for each of NEW and SUB the code enters the parent, makes the level and enters
  // it; the last prefix is never probed.
  EXPECT_TRUE(CreateDirectoryPath(fs, "D:\\WORK\\NEW\\SUB"));
  EXPECT_EQ(fs.log, (std::vector<std::string>{
                        "cd D:\\", "cd D:\\WORK", "cd D:\\WORK\\NEW FAIL",  // probe
                        "cd D:\\WORK", "md NEW", "cd D:\\WORK\\NEW",        // make NEW
                        "cd D:\\WORK\\NEW", "md SUB", "cd D:\\WORK\\NEW\\SUB"}));
  EXPECT_TRUE(IsDir("d/WORK/NEW/SUB"));
  EXPECT_EQ(real->CurrentDirectory(), "D:\\WORK\\NEW\\SUB");
}

TEST_F(DirectoryPathTest, TenComponentsAreMadeLevelByLevelButElevenAreRefused) {
  // There are nine backslashes, giving the root plus nine levels, ten components in all, which is
  // the most the split allows.
  EXPECT_TRUE(CreateDirectoryPath(fs, "C:\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9"));
  EXPECT_EQ(Folders().size(), 9u);
  EXPECT_TRUE(IsDir("c/L1/L2/L3/L4/L5/L6/L7/L8/L9"));
  EXPECT_EQ(real->CurrentDirectory(), "C:\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9");

  fs.log.clear();
  // The tenth backslash makes the split return false before any cd, so the log stays empty.
  EXPECT_FALSE(CreateDirectoryPath(fs, "D:\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9\\L10"));
  EXPECT_TRUE(fs.log.empty());
  EXPECT_FALSE(IsDir("d/L1"));
}

TEST_F(DirectoryPathTest, FailsWithoutMakingAnythingWhenNoLevelCanBeEntered) {
  // Q: is not mapped, so the root cannot be entered and m = 0. "NOSLASH" and "" give a single
  // component, the probe loop never runs, and m = last = 0.
  for (const char* path : {"Q:\\NEW", "Q:\\A\\B", "NOSLASH", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(CreateDirectoryPath(fs, path));
    // rfind with position 0 tests only whether the entry starts with "md ".
    for (const auto& entry : fs.log) EXPECT_EQ(entry.rfind("md ", 0), std::string::npos) << entry;
  }
  EXPECT_TRUE(Folders().empty());
}

TEST_F(DirectoryPathTest, LevelsMadeBeforeAFailureStay) {
  // C1 and C2 are made; making C3 fails after C:\C1\C2 has been entered, so that directory stays
  // current.
  fs.refuseToMake = "C3";
  EXPECT_FALSE(CreateDirectoryPath(fs, "C:\\C1\\C2\\C3\\C4"));
  EXPECT_EQ(Folders(), (std::vector<std::string>{"c/C1", "c/C1/C2"}));
  EXPECT_EQ(real->CurrentDirectory(), "C:\\C1\\C2");
}

TEST_F(DirectoryPathTest, ComponentsAreCutToTwelveCharactersAndThePathToEighty) {
  // The 15-character component is cut to its first 12 characters, "ABCDEFGH.IJK".
  EXPECT_TRUE(CreateDirectoryPath(fs, "C:\\ABCDEFGH.IJKLMN"));
  EXPECT_TRUE(IsDir("c/ABCDEFGH.IJK"));

  // 82 characters, cut to 80: the last component keeps what fits.
  std::string longPath = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" +
                         std::string(8, 'C') + "\\" + std::string(8, 'D') + "\\" +
                         std::string(8, 'E') + "\\" + std::string(8, 'F') + "\\" +
                         std::string(8, 'G') + "\\" + std::string(8, 'H') + "\\XYZ.EXT";
  // "C:\" is 3 characters, eight 8-letter levels with backslashes add 72, and "XYZ.EXT" adds 7,
  // giving 82; the cut to 80 leaves "XYZ.E".
  ASSERT_EQ(longPath.size(), 82u);
  EXPECT_TRUE(CreateDirectoryPath(fs, longPath));
  EXPECT_TRUE(
      IsDir("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/XYZ.E"));
  EXPECT_EQ(real->CurrentDirectory().size(), 80u);
}

TEST_F(DirectoryTest, CheckDirectoryAnswersAndOptions) {
  struct Case {
    const char* what;
    const char* directory;
    int16_t createNewDir;
    std::vector<MbResult> answers;
    std::vector<RecordedBox> boxes;
    int16_t pairUsable;
    int16_t stopSequence;
    bool made;
    const char* current = nullptr;  // the current directory afterwards, when it matters
  };
  const char* kNew = "C:\\NEW\\SUB";
  // A case with current left null does not check the current directory. In "Yes but the drive is
  // missing", a failed creation is reported but PairUsable stays 1.
  const std::vector<Case> cases = {
      {"exists", "C:\\HERE", 0, {}, {}, 1, 0, false, "C:\\HERE"},
      {"empty name is entered without a word", "", 0, {}, {}, 1, 0, false, "C:\\"},
      {"made without asking", kNew, 1, {}, {}, 1, 0, true, kNew},
      {"Yes", kNew, 0, {MbResult::Yes}, {Question(kNew)}, 1, 0, true, kNew},
      {"Yes but the drive is missing", "Q:\\NEW", 0, {MbResult::Yes},
       {Question("Q:\\NEW"), kCannotCreate}, 1, 0, false},
      {"option set but the drive is missing", "Q:\\NEW", 1, {}, {kCannotCreate}, 1, 0, false},
      {"No", kNew, 0, {MbResult::No},
       {Question(kNew),
        Notice("Cannot Twyn This Directory Pair Since One of The Directories Does Not Exist")},
       0, 0, false},
      {"Cancel", kNew, 0, {MbResult::Cancel},
       {Question(kNew), Notice("Will End This Twyn Without Trying Further Directories")}, 0, 1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on new drives that hold only c/HERE.
    auto row = FreshRow({"c/HERE"}, c.createNewDir, c.answers);
    CheckDirectory(*row->sv, row->st, c.directory);
    ExpectOutcome(*row, c.boxes, c.pairUsable, c.stopSequence, c.current);
    // Shows whether the directory was made on the host, whatever the boxes said.
    EXPECT_EQ(IsHostDir(row->dir / "c/NEW/SUB"), c.made);
  }
}

TEST_F(DirectoryTest, CheckDirectoryAsksAboutTheNameCutToEightyCharacters) {
  // The 93-character name is cut to 80 before the question is built.
  std::string name = "C:\\" + std::string(90, 'x');
  ui.answers = {MbResult::No};
  CheckDirectory(sv, st, name);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0], Question(name.substr(0, 80)));
  // 19 characters of "The Directory Path ", plus the 80-character name, plus 55 characters of the
  // rest makes 154.
  EXPECT_EQ(ui.boxes[0].text.size(), 154u);
}

TEST_F(DirectoryTest, CheckBatchPairAnswersAndOptions) {
  struct Case {
    const char* what;
    const char* pair;
    int16_t createNewDir;
    std::vector<MbResult> answers;
    std::vector<RecordedBox> boxes;
    int16_t pairUsable;
    int16_t stopSequence;
    std::vector<std::string> folders;  // afterwards
    const char* current;               // the current directory afterwards, when it matters
    const char* untested;              // a directory that must not have been entered
  };
  // These are the folders each row starts with; a case that expects kStart afterwards has made
  // nothing.
  const std::vector<std::string> kStart = {"c/a", "d/b"};
  // "untested" is a text that must not occur in any log entry. "n2" shows Dir 2 was never tried,
  // and "cd" shows that no directory was entered at all.
  const std::vector<Case> cases = {
      {"both exist", "c:\\a d:\\b", 0, {}, {}, 1, 0, kStart, "D:\\B", nullptr},
      {"Dir 2 made three levels deep without asking", "c:\\a d:\\x\\y\\z", 1, {}, {}, 1, 0,
       {"c/a", "d/b", "d/x", "d/x/y", "d/x/y/z"}, "D:\\X\\Y\\Z", nullptr},
      {"both missing, Yes twice", "c:\\n1 d:\\n2", 0, {MbResult::Yes, MbResult::Yes},
       {Question("c:\\n1"), Question("d:\\n2")}, 1, 0, {"c/a", "c/n1", "d/b", "d/n2"}, "D:\\N2",
       nullptr},
      {"No for Dir 1 leaves Dir 2 untested", "c:\\n1 d:\\n2", 0, {MbResult::No},
       {Question("c:\\n1"), Notice(kPairIgnored)}, 0, 0, kStart, nullptr, "n2"},
      {"Cancel for Dir 1", "c:\\n1 d:\\n2", 0, {MbResult::Cancel},
       {Question("c:\\n1"), Notice(kAllIgnored)}, 0, 1, kStart, nullptr, "n2"},
      {"No for Dir 2", "c:\\a d:\\n2", 0, {MbResult::No},
       {Question("d:\\n2"), Notice(kPairIgnored)}, 0, 0, kStart, nullptr, nullptr},
      {"creation of Dir 1 fails, Dir 2 untested", "q:\\n1 d:\\n2", 0, {MbResult::Yes},
       {Question("q:\\n1"), kCannotCreate}, 0, 0, kStart, nullptr, "n2"},
      {"a second blank belongs to Dir 2", "c:\\a d:\\b c", 0, {MbResult::No},
       {Question("d:\\b c"), Notice(kPairIgnored)}, 0, 0, kStart, nullptr, nullptr},
      {"no blank: no Dir 1", "c:\\a", 0, {}, {Notice(kPairIgnored)}, 0, 0, kStart, nullptr, "cd"},
      {"leading blank: no Dir 1", " c:\\a d:\\b", 0, {}, {Notice(kPairIgnored)}, 0, 0, kStart,
       nullptr, "cd"},
      {"trailing blank: no Dir 2", "c:\\a ", 0, {}, {Notice(kPairIgnored)}, 0, 0, kStart, nullptr,
       "cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto row = FreshRow({"c/a", "d/b"}, c.createNewDir, c.answers);
    CheckBatchPair(*row->sv, row->st, c.pair);
    ExpectOutcome(*row, c.boxes, c.pairUsable, c.stopSequence, c.current);
    // Compares every folder on both drives, so a stray level made by a failed check would show up
    // here.
    EXPECT_EQ(FoldersUnder(row->dir.path()), c.folders);
    if (c.untested) {
      for (const auto& entry : row->fs->log) {
        // Checks every logged cd and md, failed ones included, since any attempt counts as testing
        // that directory.
        EXPECT_EQ(entry.find(c.untested), std::string::npos) << "tested: " << entry;
      }
    }
  }
}

}  // namespace
}  // namespace tandrell
