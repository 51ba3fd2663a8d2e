/*
 * Tests UpdateRun against a headless UI and a temporary tree whose host directories c/one and
 * d/two the transcripts name as c:\one and d:\two. Each test lays out files with File, giving each
 * a stamp offset in minutes from 10:00. It then sets the mode flags and options in state->settings
 * and scripts the user's answers. After one or more runs it checks file contents and stamps, the
 * dialogs shown, the transcript lines and the run flags. Settings, flags and free-space values
 * carry over between the rows of a table; only the directory contents are reset.
 */
#include "engine/update_run.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/engine_test_env.h"

namespace tandrell {
namespace {

using testing::EngineTest;

// The four update modes as a test picks them; ModeName indexes its table by this order, so a new
// mode needs its name at the same position.
enum class Mode { TwynOnly, Add1To2, AddBothWays, CleanUp };

// Labels a table row in SCOPED_TRACE output.
const char* ModeName(Mode m) {
  static const char* const kNames[] = {"TwynOnly", "Add1To2", "AddBothWays", "CleanUp"};
  return kNames[static_cast<int>(m)];
}

class UpdateRunTest : public EngineTest {
 protected:
  // Sets exactly one of the four mode flags to 1 and the rest to 0, so a row never inherits the
  // previous row's mode.
  void SetMode(Mode m) {
    Settings& s = state->settings;
    s.TwynOnly = m == Mode::TwynOnly;
    s.Add1To2 = m == Mode::Add1To2;
    s.AddBothWays = m == Mode::AddBothWays;
    s.CleanUp = m == Mode::CleanUp;
  }

  // The standard pair: A newer in Dir 1, B newer in Dir 2, C equal, D only in Dir 1, E only in
  // Dir 2. Stamps are 10:00 for the older copies and 10:10 for the newer ones.
  void StandardPair() {
    File(D1("A.TXT"), "A1", 10);
    File(D2("A.TXT"), "A2 old", 0);
    File(D1("B.TXT"), "B1 old", 0);
    File(D2("B.TXT"), "B2", 10);
    File(D1("C.TXT"), "C1", 0);
    File(D2("C.TXT"), "C2", 0);
    File(D1("D.TXT"), "D1", 0);
    File(D2("E.TXT"), "E2", 0);
  }

  // Runs one pair with a scripted UI; a script with more answers than the run asks for fails here
  // and prints the transcript.
  void Run(std::string_view script) {
    StartUi(script);
    UpdateRun(*sv, *state, *engine, main.get());
    EXPECT_EQ(ui->RemainingActions(), 0u) << ui->Transcript();
  }

  // Dir 1 and Dir 2 empty again, for the next row of a table.
  void EmptyPair() {
    // Removes and recreates both directories; the options and flags left by the previous row are
    // kept.
    for (const char* dir : {"c/one", "d/two"}) {
      std::filesystem::remove_all(tmp / dir);
      tmp.MakeDir(dir);
    }
  }

  // "-" stands for an absent file, so a row can expect either content or absence.
  std::string Content(const std::string& rel) { return tmp.Exists(rel) ? tmp.Read(rel) : "-"; }
  // Each file holds what its row says ("-": there is no such file).
  void ExpectContents(std::initializer_list<std::pair<std::string, std::string>> rows) {
    for (const auto& [rel, content] : rows) EXPECT_EQ(Content(rel), content) << rel;
  }
  // Builds a script of n identical answers, one per expected question.
  static std::string Repeat(std::string_view line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
  }
};

// Twelve rows: three modes, with and without confirmation, with and without backups. Worked count:
// AddBothWays gives copies = 2 + 1 + 1 = 4 (A, B, lone D, lone E), so four "key enter" answers;
// TwynOnly gives 2.
TEST_F(UpdateRunTest, FileModesWithAndWithoutConfirmationAndBackups) {
  for (Mode mode : {Mode::TwynOnly, Mode::Add1To2, Mode::AddBothWays}) {
    for (int16_t confirm : {0, 1}) {
      for (int16_t backup : {0, 1}) {
        SCOPED_TRACE(std::string(ModeName(mode)) + " confirm=" + std::to_string(confirm) +
                     " backup=" + std::to_string(backup));
        EmptyPair();
        StandardPair();
        SetMode(mode);
        state->settings.ConfirmEveryFile = confirm;
        state->settings.CreateBackup = backup;
        const bool add1 = mode != Mode::TwynOnly;
        const bool add2 = mode == Mode::AddBothWays;
        const int copies = 2 + add1 + add2;
        Run(confirm ? Repeat("key enter\n", copies) : "");

        EXPECT_EQ(state->flags.AbortPair, 0);
        EXPECT_EQ(state->flags.StopAll, 0);
        // A goes from Dir 1 to Dir 2 and takes its source's stamp along.
        EXPECT_EQ(Content(D1("A.TXT")), "A1");
        EXPECT_EQ(Content(D2("A.TXT")), "A1");
        EXPECT_EQ(tmp.MTime(D2("A.TXT")), tmp.MTime(D1("A.TXT")));
        EXPECT_EQ(Content(D1("B.TXT")), "B2");
        EXPECT_EQ(Content(D2("B.TXT")), "B2");
        // The backup of the older copy keeps the older content under the ~TX name; C, whose stamps
        // are equal, gets none.
        EXPECT_EQ(Content(D2("A.~TX")), backup ? "A2 old" : "-");
        EXPECT_EQ(Content(D1("B.~TX")), backup ? "B1 old" : "-");
        EXPECT_EQ(Content(D1("C.TXT")), "C1");
        EXPECT_EQ(Content(D2("C.TXT")), "C2");
        EXPECT_FALSE(tmp.Exists(D1("C.~TX")) || tmp.Exists(D2("C.~TX")));
        EXPECT_EQ(Content(D2("D.TXT")), add1 ? "D1" : "-");
        EXPECT_EQ(Content(D1("E.TXT")), add2 ? "E2" : "-");
        EXPECT_EQ(Content(D2("E.TXT")), "E2");

        std::vector<std::string> expected;
        if (backup) expected.push_back("DIALOG_BACKUPSTATUS");
        if (confirm)
          expected.insert(expected.end(), copies, "DIALOG_TRANSFERCONF");
        else
          expected.push_back("DIALOG_TRANSFERSTATUS");
        // Backups open their dialog before any question or progress dialog, because MakeBackups
        // runs before either branch; unconfirmed runs use one progress dialog for all copies.
        EXPECT_EQ(WindowsShown(), expected);
        EXPECT_TRUE(Lines("message").empty());
        EXPECT_EQ(ui->FindWindow("DIALOG_TRANSFERSTATUS"), nullptr);  // closed at the end
      }
    }
  }
}

// CleanUp forces confirmation and skips MakeBackups even with CreateBackup set. The four questions
// follow the passes: A (pass 1), B reversed (pass 2), lone D (pass 3) and lone E, which is deleted
// rather than copied (pass 4).
TEST_F(UpdateRunTest, CleanUpIsAlwaysConfirmedAndMakesNoBackups) {
  StandardPair();
  SetMode(Mode::CleanUp);
  state->settings.CreateBackup = 1;
  Run(Repeat("key enter\n", 4));
  EXPECT_EQ(WindowsShown(),
            (std::vector<std::string>{"DIALOG_TRANSFERCONF", "DIALOG_REVERSETRANSFERCONF",
                                      "DIALOG_TRANSFERCONF", "DIALOG_DELETECONF"}));
  EXPECT_EQ(Content(D2("A.TXT")), "A1");
  EXPECT_EQ(Content(D2("B.TXT")), "B1 old");  // the older Dir 1 copy wins
  EXPECT_EQ(tmp.MTime(D2("B.TXT")), tmp.MTime(D1("B.TXT")));
  ExpectContents({{D1("B.TXT"), "B1 old"}, {D2("D.TXT"), "D1"}, {D2("E.TXT"), "-"},
                  {D1("E.TXT"), "-"}});
  EXPECT_FALSE(tmp.Exists(D1("B.~TX")) || tmp.Exists(D2("A.~TX")));
  EXPECT_EQ(state->flags.AbortPair, 0);
  // The reverse dialog names the Dir 1 copy first.
  const std::vector<std::string> texts = Lines("text DIALOG_REVERSETRANSFERCONF");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "text DIALOG_REVERSETRANSFERCONF 161 \"c:\\\\one\\\\B.TXT\"");
  EXPECT_EQ(texts[1], "text DIALOG_REVERSETRANSFERCONF 162 \"6/1/94  10:00:00 AM\"");
  EXPECT_EQ(texts[2], "text DIALOG_REVERSETRANSFERCONF 163 \"d:\\\\two\\\\B.TXT\"");
  EXPECT_EQ(texts[3], "text DIALOG_REVERSETRANSFERCONF 164 \"6/1/94  10:10:00 AM\"");
  // The delete question names the Dir 2 file and shows its own date, since pass 4 copies one date
  // text into both.
  const std::vector<std::string> del = Lines("text DIALOG_DELETECONF");
  EXPECT_EQ(del, (std::vector<std::string>{
                     "text DIALOG_DELETECONF 161 \"d:\\\\two\\\\E.TXT\"",
                     "text DIALOG_DELETECONF 162 \"6/1/94  10:00:00 AM\""}));
}

// Source and target with their date texts, in each pass; the replaced copy's date is found
// under its backup name.
TEST_F(UpdateRunTest, ConfirmationDialogsShowSourceAndTargetWithTheirDates) {
  // Every answer is Next File, so nothing is copied; the target dates still appear because the
  // replaced copy's date is read under its backup name. Lone files show the same date twice.
  StandardPair();
  SetMode(Mode::AddBothWays);
  state->settings.ConfirmEveryFile = 1;
  state->settings.CreateBackup = 1;
  Run(Repeat("click 152\n", 4));
  const std::vector<std::string> texts = Lines("text DIALOG_TRANSFERCONF");
  const std::vector<std::string> expected = {
      "161 \"c:\\\\one\\\\A.TXT\"", "162 \"6/1/94  10:10:00 AM\"",
      "163 \"d:\\\\two\\\\A.TXT\"", "164 \"6/1/94  10:00:00 AM\"",
      "161 \"d:\\\\two\\\\B.TXT\"", "162 \"6/1/94  10:10:00 AM\"",
      "163 \"c:\\\\one\\\\B.TXT\"", "164 \"6/1/94  10:00:00 AM\"",
      "161 \"c:\\\\one\\\\D.TXT\"", "162 \"6/1/94  10:00:00 AM\"",
      "163 \"d:\\\\two\\\\D.TXT\"", "164 \"6/1/94  10:00:00 AM\"",
      "161 \"d:\\\\two\\\\E.TXT\"", "162 \"6/1/94  10:00:00 AM\"",
      "163 \"c:\\\\one\\\\E.TXT\"", "164 \"6/1/94  10:00:00 AM\""};
  ASSERT_EQ(texts.size(), expected.size());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i], "text DIALOG_TRANSFERCONF " + expected[i]);
  // Next File after the backups: the older copies are left under their backup names only.
  ExpectContents({{D2("A.TXT"), "-"}, {D2("A.~TX"), "A2 old"}, {D1("B.TXT"), "-"},
                  {D2("D.TXT"), "-"}});
  EXPECT_EQ(state->flags.AbortPair, 0);
}

// One newer file per case. Enter and button 1 copy; Next File, Escape and a dialog that fails to
// open leave the target alone. No answer aborts the pair.
TEST_F(UpdateRunTest, AnswersToASingleQuestion) {
  struct Case {
    const char* script;
    bool failDialog;
    bool copied;
  };
  const Case cases[] = {
      {"key enter\n", false, true},  {"click 1\n", false, true},
      {"click 152\n", false, false}, {"key escape\n", false, false},
      {"", true, false},  // a dialog that cannot be shown counts as dismissed
  };
  state->settings.ConfirmEveryFile = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    File(D1("A.TXT"), "new", 10);
    File(D2("A.TXT"), "old", 0);
    StartUi(c.script);
    if (c.failDialog) ui->FailDialog("DIALOG_TRANSFERCONF");
    UpdateRun(*sv, *state, *engine, main.get());
    EXPECT_EQ(Content(D2("A.TXT")), c.copied ? "new" : "old");
    EXPECT_EQ(state->flags.AbortPair, 0);
    EXPECT_EQ(ui->RemainingActions(), 0u);
  }
}

// OK To All at the first question (A) ends the questions. One progress dialog then covers the
// other four copies: B, lone D and F, and lone E.
TEST_F(UpdateRunTest, OkToAllCarriesThroughTheCopyingPasses) {
  StandardPair();
  File(D1("F.TXT"), "F1", 0);
  SetMode(Mode::AddBothWays);
  state->settings.ConfirmEveryFile = 1;
  Run("click 153\n");
  EXPECT_EQ(WindowsShown(),
            (std::vector<std::string>{"DIALOG_TRANSFERCONF", "DIALOG_TRANSFERSTATUS"}));
  ExpectContents({{D2("A.TXT"), "A1"}, {D1("B.TXT"), "B2"}, {D2("D.TXT"), "D1"},
                  {D2("F.TXT"), "F1"}, {D1("E.TXT"), "E2"}});
  EXPECT_EQ(Lines("closed DIALOG_TRANSFERSTATUS").size(), 1u);
  // The progress dialog shows the last file handled.
  const std::vector<std::string> texts = Lines("text DIALOG_TRANSFERSTATUS 161");
  ASSERT_EQ(texts.size(), 5u);
  // Pass 4 is walked last, so the lone Dir 2 file is the last text shown.
  EXPECT_EQ(texts.back(), "text DIALOG_TRANSFERSTATUS 161 \"d:\\\\two\\\\E.TXT\"");
}

// OK To All covers the copies only. At the first delete, ConfirmDelete closes the progress dialog
// and asks again. Here the first delete is answered OK and the second Next File, so E goes and G
// stays.
TEST_F(UpdateRunTest, CleanUpDeletesAreAskedOneByOneAfterOkToAll) {
  StandardPair();
  File(D2("G.TXT"), "G2", 0);
  SetMode(Mode::CleanUp);
  Run("click 153\nclick 1\nclick 152\n");
  ExpectContents({{D2("A.TXT"), "A1"}, {D2("B.TXT"), "B1 old"}, {D2("D.TXT"), "D1"},
                  {D2("E.TXT"), "-"}, {D2("G.TXT"), "G2"}});
  EXPECT_EQ(WindowsShown(),
            (std::vector<std::string>{"DIALOG_TRANSFERCONF", "DIALOG_TRANSFERSTATUS",
                                      "DIALOG_DELETECONF", "DIALOG_DELETECONF"}));
  // The copies' progress dialog closes before the first delete question.
  const std::string& t = ui->Transcript();
  EXPECT_LT(t.find("closed DIALOG_TRANSFERSTATUS"), t.find("window DIALOG_DELETECONF"));
}

// Only lone Dir 2 files, so passes 1 to 3 handle nothing. E is skipped, and G's OK To All Deletes
// opens the delete progress dialog once and removes G and H without further questions.
TEST_F(UpdateRunTest, OkToAllDeletesRunsUnderTheDeleteProgressDialog) {
  File(D2("E.TXT"), "E2", 0);
  File(D2("G.TXT"), "G2", 0);
  File(D2("H.TXT"), "H2", 0);
  SetMode(Mode::CleanUp);
  Run("click 152\nclick 155\n");
  ExpectContents({{D2("E.TXT"), "E2"}, {D2("G.TXT"), "-"}, {D2("H.TXT"), "-"}});
  EXPECT_EQ(WindowsShown(), (std::vector<std::string>{"DIALOG_DELETECONF", "DIALOG_DELETECONF",
                                                      "DIALOG_DELETESTATUS"}));
  EXPECT_EQ(Lines("text DIALOG_DELETESTATUS 161").back(),
            "text DIALOG_DELETESTATUS 161 \"d:\\\\two\\\\H.TXT\"");
  // The dialog is closed once, by Confirming after the walk, since no Cancel set AbortPair.
  EXPECT_EQ(Lines("closed DIALOG_DELETESTATUS").size(), 1u);
}

// Backups happen before the first question, so a Cancel there leaves A only under its backup name.
// A Cancel in a confirmation sets AbortPair and StopAll but not QuitProgram.
TEST_F(UpdateRunTest, CancelAtTheFirstQuestionKeepsEverythingButTheBackups) {
  StandardPair();
  SetMode(Mode::AddBothWays);
  state->settings.ConfirmEveryFile = 1;
  state->settings.CreateBackup = 1;
  Run("click 151\n");
  EXPECT_EQ(state->flags.AbortPair, 1);
  EXPECT_EQ(state->flags.StopAll, 1);
  EXPECT_EQ(state->flags.QuitProgram, 0);
  ExpectContents({{D2("A.TXT"), "-"}, {D2("A.~TX"), "A2 old"}, {D1("B.~TX"), "B1 old"},
                  {D2("B.TXT"), "B2"}, {D2("D.TXT"), "-"}, {D1("E.TXT"), "-"}});
  EXPECT_EQ(WindowsShown(),
            (std::vector<std::string>{"DIALOG_BACKUPSTATUS", "DIALOG_TRANSFERCONF"}));
}

TEST_F(UpdateRunTest, CancelInTheProgressDialogStopsAfterTheFileInHand) {
  // Unconfirmed from the start, and after OK To All.
  for (int16_t confirm : {0, 1}) {
    // Flags are reset per row because UpdateRun never clears StopAll. The Cancel acts at the drain
    // after the first copy, so exactly one of the three files arrives. The dialog records its own
    // close, and QuitProgram ends up set, unlike a Cancel in a confirmation.
    SCOPED_TRACE(confirm);
    std::filesystem::remove_all(tmp / "d/two");
    tmp.MakeDir("d/two");
    for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) File(D1(n), n, 0);
    SetMode(Mode::Add1To2);
    state->settings.ConfirmEveryFile = confirm;
    state->flags = RunFlags{};
    Run(confirm ? "click 153\nclick DIALOG_TRANSFERSTATUS 151\n"
                : "click DIALOG_TRANSFERSTATUS 151\n");
    EXPECT_EQ(state->flags.AbortPair, 1);
    EXPECT_EQ(state->flags.StopAll, 1);
    EXPECT_EQ(state->flags.QuitProgram, 1);
    int copied = 0;
    for (const char* n : {"F1.TXT", "F2.TXT", "F3.TXT"}) copied += tmp.Exists(D2(n));
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(Lines("closed DIALOG_TRANSFERSTATUS").size(), 1u);
    EXPECT_EQ(ui->FindWindow("DIALOG_TRANSFERSTATUS"), nullptr);
    EXPECT_FALSE(engine->dialogs.CurrentStatusDialog->Alive());
  }
}

// The user presses the progress dialog's Cancel while the bytes of a big file move.
TEST_F(UpdateRunTest, CancelDuringAFileAbandonsItAndStopsThePair) {
  // Unconfirmed from the start, and after OK To All.
  for (int16_t confirm : {0, 1}) {
    // BIG.BIN is 3 << 20 = 3,145,728 bytes, so its copy takes several write slices. At the second
    // slice the callback presses Cancel: UserClick returning "" means the click is allowed, and
    // the handler is invoked directly because the copy is still running inside UpdateRun.
    SCOPED_TRACE(confirm);
    std::filesystem::remove_all(tmp / "c/one");
    std::filesystem::remove_all(tmp / "d/two");
    File(D1("BIG.BIN"), std::string(3 << 20, 'n'), 10);
    File(D2("BIG.BIN"), "old big", 0);
    File(D1("LONE.TXT"), "lone", 0);
    const auto oldTime = tmp.MTime(D2("BIG.BIN"));
    SetMode(Mode::Add1To2);
    state->settings.ConfirmEveryFile = confirm;
    state->flags = RunFlags{};
    StartUi(confirm ? "click 153\n" : "");
    bool clicked = false;
    fs->FailCopyWrite(0);
    fs->OnCopyWrite([&](int n) {
      if (n != 2) return;
      HeadlessWindow* dialog = ui->FindWindow("DIALOG_TRANSFERSTATUS");
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->UserClick(151), "");
      dialog->Handler().Command(*dialog, 151, Notify::Clicked);
      clicked = true;
    });
    ::testing::internal::CaptureStderr();
    UpdateRun(*sv, *state, *engine, main.get());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    fs->OnCopyWrite(nullptr);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(ui->RemainingActions(), 0u);
    EXPECT_EQ(state->flags.AbortPair, 1);
    EXPECT_EQ(state->flags.StopAll, 1);
    EXPECT_EQ(state->flags.QuitProgram, 1);
    // The file in hand is left exactly as it was, nothing is left over, no later file is
    // handled, and an abandoned copy is no failure to report.
    EXPECT_EQ(Content(D2("BIG.BIN")), "old big");
    EXPECT_EQ(tmp.MTime(D2("BIG.BIN")), oldTime);
    // One entry left in d/two: the old BIG.BIN, with no partial or temporary file and no copy of
    // LONE.TXT.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "d/two"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(Lines("message").empty());
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Lines("closed DIALOG_TRANSFERSTATUS"),
              std::vector<std::string>{"closed DIALOG_TRANSFERSTATUS 151"});
    EXPECT_FALSE(engine->dialogs.CurrentStatusDialog->Alive());
  }
}

TEST_F(UpdateRunTest, BarsOfTheBytesDoneAppearOnceAFileTakesAWhile) {
  // A 4 MiB file followed by a 4-byte lone file under one unconfirmed progress dialog. The
  // callback records, per write slice, whether controls 165 (this file) and 166 (the whole pair)
  // are shown and where they stand. Sleeping in the second slice pushes the third past the bars'
  // waiting time.
  File(D1("BIG.BIN"), std::string(4 << 20, 'n'), 10);
  File(D2("BIG.BIN"), "old big", 0);
  File(D1("LONE.TXT"), "lone", 0);
  SetMode(Mode::Add1To2);
  StartUi("");
  struct Seen {
    bool fileBar, pairBar;
    int file, pair;
  };
  std::vector<Seen> seen;
  fs->FailCopyWrite(0);
  fs->OnCopyWrite([&](int n) {
    const HeadlessWindow* dialog = ui->FindWindow("DIALOG_TRANSFERSTATUS");
    ASSERT_NE(dialog, nullptr);
    seen.push_back({dialog->ControlShown(165), dialog->ControlShown(166), dialog->Progress(165),
                    dialog->Progress(166)});
    // The first slice of the big file takes longer than the bars wait.
    if (n == 2) std::this_thread::sleep_for(std::chrono::milliseconds(600));
  });
  UpdateRun(*sv, *state, *engine, main.get());
  fs->OnCopyWrite(nullptr);
  // Big file (4 slices or more), then the lone file (one slice).
  ASSERT_GE(seen.size(), 5u);
  EXPECT_FALSE(seen[0].fileBar || seen[0].pairBar);
  EXPECT_FALSE(seen[1].fileBar || seen[1].pairBar);
  const Seen& later = seen[2];
  EXPECT_TRUE(later.fileBar);
  EXPECT_TRUE(later.pairBar);  // the dialog stands for two files
  EXPECT_GT(later.file, 0);
  EXPECT_LT(later.file, kProgressMax);
  EXPECT_GT(later.pair, 0);
  // The pair bar lags the file bar because its total also holds the lone file still to come.
  EXPECT_LT(later.pair, later.file);
  // The bars stay for the small file that follows, which starts from nothing.
  EXPECT_TRUE(seen.back().fileBar);
  // The small file restarts the file bar at 0, while the pair bar is almost full with the big file
  // done.
  EXPECT_EQ(seen.back().file, 0);
  EXPECT_GT(seen.back().pair, 990);
  EXPECT_EQ(Content(D2("BIG.BIN")), std::string(4 << 20, 'n'));
  EXPECT_EQ(Content(D2("LONE.TXT")), "lone");
  // The transcript says nothing of the bars: it must not depend on the clock.
  for (const std::string& line : Lines("text DIALOG_TRANSFERSTATUS"))
    EXPECT_TRUE(line.find(" 165 ") == std::string::npos && line.find(" 166 ") == std::string::npos);
}

// Button 154 deletes the pair. The lone file's partner is missing, so an information message is
// answered OK; then the yes/no question about the source is answered yes, and the source is
// erased.
TEST_F(UpdateRunTest, DeletePairForALoneFileReportsTheMissingPartner) {
  File(D1("D.TXT"), "D1", 0);
  SetMode(Mode::Add1To2);
  state->settings.ConfirmEveryFile = 1;
  Run("click 154\nanswer ok\nanswer yes\n");
  EXPECT_EQ(Lines("message"),
            (std::vector<std::string>{
                "message owner=none icon=information buttons=ok caption=\"Cannot Locate Delete "
                "Target\" text=\"The File d:\\\\two\\\\D.TXT Cannot Be Located - It May Not Have "
                "Been Created Yet\"",
                "message owner=none icon=question buttons=yesno caption=\"Delete Confirmation\" "
                "text=\"Erase The File c:\\\\one\\\\D.TXT ?\""}));
  EXPECT_EQ(Content(D1("D.TXT")), "-");
}

// Each case ends with AbortPair 1, StopAll 0 and no message. Equal stamps count as nothing to do
// even though the contents differ. Lone files in TwynOnly still pass through MakeBackups (its
// dialog opens with no older copy to back up), then Unconfirmed finds no work and sets AbortPair.
TEST_F(UpdateRunTest, PairsWithNothingToDoEndSilently) {
  struct Case {
    const char* what;
    Mode mode;
    int16_t backup;
    std::vector<std::string> windows;
  };
  const Case cases[] = {
      {"equal stamps", Mode::AddBothWays, 1, {}},
      {"lone files in TwynOnly", Mode::TwynOnly, 1, {"DIALOG_BACKUPSTATUS"}},
      {"only a lone Dir 2 file in Add1To2", Mode::Add1To2, 0, {}},
      {"two empty directories", Mode::AddBothWays, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyPair();
    if (c.what == std::string("equal stamps")) {
      File(D1("A.TXT"), "1", 0);
      File(D2("A.TXT"), "22", 0);
    } else if (c.mode == Mode::TwynOnly) {
      File(D1("D.TXT"), "1", 0);
      File(D2("E.TXT"), "2", 0);
    } else if (c.mode == Mode::Add1To2) {
      File(D2("E.TXT"), "2", 0);
    }
    SetMode(c.mode);
    state->settings.CreateBackup = c.backup;
    Run("");
    EXPECT_EQ(state->flags.AbortPair, 1);
    EXPECT_EQ(state->flags.StopAll, 0);
    EXPECT_EQ(WindowsShown(), c.windows);
    EXPECT_TRUE(Lines("message").empty());
  }
}

// The check is need/980 > free/1000. Worked: need 980 gives 1.0; free 1000 gives 1.0, not short;
// free 999 gives 0.999, short; free 980 gives 0.98, short. The other drive gets 1 << 40 bytes so
// that only one side can fail.
TEST_F(UpdateRunTest, FreeSpaceMustExceedTheNeedByTheMargin) {
  const std::string kDir2Short =
      "message owner=none icon=information buttons=ok caption=\"Insufficient Disk Space\" "
      "text=\"The D Drive Has Insufficient Space For The File Operations Related To The C:\\\\ONE "
      "Directory.  This Directory Will Not Be Twyned.\"";
  const std::string kDir1Short =
      "message owner=none icon=information buttons=ok caption=\"Insufficient Disk Space\" "
      "text=\"The C Drive Has Insufficient Space For The File Operations Related To The D:\\\\TWO "
      "Directory.  This Directory Will Not Be Twyned.\"";
  struct Case {
    const char* what;
    bool toDir1;  // the 980 bytes go to Dir 1 (else to Dir 2)
    int64_t free;
    std::string message;  // "" when the check passes
  };
  const Case cases[] = {
      {"980 into 1000 on D", false, 1000, ""},
      {"980 into 999 on D", false, 999, kDir2Short},
      {"980 into 980 on D", false, 980, kDir2Short},
      {"980 into 1000 on C", true, 1000, ""},
      // Short by the margin only: the message names the drive that is short.
      {"980 into 999 on C", true, 999, kDir1Short},
      {"980 into 500 on C", true, 500, kDir1Short},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyPair();
    // A lone Dir 2 file under AddBothWays needs room on C; a lone Dir 1 file under Add1To2 needs
    // room on D.
    File(c.toDir1 ? D2("N.TXT") : D1("N.TXT"), std::string(980, 'x'), 0);
    SetMode(c.toDir1 ? Mode::AddBothWays : Mode::Add1To2);
    fs->SetFreeSpace('c', c.toDir1 ? c.free : int64_t{1} << 40);
    fs->SetFreeSpace('d', c.toDir1 ? int64_t{1} << 40 : c.free);
    Run(c.message.empty() ? "" : "answer ok\n");
    EXPECT_EQ(Lines("message"),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(state->flags.AbortPair, c.message.empty() ? 0 : 1);
    EXPECT_EQ(tmp.Exists(c.toDir1 ? D1("N.TXT") : D2("N.TXT")), c.message.empty());
    EXPECT_EQ(engine->Dir1Need, c.toDir1 ? 980 : 0);
    EXPECT_EQ(engine->Dir2Need, c.toDir1 ? 0 : 980);
  }

  // Two empty directories after that: zero needs, which fit even a full drive.
  EmptyPair();
  // 0/980 > 0/1000 is false, so zero need passes even on a full drive; two empty directories end
  // silently.
  fs->SetFreeSpace('c', 0);
  fs->SetFreeSpace('d', 0);
  Run("");
  EXPECT_TRUE(Lines("message").empty());
  EXPECT_EQ(engine->Dir1Need, 0);
  EXPECT_EQ(engine->Dir2Need, 0);
}

TEST_F(UpdateRunTest, NeedsFollowTheModeAndTheBackupOption) {
  // Dir 1 newer by 300 bytes over a 100-byte copy; Dir 2 newer by 50 over a 1000-byte copy;
  // 7 bytes only in Dir 1, 11 only in Dir 2.
  File(D1("A.TXT"), std::string(400, 'a'), 10);
  // Growth is the newer size minus the older: A adds 300 to Dir 2, B adds 50 to Dir 1. Backups add
  // the older copy: 100 on Dir 2, 1000 on Dir 1. Worked: AddBothWays with backup gives Dir 1 50 +
  // 1000 + 11 = 1061 and Dir 2 300 + 100 + 7 = 407.
  File(D2("A.TXT"), std::string(100, 'a'), 0);
  File(D1("B.TXT"), std::string(1000, 'b'), 0);
  File(D2("B.TXT"), std::string(1050, 'b'), 10);
  File(D1("D.TXT"), std::string(7, 'd'), 0);
  File(D2("E.TXT"), std::string(11, 'e'), 0);
  struct Case {
    Mode mode;
    int16_t backup;
    int64_t need1, need2;
  };
  const Case cases[] = {
      {Mode::TwynOnly, 0, 50, 300},       {Mode::TwynOnly, 1, 1050, 400},
      {Mode::Add1To2, 0, 50, 307},        {Mode::AddBothWays, 0, 61, 307},
      {Mode::AddBothWays, 1, 1061, 407},  {Mode::CleanUp, 1, 1050, 400},
  };
  // CleanUp sets no add flag, so its need is TwynOnly's with backups, 1050 and 400, although
  // CleanUp makes no backups.
  fs->SetFreeSpace('c', 0);  // every case ends at the space check, before any file is touched
  fs->SetFreeSpace('d', 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModeName(c.mode)) + " backup=" + std::to_string(c.backup));
    SetMode(c.mode);
    state->settings.CreateBackup = c.backup;
    Run("answer ok\n");
    EXPECT_EQ(engine->Dir1Need, c.need1);
    EXPECT_EQ(engine->Dir2Need, c.need2);
  }
  EXPECT_EQ(Content(D2("A.TXT")), std::string(100, 'a'));
}

TEST_F(UpdateRunTest, UpperCaseDrivePathsNameTheirDrive) {
  File(D1("N.TXT"), "n", 0);
  SetMode(Mode::Add1To2);
  // Upper-case drive letters in the pair work like the fixture's lower-case ones: the file is
  // copied and no message is shown.
  state->Dir1Path = "C:\\ONE";
  state->Dir2Path = "D:\\TWO";
  Run("");
  EXPECT_TRUE(Lines("message").empty());
  EXPECT_EQ(Content(D2("N.TXT")), "n");
}

// Removes a file on the host just before it is copied.
class VanishBeforeCopy : public FileSystemWrapper {
 public:
  // Deletes the host file when CopyWithStamp is called with exactly `dosPath`, then forwards; the
  // match is on the run's spelling of the source path, without folding case.
  VanishBeforeCopy(FileSystem& fs, std::string dosPath, std::string hostPath)
      : FileSystemWrapper(fs), dosPath_(std::move(dosPath)), hostPath_(std::move(hostPath)) {}
  int64_t CopyWithStamp(std::string_view s, std::string_view t, const CopyOptions& o) override {
    if (s == dosPath_) std::filesystem::remove(hostPath_);
    return FileSystemWrapper::CopyWithStamp(s, t, o);
  }

 private:
  std::string dosPath_, hostPath_;
};

// Writes a host file just before a copy from `dosPath` starts, as another program might.
class AppearBeforeCopy : public FileSystemWrapper {
 public:
  // The match is on the run's spelling of the source: the test's host file n.txt is copied from
  // c:\one\N.TXT.
  AppearBeforeCopy(FileSystem& fs, std::string dosPath, std::string hostPath)
      : FileSystemWrapper(fs), dosPath_(std::move(dosPath)), hostPath_(std::move(hostPath)) {}
  int64_t CopyWithStamp(std::string_view s, std::string_view t, const CopyOptions& o) override {
    if (s == dosPath_) {
      std::ofstream(hostPath_) << "appeared";
    }
    return FileSystemWrapper::CopyWithStamp(s, t, o);
  }

 private:
  std::string dosPath_, hostPath_;
};

TEST_F(UpdateRunTest, AnAddedFileNeverReplacesOneThatAppearedSinceTheScan) {
  // Both spellings of the name are tried on the host. A lone file's copy is create-only, so it
  // fails with "Cannot Copy File" and leaves the appeared file as the only entry in d/two.
  for (const char* appeared : {"N.TXT", "n.txt"}) {
    SCOPED_TRACE(appeared);
    std::filesystem::remove_all(tmp / "c/one");
    std::filesystem::remove_all(tmp / "d/two");
    File(D1("n.txt"), "from one", 0);
    tmp.MakeDir("d/two");
    SetMode(Mode::Add1To2);
    state->settings.ConfirmEveryFile = 0;
    StartUi("answer ok\n");
    AppearBeforeCopy appearing(*fs, "c:\\one\\N.TXT", tmp / D2(appeared));
    Services s{appearing, *profile, *ui, programs};
    UpdateRun(s, *state, *engine, main.get());
    EXPECT_EQ(Lines("message"), std::vector<std::string>{
                                    "message owner=main icon=exclamation buttons=ok "
                                    "caption=\"Error\" text=\"Cannot Copy File\""});
    EXPECT_EQ(Content(D2(appeared)), "appeared");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "d/two"),
                            std::filesystem::directory_iterator{}),
              1);
  }
}

TEST_F(UpdateRunTest, FailuresAreReportedAndTheRunGoesOn) {
  const std::string kCannotCopy =
      "message owner=main icon=exclamation buttons=ok caption=\"Error\" text=\"Cannot Copy File\"";
  const std::string kCannotBackUp =
      "message owner=main icon=exclamation buttons=ok caption=\"Error\" "
      "text=\"Cannot Back Up File\"";

  // A source that vanishes between the scan and its copy.
  File(D1("F1.TXT"), "one", 0);
  File(D1("F2.TXT"), "two", 0);
  // F1 vanishes just before its copy. The run reports it, still copies F2, and does not abort the
  // pair.
  SetMode(Mode::Add1To2);
  StartUi("answer ok\n");
  VanishBeforeCopy vanishing(*fs, "c:\\one\\F1.TXT", tmp / D1("F1.TXT"));
  Services s{vanishing, *profile, *ui, programs};
  UpdateRun(s, *state, *engine, main.get());
  EXPECT_EQ(Lines("message"), std::vector<std::string>{kCannotCopy});
  EXPECT_FALSE(tmp.Exists(D2("F1.TXT")));
  EXPECT_EQ(Content(D2("F2.TXT")), "two");
  EXPECT_EQ(state->flags.AbortPair, 0);

  // A full disk in the middle of the first copy: its target stays whole.
  EmptyPair();
  // FailCopyWrite(1) makes the first copy's write fail; A keeps its old content, B is still
  // copied, and only the two targets remain.
  File(D1("A.TXT"), "new A", 10);
  File(D2("A.TXT"), "old A", 0);
  File(D1("B.TXT"), "new B", 10);
  File(D2("B.TXT"), "old B", 0);
  fs->FailCopyWrite(1);
  Run("answer ok\n");
  EXPECT_EQ(Lines("message"), std::vector<std::string>{kCannotCopy});
  EXPECT_EQ(Content(D2("A.TXT")), "old A");
  EXPECT_EQ(Content(D2("B.TXT")), "new B");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "d/two"),
                          std::filesystem::directory_iterator()),
            2);  // no temporary file left behind

  // A read-only older backup blocks the backup; the copy still replaces the older file.
  fs->FailCopyWrite(0);
  // Write failures are turned off again. Dir 1 still holds the files from the previous step, while
  // Dir 2 is rebuilt with an old A and a read-only existing backup.
  std::filesystem::remove_all(tmp / "d/two");
  File(D2("A.TXT"), "old A", 0);
  File(D2("A.~TX"), "ancient A", 0);
  ::chmod((tmp / D2("A.~TX")).c_str(), 0444);
  state->settings.CreateBackup = 1;
  Run("answer ok\n");
  EXPECT_EQ(Lines("message"), std::vector<std::string>{kCannotBackUp});
  EXPECT_EQ(Content(D2("A.~TX")), "ancient A");
  // The failed backup leaves the read-only file as it was, and the copy still replaces A.
  EXPECT_EQ(Content(D2("A.TXT")), "new A");
}

}  // namespace
}  // namespace tandrell
