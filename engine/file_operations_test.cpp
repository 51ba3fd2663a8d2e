/*
 * Exercises the four single-file operations and MakeFileDateText against a temporary host tree in
 * which c:\one and d:\two stand for Dir 1 and Dir 2. Each test builds files with File, scripts the
 * answers the message boxes will get through StartUi, calls the operation with DOS paths and then
 * checks the host files and the recorded message lines. FaultyFileSystem injects copy and erase
 * failures, and CursorCountingUi wraps the test Ui to count wait-cursor switches. Going by the
 * comments on the date cases, File's last argument shifts the stamp by minutes from 10:00 on 1
 * June 1994.
 */
#include "engine/file_operations.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/engine_test_env.h"
#include "engine/file_date_text.h"

namespace tandrell {
namespace {

using testing::EngineTest;

class FileOperationsTest : public EngineTest {
 protected:
  // Mode 0444 leaves the file readable but not writable, so the operations, which open files for
  // reading and writing, treat it as absent.
  void ReadOnly(const std::string& rel) { ::chmod((tmp / rel).c_str(), 0444); }
  // The names the host directory really holds, used to prove that no temporary or stray file was
  // left behind.
  std::vector<std::string> HostNames(const std::string& dir) { return testing::HostNames(tmp / dir); }
};

// REPORT.TXT replaces an older REPORT.~TX, MAIN.C gets a backup name of its own, and OLD.~TX
// already has a backup name and is left alone; no message box may appear.
TEST_F(FileOperationsTest, BackUpFileRenamesAndReplacesAnOlderBackup) {
  File(D1("REPORT.TXT"), "new", 0);
  File(D1("REPORT.~TX"), "ancient", 0);
  File(D1("MAIN.C"), "main", 0);
  File(D1("OLD.~TX"), "a backup itself", 0);
  // No answers are scripted because none of these calls should show a box.
  StartUi("");
  BackUpFile(*sv, main.get(), "c:\\one\\REPORT.TXT");
  BackUpFile(*sv, main.get(), "c:\\one\\MAIN.C");
  BackUpFile(*sv, main.get(), "c:\\one\\OLD.~TX");
  // As in DOS, the trailing dot of "MAI~N." names no extension: the host file is "MAI~N".
  EXPECT_EQ(HostNames("c/one"), (std::vector<std::string>{"MAI~N", "OLD.~TX", "REPORT.~TX"}));
  // The older backup's bytes are gone: the renamed file took its place.
  EXPECT_EQ(tmp.Read(D1("REPORT.~TX")), "new");
  EXPECT_EQ(tmp.Read(D1("MAI~N")), "main");
  EXPECT_TRUE(Lines("message").empty());
}

// Erasing the read-only older backup fails, so the rename fails too and the single error box is
// the only trace.
TEST_F(FileOperationsTest, BackUpFileKeepsTheNameWhenAReadOnlyBackupBlocksIt) {
  File(D1("REPORT.TXT"), "new", 0);
  File(D1("REPORT.~TX"), "ancient", 0);
  ReadOnly(D1("REPORT.~TX"));
  // One answer, for the "Cannot Back Up File" box.
  StartUi("answer ok\n");
  BackUpFile(*sv, main.get(), "c:\\one\\REPORT.TXT");
  EXPECT_EQ(Lines("message"),
            (std::vector<std::string>{"message owner=main icon=exclamation buttons=ok "
                                      "caption=\"Error\" text=\"Cannot Back Up File\""}));
  // Neither file changed: the original keeps its name and bytes, and the blocking backup keeps its
  // own.
  EXPECT_EQ(tmp.Read(D1("REPORT.TXT")), "new");
  EXPECT_EQ(tmp.Read(D1("REPORT.~TX")), "ancient");
}

// The source is five minutes newer than the target. Each case injects one fault, runs the copy,
// checks that the old target survives untouched, then undoes the fault; at the end the same copy
// runs cleanly.
TEST_F(FileOperationsTest, CopyFailuresLeaveTheTargetWhole) {
  File(D1("A.TXT"), "new bytes", 5);
  File(D2("A.TXT"), "old bytes", 0);
  struct Case {
    const char* what;
    void (*inject)(FaultyFileSystem&, testing::TempDir&);
  };
  const Case cases[] = {
      {"source vanished", [](FaultyFileSystem&, testing::TempDir& t) {
         // Renaming the source away makes it vanish between the scan and the copy.
         std::filesystem::rename(t / "c/one/A.TXT", t / "c/one/A.SAV");
       }},
      {"disk full while writing", [](FaultyFileSystem& f, testing::TempDir&) { f.FailCopyWrite(1); }},
      {"replacing the target failed", [](FaultyFileSystem& f, testing::TempDir&) {
         f.FailCopyCommit(true);
       }},
  };
  // Faults are undone at the end of each round, so every case meets only its own fault.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lambda receives both the fake file system and the host tree, because one case needs
    // each.
    c.inject(*fs, tmp);
    StartUi("answer ok\n");
    CopyFileOver(*sv, state->settings, main.get(), "c:\\one\\A.TXT", "d:\\two\\A.TXT", {});
    EXPECT_EQ(Lines("message"),
              (std::vector<std::string>{"message owner=main icon=exclamation buttons=ok "
                                        "caption=\"Error\" text=\"Cannot Copy File\""}));
    // The target still holds its old bytes whatever step failed.
    EXPECT_EQ(tmp.Read(D2("A.TXT")), "old bytes");
    // Only A.TXT remains, so a failed copy removes whatever it wrote next to the target.
    EXPECT_EQ(HostNames("d/two"), (std::vector<std::string>{"A.TXT"}));  // no temporary left
    // Undo the fault.
    fs->FailCopyWrite(0);
    fs->FailCopyCommit(false);
    // Only the "source vanished" case leaves A.SAV; renaming it back restores the source for the
    // next round.
    if (tmp.Exists(D1("A.SAV"))) std::filesystem::rename(tmp / D1("A.SAV"), tmp / D1("A.TXT"));
  }
  // With every fault undone the copy succeeds, carrying both the bytes and the modification time
  // across.
  StartUi("");
  CopyFileOver(*sv, state->settings, main.get(), "c:\\one\\A.TXT", "d:\\two\\A.TXT", {});
  EXPECT_EQ(tmp.Read(D2("A.TXT")), "new bytes");
  EXPECT_EQ(tmp.MTime(D2("A.TXT")), tmp.MTime(D1("A.TXT")));
  EXPECT_TRUE(Lines("message").empty());
}

TEST_F(FileOperationsTest, DeleteOneFileErasesOnlyWhatIsPresent) {
  File(D2("A.TXT"), "a", 0);
  File(D2("RO.TXT"), "ro", 0);
  ReadOnly(D2("RO.TXT"));
  File(D2("STUCK.TXT"), "stuck", 0);
  // Erasing STUCK.TXT will fail while the file stays in place.
  fs->FailErases("STUCK");
  // Three answers for the three boxes; A.TXT shows none.
  StartUi("answer ok\nanswer ok\nanswer ok\n");
  for (const char* p : {"d:\\two\\A.TXT", "d:\\two\\RO.TXT", "d:\\two\\GONE.TXT", "d:\\two\\STUCK.TXT"})
    DeleteOneFile(*sv, state->settings, p);
  EXPECT_FALSE(tmp.Exists(D2("A.TXT")));
  EXPECT_TRUE(tmp.Exists(D2("RO.TXT")));
  EXPECT_TRUE(tmp.Exists(D2("STUCK.TXT")));
  // The recorded text doubles each backslash of the DOS path.
  EXPECT_EQ(Lines("message"),
            (std::vector<std::string>{
                "message owner=none icon=information buttons=ok caption=\"Error\" "
                "text=\"The File d:\\\\two\\\\RO.TXT Cannot Be Located\"",
                "message owner=none icon=information buttons=ok caption=\"Error\" "
                "text=\"The File d:\\\\two\\\\GONE.TXT Cannot Be Located\"",
                "message owner=none icon=exclamation buttons=ok caption=\"Error\" "
                "text=\"Cannot Erase File d:\\\\two\\\\STUCK.TXT\""}));
}

TEST_F(FileOperationsTest, DeletePairAskingOffersTheSecondFileFirst) {
  File(D1("A.TXT"), "1", 0);
  File(D2("A.TXT"), "2", 0);
  File(D1("B.TXT"), "1", 0);
  // In order: No keeps d:\two\A.TXT, Yes erases c:\one\A.TXT, Ok dismisses the notice that
  // d:\two\B.TXT is missing, and Yes erases c:\one\B.TXT.
  StartUi("answer no\nanswer yes\nanswer ok\nanswer yes\n");
  DeletePairAsking(*sv, state->settings, "c:\\one\\A.TXT", "d:\\two\\A.TXT");
  DeletePairAsking(*sv, state->settings, "c:\\one\\B.TXT", "d:\\two\\B.TXT");
  EXPECT_EQ(Lines("message"),
            (std::vector<std::string>{
                "message owner=none icon=question buttons=yesno caption=\"Delete Confirmation\" "
                "text=\"Erase The File d:\\\\two\\\\A.TXT ?\"",
                "message owner=none icon=question buttons=yesno caption=\"Delete Confirmation\" "
                "text=\"Erase The File c:\\\\one\\\\A.TXT ?\"",
                "message owner=none icon=information buttons=ok caption=\"Cannot Locate Delete "
                "Target\" text=\"The File d:\\\\two\\\\B.TXT Cannot Be Located - It May Not Have "
                "Been Created Yet\"",
                "message owner=none icon=question buttons=yesno caption=\"Delete Confirmation\" "
                "text=\"Erase The File c:\\\\one\\\\B.TXT ?\""}));
  EXPECT_FALSE(tmp.Exists(D1("A.TXT")));
  EXPECT_TRUE(tmp.Exists(D2("A.TXT")));
  EXPECT_FALSE(tmp.Exists(D1("B.TXT")));
}

// Counts the cursor switches and passes everything on.
class CursorCountingUi : public Ui {
 public:
  explicit CursorCountingUi(Ui& ui) : ui_(ui) {}
  // Counts every SetWaitCursor call, whether it turns the cursor on or off.
  int switches = 0;
  MbResult MessageBox(Window* o, std::string_view t, std::string_view c, MbIcon i,
                      MbButtons b) override {
    return ui_.MessageBox(o, t, c, i, b);
  }
  int RunModal(const DialogTemplate& t, Window* o, WindowHandler& h) override {
    return ui_.RunModal(t, o, h);
  }
  std::shared_ptr<Window> OpenModeless(const DialogTemplate& t, WindowHandler& h) override {
    return ui_.OpenModeless(t, h);
  }
  std::shared_ptr<Window> CreateMainWindow(const DialogTemplate& t, WindowHandler& h,
                                           ShowState s) override {
    return ui_.CreateMainWindow(t, h, s);
  }
  void RunMessageLoop() override { ui_.RunMessageLoop(); }
  bool DrainMessages() override { return ui_.DrainMessages(); }
  bool DrainMessagesWhileBusy() override { return ui_.DrainMessagesWhileBusy(); }
  void SetWaitCursor(bool wait) override {
    ++switches;
    ui_.SetWaitCursor(wait);
  }
  void ShowHelp(std::string_view p, Window* o) override { ui_.ShowHelp(p, o); }
  Window* ActiveWindow() override { return ui_.ActiveWindow(); }

 private:
  Ui& ui_;
};

TEST_F(FileOperationsTest, WaitCursorOnlyWhenConfirmingEveryFile) {
  File(D1("A.TXT"), "1", 0);
  File(D1("B.TXT"), "1", 0);
  // ConfirmEveryFile 0 and 2 both stand for "any other value" and must leave the cursor alone;
  // only 1 switches it.
  for (int16_t confirm : {0, 1, 2}) {
    SCOPED_TRACE(confirm);
    state->settings.ConfirmEveryFile = confirm;
    // The copy creates d:\two\A.TXT, so DeletePairAsking finds both files present and asks twice
    // (both refused); Ok dismisses the NONE.TXT notice.
    StartUi("answer no\nanswer no\nanswer ok\n");
    CursorCountingUi counting(*ui);
    // The operations get services whose Ui is the counting wrapper, while the boxes still reach
    // the scripted Ui underneath.
    Services s{*fs, *profile, counting, programs};
    CopyFileOver(s, state->settings, main.get(), "c:\\one\\A.TXT", "d:\\two\\A.TXT", {});
    DeletePairAsking(s, state->settings, "c:\\one\\A.TXT", "d:\\two\\A.TXT");
    DeleteOneFile(s, state->settings, "c:\\one\\NONE.TXT");
    BackUpFile(s, main.get(), "c:\\one\\B.TXT");
    // Six switches with confirm 1: on and off for each of the three operations that may show the
    // cursor; BackUpFile adds none.
    EXPECT_EQ(counting.switches, confirm == 1 ? 6 : 0);
    // Every wait cursor turned on was turned off again.
    EXPECT_EQ(ui->WaitCursorDepth(), 0);
    // Puts B.TXT back so the next round's BackUpFile has a file to rename.
    std::filesystem::rename(tmp / D1("B.~TX"), tmp / D1("B.TXT"));
  }
}

// Each case presets both date texts to "stale", so the check shows which field MakeFileDateText
// wrote and that the other stayed as it was. The "via backup" kinds take the backup's date when
// CreateBackup is 1 or 2, the file's own date when it is 0 or no backup exists, and for C.~TX the
// backup is C.~~T. A missing file gives an empty text.
TEST_F(FileOperationsTest, DateTextsByKind) {
  File(D1("A.TXT"), "a", 0);                     // 1 June 1994 10:00:00
  File(D1("A.~TX"), "backup of a", -600);        // 0:00:00
  File(D1("B.TXT"), "b", 125);                   // 12:05:00
  File(D1("C.~TX"), "c", 0);
  File(D1("C.~~T"), "date of c", 61);            // 11:01:00
  struct Case {
    const char* path;
    DateTextKind kind;
    int16_t backup;
    const char* dir1;
    const char* dir2;
  };
  const Case cases[] = {
      {"c:\\one\\A.TXT", DateTextKind::Dir1Plain, 1, "6/1/94  10:00:00 AM", ""},
      {"c:\\one\\A.TXT", DateTextKind::Dir2Plain, 1, "", "6/1/94  10:00:00 AM"},
      {"c:\\one\\A.TXT", DateTextKind::Dir1ViaBackup, 1, "6/1/94  0:00:00 AM", ""},
      {"c:\\one\\A.TXT", DateTextKind::Dir2ViaBackup, 2, "", "6/1/94  0:00:00 AM"},
      {"c:\\one\\A.TXT", DateTextKind::Dir2ViaBackup, 0, "", "6/1/94  10:00:00 AM"},
      {"c:\\one\\B.TXT", DateTextKind::Dir1ViaBackup, 1, "6/1/94  12:05:00 PM", ""},  // no backup
      {"c:\\one\\C.~TX", DateTextKind::Dir1ViaBackup, 1, "6/1/94  11:01:00 AM", ""},
      {"c:\\one\\NONE.TXT", DateTextKind::Dir1Plain, 1, "", ""},
      {"c:\\one\\NONE.TXT", DateTextKind::Dir2ViaBackup, 1, "", ""},
  };
  StartUi("");
  for (const auto& c : cases) {
    engine->Dir1DateText = "stale";
    engine->Dir2DateText = "stale";
    state->settings.CreateBackup = c.backup;
    MakeFileDateText(*fs, state->settings, *engine, c.path, c.kind);
    const bool toDir1 = c.kind == DateTextKind::Dir1Plain || c.kind == DateTextKind::Dir1ViaBackup;
    // Dir1 kinds write Dir1DateText and Dir2 kinds write Dir2DateText; the comparison picks the
    // field and the expected text to match.
    EXPECT_EQ(toDir1 ? engine->Dir1DateText : engine->Dir2DateText, toDir1 ? c.dir1 : c.dir2)
        << c.path << " kind " << static_cast<int>(c.kind);
    // The field the kind does not name must keep its preset value.
    EXPECT_EQ(toDir1 ? engine->Dir2DateText : engine->Dir1DateText, "stale");
  }
}

}  // namespace
}  // namespace tandrell
