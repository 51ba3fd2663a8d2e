/*
 * Tests LoadSettings and SaveSettings against the real POSIX profile service in a temporary
 * directory. LoggingProfile wraps that service and records each read, write, erase and truncate in
 * the fixture's event list. RecordingUi logs its boxes into the same list, so tests can check the
 * order of file operations and messages, not just their results. Switches on the wrapper make
 * writes, erases or truncates fail with a chosen reason. The cases cover a first start, a complete
 * file, keys that read as missing, silent defaults, the old-format rewrite, the previous version's
 * file and each fatal or reported failure.
 */
#include "settings/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/posix_profile.h"
#include "settings/test_services.h"
#include "tests/support/temp_dir.h"

namespace tandrell {
namespace {

using testing::RecordedBox;
using testing::RecordingUi;
using testing::TempDir;

// The file that the defaults give, key by key in the order they are written.
const std::string kDefaultFile =
    "[TANDRELL]\nTwynOnly=1\nAdd1To2=0\nAddBothWays=0\nCleanUp=0\nConfirmEveryFile=1\n"
    "CreateBackup=1\nCreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\nUseSubOnly=0\n"
    "UseBatchFile=0\nIncl=0\nExcl=1\nExtString=\n";

// A hand-kept file in which every key is present, none with its default value, around other
// sections and comments.
const std::string kCompleteFile =
    "; my settings\r\n[Batch1]\r\nDirPair1=c:\\a d:\\a\r\n\r\n[tandrell]\r\nTwynOnly=0\r\n"
    "Add1To2=1\r\nAddBothWays=0\r\nCleanUp=0\r\nConfirmEveryFile=0\r\nCreateBackup=0\r\n"
    "CreateNewDir=1\r\nSelectSeparate=0\r\nUseDir1=0\r\nUseDir1And=1\r\nUseSubOnly=0\r\n"
    "UseBatchFile=0\r\nPath1=c:\\work\r\nPath2=a:\\work\r\nIncl=1\r\nExcl=0\r\n"
    "ExtString=TXT,DOC\r\nLastBatch=Batch1\r\n";

// The seventeen keys a complete current-format file is read by. Path1 and Path2 fall between
// UseBatchFile and Incl, and LastBatch is never read.
const char* const kReadOrder[] = {
    "TwynOnly",     "Add1To2", "AddBothWays", "CleanUp",    "ConfirmEveryFile", "CreateBackup",
    "CreateNewDir", "SelectSeparate", "UseDir1", "UseDir1And", "UseSubOnly", "UseBatchFile",
    "Path1",        "Path2",   "Incl",        "Excl",       "ExtString"};

// Both kinds of box have no owner and the caption "Error"; they differ only in their icon.
RecordedBox ErrorBox(const char* text) {
  return {nullptr, text, "Error", MbIcon::Exclamation, MbButtons::Ok};
}
RecordedBox NoticeBox(const char* text) {
  return {nullptr, text, "Error", MbIcon::Information, MbButtons::Ok};
}

// The exact texts the boxes must carry; kWriteError matches kSettingsWriteErrorText of the
// settings header.
const char* const kReselect = "Error in TANDRELL.INI - ReSelect Options";
const char* const kWriteError = "Error in writing to TANDRELL.INI - ReSelect Options";
const char* const kUpgrade =
    "Replacing TANDRELL.INI with upgraded TANDRELL.INI - please reset your Options";
const char* const kMigrate = "Replacing TANDRL82.INI with new TANDRELL.INI - please reset your Options";

// The real service with an event log of what reaches the file and switches to make operations
// fail.
class LoggingProfile : public ProfileServiceWrapper {
 public:
  // events_ refers to the fixture's list, which RecordingUi shares, so reads, writes and boxes
  // interleave in one log.
  LoggingProfile(ProfileService& target, std::vector<std::string>& events)
      : ProfileServiceWrapper(target), events_(events) {}

  std::set<std::string> failingWrites;  // keys whose write fails
  bool failAllWrites = false;
  bool failErase = false;
  bool failTruncate = false;

  // Every read is logged under its key whether or not the key is in the file, so tests see which
  // keys were asked for.
  int GetInt(std::string_view s, std::string_view k, int d, std::string_view f) override {
    events_.push_back("read " + std::string(k));
    return ProfileServiceWrapper::GetInt(s, k, d, f);
  }
  std::string GetString(std::string_view s, std::string_view k, std::string_view d, int n,
                        std::string_view f) override {
    events_.push_back("read " + std::string(k));
    return ProfileServiceWrapper::GetString(s, k, d, n, f);
  }
  // The write is logged before the failure switches are checked, so a failed write still shows in
  // the log and in Writes() but never reaches the file.
  bool WriteString(std::string_view s, std::string_view k, std::string_view v,
                   std::string_view f) override {
    events_.push_back("write " + std::string(k) + "=" + std::string(v));
    if (failAllWrites || failingWrites.count(std::string(k))) return false;
    return ProfileServiceWrapper::WriteString(s, k, v, f);
  }
  bool Erase(std::string_view f) override {
    events_.push_back("erase " + std::string(f));
    // When failErase is set, the real Erase is never called, the file stays, and LastError returns
    // the given reason.
    return !FailsAsAsked(failErase, "Permission denied") && ProfileServiceWrapper::Erase(f);
  }
  bool Truncate(std::string_view f) override {
    events_.push_back("truncate " + std::string(f));
    return !FailsAsAsked(failTruncate, "Read-only file system") &&
           ProfileServiceWrapper::Truncate(f);
  }
  // The reason comes only from the switches, never from the wrapped service.
  std::string LastError() override { return lastError_; }

 private:
  // `fail`, and then `reason` becomes the last error.
  bool FailsAsAsked(bool fail, const char* reason) {
    if (fail) lastError_ = reason;
    return fail;
  }

  std::vector<std::string>& events_;
  std::string lastError_;
};

class SettingsFileTest : public ::testing::Test {
 protected:
  // The UI appends "box <text>" to the same list, which lets tests check that a box follows a
  // given read or write.
  SettingsFileTest() { ui.events = &events; }

  std::string Ini() const { return dir.Read("TANDRELL.INI"); }
  void WriteIni(const std::string& content) const { dir.Write("TANDRELL.INI", content); }
  std::vector<std::string> Writes() const {
    std::vector<std::string> w;
    for (const auto& e : events) {
      // rfind(prefix, 0) == 0 is a starts-with test. Reads and boxes are dropped, leaving only
      // what changes files.
      if (e.rfind("write ", 0) == 0 || e.rfind("truncate ", 0) == 0 || e.rfind("erase ", 0) == 0) {
        w.push_back(e);
      }
    }
    return w;
  }
  // The fatal error that LoadSettings ends with; nullopt when it returns.
  std::optional<FatalIoError> LoadEndingFatally() {
    try {
      LoadSettings(sv, st);
    } catch (const FatalIoError& e) {
      // The exception is copied out so the test can inspect file(), reason() and what() after the
      // throw.
      return e;
    }
    return std::nullopt;
  }
  // The keys that take their defaults without a word (CleanUp, UseSubOnly, Incl, Excl and
  // ExtString) were set to them and written back, with no box shown.
  void ExpectSilentDefaultsWritten() const {
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(st.settings.CleanUp, 0);
    EXPECT_EQ(st.settings.UseSubOnly, 0);
    EXPECT_EQ(st.settings.Incl, 0);
    EXPECT_EQ(st.settings.Excl, 1);
    EXPECT_EQ(st.settings.ExtString, "");
    // The order follows the read order: each silent key is written back right after its read finds
    // it missing.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"write CleanUp=0", "write UseSubOnly=0",
                                                  "write Incl=0", "write Excl=1",
                                                  "write ExtString="}));
  }

  TempDir dir;
  std::vector<std::string> events;
  std::unique_ptr<ProfileService> real = MakePosixProfile(dir.path());
  LoggingProfile profile{*real, events};
  RecordingUi ui;
  testing::UnusedFileSystem fs;
  testing::UnusedProgramRunner programs;
  // sv hands the code under test the logging wrapper, not the real service, so every call it makes
  // is logged.
  Services sv{fs, profile, ui, programs};
  SharedState st;
};

TEST_F(SettingsFileTest, FirstStartCreatesTheFileFromTheDefaultsSilently) {
  LoadSettings(sv, st);
  // The defaults in SaveSettings' order, with no Path1 or Path2 because SaveSettings writes
  // neither.
  EXPECT_EQ(Ini(), kDefaultFile);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(st.settings.TwynOnly, 1);
  EXPECT_EQ(st.Dir1Path, "");
  EXPECT_EQ(st.ext.ExtCount, 0);

  // The next pass of the restart loop reads it back without a word or a write.
  events.clear();
  // The file now holds CreateNewDir and every silent key, so this pass neither rewrites nor fills
  // anything in.
  LoadSettings(sv, st);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Ini(), kDefaultFile);
}

TEST_F(SettingsFileTest, CompleteFileLoadsInOrderWithoutMessageOrWrite) {
  WriteIni(kCompleteFile);
  // Set beforehand because loading copies only the twelve mirrored flags and must leave this box
  // as it was.
  st.options.SaveAsDefault = 1;
  // The file names its section "[tandrell]" and ends lines with CRLF, yet every value loads. The
  // service therefore matches the section regardless of case.
  LoadSettings(sv, st);

  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Ini(), kCompleteFile);
  std::vector<std::string> expectedReads;
  for (const char* key : kReadOrder) expectedReads.push_back(std::string("read ") + key);
  // Comparing the whole log also proves that no key is read twice and that nothing else is read.
  EXPECT_EQ(events, expectedReads);

  const Settings& s = st.settings;
  EXPECT_EQ((std::vector<int>{s.TwynOnly, s.Add1To2, s.AddBothWays, s.CleanUp, s.ConfirmEveryFile,
                              s.CreateBackup, s.CreateNewDir, s.SelectSeparate, s.UseDir1,
                              s.UseDir1And, s.UseSubOnly, s.UseBatchFile, s.Incl, s.Excl}),
            (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(s.ExtString, "TXT,DOC");
  EXPECT_EQ(st.Dir1Path, "c:\\work");
  EXPECT_EQ(st.Dir2Path, "a:\\work");

  const OptionsState& o = st.options;
  // The dialog state lists the selection modes first, so these are the settings values reordered:
  // SelectSeparate to UseBatchFile, then TwynOnly to CreateNewDir.
  EXPECT_EQ((std::vector<int>{o.SelectSeparate, o.UseDir1, o.UseDir1And, o.UseSubOnly,
                              o.UseBatchFile, o.TwynOnly, o.Add1To2, o.AddBothWays, o.CleanUp,
                              o.ConfirmEveryFile, o.CreateBackup, o.CreateNewDir}),
            (std::vector<int>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(o.SaveAsDefault, 1) << "loading leaves the Save As Default box alone";
  EXPECT_EQ(st.include.Incl, 1);
  EXPECT_EQ(st.include.Excl, 0);
  EXPECT_EQ(st.include.ExtList, "TXT,DOC");
  ASSERT_EQ(st.ext.ExtCount, 2);
  EXPECT_EQ(st.ext.ExtEntries[0], "TXT");
  EXPECT_EQ(st.ext.ExtEntries[1], "DOC");
}

// Replaces the line "key=..." of a CRLF file by `line` (nothing: removed).
std::string WithLine(std::string file, const std::string& key, const std::string& line) {
  // at is the newline before the key. Replacing from at+1 through the next newline swaps the whole
  // line, CRLF included. In "\r\nTwynOnly=0\r\nAdd1To2", "TwynOnly=0\r\n" goes. The key must
  // follow a newline.
  size_t at = file.find("\n" + key + "=");
  size_t end = file.find('\n', at + 1);
  file.replace(at + 1, end - at, line.empty() ? "" : line + "\r\n");
  return file;
}

TEST_F(SettingsFileTest, EachKeyToChooseAgainIsReportedRightAfterItsReadAndKeeps2) {
  struct Case {
    const char* key;
    int16_t Settings::*field;
  };
  const Case cases[] = {
      {"TwynOnly", &Settings::TwynOnly},         {"Add1To2", &Settings::Add1To2},
      {"AddBothWays", &Settings::AddBothWays},   {"ConfirmEveryFile", &Settings::ConfirmEveryFile},
      {"CreateBackup", &Settings::CreateBackup}, {"SelectSeparate", &Settings::SelectSeparate},
      {"UseDir1", &Settings::UseDir1},           {"UseDir1And", &Settings::UseDir1And},
      {"UseBatchFile", &Settings::UseBatchFile},
  };
  // Besides a missing key, each value that reads as 2: numbers wrap as Windows reads them (modulo
  // 2^32 in the read, then to the 16 bits of the field), and quotes come off.
  const char* const kReadAs2[] = {"2", "\"2\"", "'2'", "4294967298", "-4294967294", "65538"};
  for (const Case& c : cases) {
    // The empty line stands for the key removed altogether.
    std::vector<std::string> lines = {std::string()};
    for (const char* v : kReadAs2) lines.push_back(std::string(c.key) + "=" + v);
    for (const std::string& line : lines) {
      SCOPED_TRACE(std::string(c.key) + (line.empty() ? " missing" : " as " + line));
      const std::string file = WithLine(kCompleteFile, c.key, line);
      WriteIni(file);
      events.clear();
      ui.boxes.clear();
      // A fresh state for each case, so values held from the previous case cannot leak in.
      st = SharedState();

      LoadSettings(sv, st);
      EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{ErrorBox(kReselect)});
      EXPECT_EQ(st.settings.*c.field, 2);
      // No write happens: a key to choose again stays 2 in memory and the file stays as it was.
      EXPECT_TRUE(Writes().empty());
      EXPECT_EQ(Ini(), file);
      auto read = std::find(events.begin(), events.end(), std::string("read ") + c.key);
      ASSERT_NE(read, events.end());
      // The box must be the very next event after the key's read, that is, reported before the
      // following key is read.
      ASSERT_NE(read + 1, events.end());
      EXPECT_EQ(*(read + 1), std::string("box ") + kReselect);
    }
  }
}

TEST_F(SettingsFileTest, TwoWrittenByHandIsSavedBackAsTwo) {
  WriteIni(WithLine(kCompleteFile, "TwynOnly", "TwynOnly=2"));
  LoadSettings(sv, st);
  ASSERT_EQ(st.settings.TwynOnly, 2);
  // The 2 held in memory is written back as "2", so the next load reports the key again.
  SaveSettings(sv, st);
  EXPECT_NE(Ini().find("\r\nTwynOnly=2\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, KeysWithDefaultsAreFilledInSilently) {
  // The file lacks CleanUp, UseSubOnly, Incl, Excl and ExtString, and it ends with a comment.
  WriteIni(
      "[TANDRELL]\nTwynOnly=1\nAdd1To2=0\nAddBothWays=0\nConfirmEveryFile=1\nCreateBackup=1\n"
      "CreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\nUseBatchFile=0\n"
      "Path1=c:\\x\n; trailing comment\n");
  // Held values that differ from the defaults, to show that a missing key takes its default, not
  // the held value.
  st.settings.Excl = 0;
  st.settings.ExtString = "OLD";
  LoadSettings(sv, st);

  ExpectSilentDefaultsWritten();
  EXPECT_EQ(st.ext.ExtCount, 0);
  // The service adds the missing keys at the end of the section, ahead of the trailing comment.
  EXPECT_EQ(Ini(),
            "[TANDRELL]\nTwynOnly=1\nAdd1To2=0\nAddBothWays=0\nConfirmEveryFile=1\nCreateBackup=1\n"
            "CreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\nUseBatchFile=0\n"
            "Path1=c:\\x\nCleanUp=0\nUseSubOnly=0\nIncl=0\nExcl=1\nExtString=\n; trailing comment\n");
}

TEST_F(SettingsFileTest, SilentKeysWrittenAs2OrStarCountAsMissing) {
  std::string file = kCompleteFile;
  for (const char* key : {"CleanUp", "UseSubOnly", "Incl", "Excl"}) {
    file = WithLine(file, key, std::string(key) + "=2");
  }
  // "*" is the default the read asks for, so a file holding ExtString=* is treated as if the key
  // were missing.
  file = WithLine(file, "ExtString", "ExtString=*");
  WriteIni(file);
  LoadSettings(sv, st);

  ExpectSilentDefaultsWritten();
  EXPECT_EQ(st.include.ExtList, "");
  // The default replaces the 2 in place, and the line keeps its CRLF ending.
  EXPECT_NE(Ini().find("\r\nCleanUp=0\r\n"), std::string::npos);
  EXPECT_NE(Ini().find("\r\nExtString=\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, FileWithoutCreateNewDirIsEmptiedAndRewrittenFromHeldValues) {
  // An old-format file: no CreateNewDir, TwynOnly missing, keys after CreateNewDir that must not
  // be read, and sections that the rewrite drops.
  WriteIni(
      "[TANDRELL]\nAdd1To2=1\nAddBothWays=0\nCleanUp=1\nConfirmEveryFile=0\nCreateBackup=1\n"
      "SelectSeparate=0\nUseBatchFile=0\nPath1=c:\\old\nLastBatch=Batch2\nExtString=ZIP\n"
      "[Batch1]\nDirPair1=c:\\a d:\\a\n");
  // Held values that survive: keys after CreateNewDir are not read, so the rewrite takes
  // UseBatchFile from here, and Path1 is neither read nor written.
  st.settings.UseBatchFile = 1;  // held from an earlier pass
  st.Dir1Path = "c:\\held";
  LoadSettings(sv, st);

  // The reselect box comes from the missing TwynOnly, before the file is emptied and the notice
  // shown.
  EXPECT_EQ(ui.boxes, (std::vector<RecordedBox>{ErrorBox(kReselect), NoticeBox(kUpgrade)}));
  // TwynOnly=2 is the missing key left at 2. SelectSeparate=1 and ExtString= are held defaults,
  // not the old file's 0 and ZIP. LastBatch and the Batch1 section are gone with the truncate.
  EXPECT_EQ(Ini(),
            "[TANDRELL]\nTwynOnly=2\nAdd1To2=1\nAddBothWays=0\nCleanUp=1\nConfirmEveryFile=0\n"
            "CreateBackup=1\nCreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\n"
            "UseSubOnly=0\nUseBatchFile=1\nIncl=0\nExcl=1\nExtString=\n");
  EXPECT_EQ(st.Dir1Path, "c:\\held");
  EXPECT_EQ(st.settings.CreateNewDir, 0);
  EXPECT_EQ(st.options.CreateNewDir, 0);
  EXPECT_EQ(st.options.UseBatchFile, 1);
  EXPECT_EQ(st.options.Add1To2, 1);

  // Emptied before the notice, rewritten after it; nothing after CreateNewDir is read.
  auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e); };
  // An event never logged gives end(), the latest position, so a missing truncate or write fails
  // these checks.
  EXPECT_LT(at("truncate TANDRELL.INI"), at(std::string("box ") + kUpgrade));
  EXPECT_LT(at(std::string("box ") + kUpgrade), at("write TwynOnly=2"));
  for (const char* key : {"SelectSeparate", "UseBatchFile", "Path1", "ExtString"}) {
    EXPECT_EQ(at(std::string("read ") + key), events.end()) << key;
  }
}

TEST_F(SettingsFileTest, PreviousVersionsFileIsDeletedAndTheNewFileMadeFromHeldValues) {
  dir.Write("TANDRL82.INI", "[TANDRELL]\nTwynOnly=0\n");
  LoadSettings(sv, st);
  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{NoticeBox(kMigrate)});
  EXPECT_FALSE(dir.Exists("TANDRL82.INI"));
  EXPECT_EQ(Ini(), kDefaultFile);
  // Migration drops the old file unread; the new file comes from the defaults in memory.
  EXPECT_EQ(st.settings.TwynOnly, 1) << "nothing is taken over from the old file";
}

TEST_F(SettingsFileTest, WithBothFilesTheHeldValuesGoOverTheCurrentFileAndAreReadBack) {
  dir.Write("TANDRL82.INI", "");
  WriteIni(kCompleteFile);
  // Migration's SaveSettings overwrites the current file's keys in place; the file, now holding
  // CreateNewDir, is then read back normally.
  LoadSettings(sv, st);

  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{NoticeBox(kMigrate)});
  EXPECT_FALSE(dir.Exists("TANDRL82.INI"));
  const std::string ini = Ini();
  EXPECT_NE(ini.find("[tandrell]\r\nTwynOnly=1\r\nAdd1To2=0\r\n"), std::string::npos) << ini;
  // SaveSettings touches only its own keys, so LastBatch, the Batch1 section and the lower-case
  // section name stay.
  EXPECT_NE(ini.find("ExtString=\r\nLastBatch=Batch1\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Batch1]\r\nDirPair1=c:\\a d:\\a\r\n"), std::string::npos) << ini;
  EXPECT_EQ(st.settings.Add1To2, 0);
  EXPECT_EQ(st.settings.CreateNewDir, 0);
  EXPECT_EQ(st.Dir1Path, "c:\\work") << "keys SaveSettings does not write are read as they are";
}

TEST_F(SettingsFileTest, OldFileThatCannotBeDeletedEndsTheProgram) {
  dir.Write("TANDRL82.INI", "");
  profile.failErase = true;
  const std::optional<FatalIoError> e = LoadEndingFatally();
  ASSERT_TRUE(e) << "no fatal error";
  // dir / "TANDRL82.INI" is the full path: the error names the file as the host path, not the bare
  // name.
  EXPECT_EQ(e->file(), dir / "TANDRL82.INI");
  EXPECT_EQ(e->reason(), "Permission denied");
  EXPECT_NE(std::string(e->what()).find(dir / "TANDRL82.INI"), std::string::npos);
  EXPECT_NE(std::string(e->what()).find("Permission denied"), std::string::npos);
  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{NoticeBox(kMigrate)});
  // The throw comes before the migration's SaveSettings, so no new file is made.
  EXPECT_FALSE(dir.Exists("TANDRELL.INI"));
}

TEST_F(SettingsFileTest, FileThatCannotBeEmptiedForTheUpgradeEndsTheProgram) {
  // Removing CreateNewDir turns the complete file into an old-format one.
  const std::string file = WithLine(kCompleteFile, "CreateNewDir", "");
  WriteIni(file);
  profile.failTruncate = true;
  const std::optional<FatalIoError> e = LoadEndingFatally();
  ASSERT_TRUE(e) << "no fatal error";
  EXPECT_EQ(e->file(), dir / "TANDRELL.INI");
  EXPECT_NE(std::string(e->what()).find("Read-only file system"), std::string::npos);
  // The throw comes before the upgrade notice, and the file keeps its old content.
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Ini(), file);
}

TEST_F(SettingsFileTest, EveryFailedWriteOfSaveIsReportedAndTheOthersStillWritten) {
  profile.failingWrites = {"CleanUp", "ExtString"};
  SaveSettings(sv, st);
  EXPECT_EQ(ui.boxes, (std::vector<RecordedBox>{ErrorBox(kWriteError), ErrorBox(kWriteError)}));
  EXPECT_EQ(ui.boxes.size(), 2u);
  // events[3] is the fourth write, CleanUp. Its box comes right after it, before the next key is
  // written.
  EXPECT_EQ(events[3], "write CleanUp=0");
  EXPECT_EQ(events[4], std::string("box ") + kWriteError);
  // CleanUp and ExtString are the only keys missing, because the other writes went on after each
  // failure.
  EXPECT_EQ(Ini(),
            "[TANDRELL]\nTwynOnly=1\nAdd1To2=0\nAddBothWays=0\nConfirmEveryFile=1\n"
            "CreateBackup=1\nCreateNewDir=0\nSelectSeparate=1\nUseDir1=0\nUseDir1And=0\n"
            "UseSubOnly=0\nUseBatchFile=0\nIncl=0\nExcl=1\n");

  ui.boxes.clear();
  profile.failAllWrites = true;
  SaveSettings(sv, st);
  // Fifteen boxes: one for each of the fourteen flags and one for ExtString.
  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>(15, ErrorBox(kWriteError)));
}

TEST_F(SettingsFileTest, WithoutASettingsDirectoryNothingIsReadOrWritten) {
  dir.Write("blocker", "");
  // The path lies under a regular file, so it cannot be a directory, and the service finds no
  // settings directory.
  auto none = MakePosixProfile(dir / "blocker/tandrell");
  Services noDir{fs, *none, ui, programs};
  st.settings.TwynOnly = 0;
  st.Dir1Path = "c:\\kept";

  LoadSettings(noDir, st);
  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{ErrorBox("Could Not Find Windows Directory")});
  // Loading stops before any read, so the held values stay as they were.
  EXPECT_EQ(st.settings.TwynOnly, 0);
  EXPECT_EQ(st.Dir1Path, "c:\\kept");

  ui.boxes.clear();
  SaveSettings(noDir, st);
  EXPECT_EQ(ui.boxes, std::vector<RecordedBox>{ErrorBox("Could Not Find Windows Directory")});
}

}  // namespace
}  // namespace tandrell
