/*
 * Drives the confirmation and progress dialogs through a scripted headless UI and checks what each
 * leaves behind: the answer in the dialog state, the transcript lines, which windows still exist
 * and the run flags. Each test calls Start to build a fresh UI from a script of key presses and
 * clicks, with a main window on it. The dialog functions then run against that UI, so the script's
 * input goes to whichever dialog is open when the input is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/confirm_dialogs.h"
#include "dialogs/status_dialogs.h"
#include "platform/headless/headless_ui.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "tests/support/harness_runner.h"

namespace tandrell {
namespace {

class DialogsTest : public ::testing::Test {
 public:
  // Builds a new UI with the given script queued, so each call starts with an empty transcript;
  // main is re-created on that UI.
  void Start(std::string_view script) {
    ui = std::make_unique<HeadlessUi>(script);
    main = ui->CreateMainWindow(*FindDialogTemplate("DIALOG_TANDRELSEP"), mainHandler,
                                ShowState::Normal);
  }
  // Keeps only the transcript lines that begin with prefix, so a check can count one kind of
  // event.
  std::vector<std::string> Lines(std::string_view prefix) const {
    return testing::LinesStartingWith(ui->Transcript(), prefix);
  }

  std::unique_ptr<HeadlessUi> ui;
  WindowHandler mainHandler;
  std::shared_ptr<Window> main;
  DialogState ds;
  RunFlags flags;
};

TEST_F(DialogsTest, ConfirmationAnswers) {
  using Ask = std::function<void(DialogsTest&)>;
  const Ask transfer = [](DialogsTest& t) {
    AskTransfer(*t.ui, t.ds, t.main.get(), "c:\\a\\X.TXT", "d:\\b\\X.TXT", "1/1/94  1:00:00 AM",
                "1/1/93  1:00:00 AM");
  };
  const Ask reverse = [](DialogsTest& t) {
    AskReverseTransfer(*t.ui, t.ds, t.main.get(), "c:\\a\\X.TXT", "d:\\b\\X.TXT", "d1", "d2");
  };
  const Ask del = [](DialogsTest& t) {
    AskDelete(*t.ui, t.ds, t.main.get(), "d:\\b\\X.TXT", "d2");
  };
  struct Case {
    const char* dialog;
    const Ask* ask;
    const char* script;
    ConfirmResult result;
  };
  // One row per answer: Enter accepts, Escape dismisses, and each click names a button's control
  // id. This table tries 154 only on the transfer dialog and 155 only on the delete one.
  const Case cases[] = {
      {"DIALOG_TRANSFERCONF", &transfer, "key enter", ConfirmResult::Ok},
      {"DIALOG_TRANSFERCONF", &transfer, "key escape", ConfirmResult::Dismissed},
      {"DIALOG_TRANSFERCONF", &transfer, "click 151", ConfirmResult::CancelRun},
      {"DIALOG_TRANSFERCONF", &transfer, "click 152", ConfirmResult::NextFile},
      {"DIALOG_TRANSFERCONF", &transfer, "click 153", ConfirmResult::OkToAll},
      {"DIALOG_TRANSFERCONF", &transfer, "click 154", ConfirmResult::DeletePair},
      {"DIALOG_REVERSETRANSFERCONF", &reverse, "key enter", ConfirmResult::Ok},
      {"DIALOG_REVERSETRANSFERCONF", &reverse, "key escape", ConfirmResult::Dismissed},
      {"DIALOG_REVERSETRANSFERCONF", &reverse, "click 151", ConfirmResult::CancelRun},
      {"DIALOG_REVERSETRANSFERCONF", &reverse, "click 152", ConfirmResult::NextFile},
      {"DIALOG_REVERSETRANSFERCONF", &reverse, "click 153", ConfirmResult::OkToAll},
      {"DIALOG_DELETECONF", &del, "click 1", ConfirmResult::Ok},
      {"DIALOG_DELETECONF", &del, "key escape", ConfirmResult::Dismissed},
      {"DIALOG_DELETECONF", &del, "click 151", ConfirmResult::CancelRun},
      {"DIALOG_DELETECONF", &del, "click 152", ConfirmResult::NextFile},
      {"DIALOG_DELETECONF", &del, "click 155", ConfirmResult::OkToAllDeletes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.script);
    Start(c.script);
    // Reset first, so a stale answer from the previous row cannot pass the check.
    ds.LastConfirmResult = ConfirmResult::Ok;
    (*c.ask)(*this);
    EXPECT_EQ(ds.LastConfirmResult, c.result);
    // Exactly one window line means the dialog was shown once for the question.
    EXPECT_EQ(Lines("window " + std::string(c.dialog)).size(), 1u);
    EXPECT_EQ(ui->FindWindow(c.dialog), nullptr);
    // A modal confirmation disables its owner, so once it is answered the main window must be
    // enabled again.
    EXPECT_TRUE(static_cast<HeadlessWindow*>(main.get())->Enabled());

    // A dialog that cannot be shown counts as dismissed.
    Start("");
    // Makes creating this dialog fail, so the ask function must report Dismissed without reading
    // any input.
    ui->FailDialog(c.dialog);
    ds.LastConfirmResult = ConfirmResult::Ok;
    (*c.ask)(*this);
    EXPECT_EQ(ds.LastConfirmResult, ConfirmResult::Dismissed);
  }
}

TEST_F(DialogsTest, ConfirmationTextsComeFromTheRecord) {
  // 3 + 76 = 79 characters, the longest path the transfer dialog holds; it must reach control 161
  // uncut.
  const std::string longPath = "c:\\" + std::string(76, 'p');  // 79 characters, carried whole
  // Both dialogs are answered with 152, so neither waits for further input.
  Start("click 152\nclick 152\n");
  AskTransfer(*ui, ds, main.get(), longPath, "d:\\b\\X.TXT", "date 1", "date 2");
  EXPECT_EQ(ds.transferData.firstPath, longPath);
  EXPECT_EQ(ds.transferData.secondPath, "d:\\b\\X.TXT");
  AskDelete(*ui, ds, main.get(), "d:\\b\\Y.TXT", "date 3");
  // The transcript doubles backslashes inside quotes, and each dialog's texts appear in control
  // order.
  EXPECT_EQ(Lines("text "),
            (std::vector<std::string>{
                "text DIALOG_TRANSFERCONF 161 \"c:\\\\" + std::string(76, 'p') + "\"",
                "text DIALOG_TRANSFERCONF 162 \"date 1\"",
                "text DIALOG_TRANSFERCONF 163 \"d:\\\\b\\\\X.TXT\"",
                "text DIALOG_TRANSFERCONF 164 \"date 2\"",
                "text DIALOG_DELETECONF 161 \"d:\\\\b\\\\Y.TXT\"",
                "text DIALOG_DELETECONF 162 \"date 3\""}));
}

TEST_F(DialogsTest, ProgressCancelEndsPairSequenceAndProgram) {
  for (const char* name : {"DIALOG_TRANSFERSTATUS", "DIALOG_DELETESTATUS"}) {
    SCOPED_TRACE(name);
    flags = RunFlags{};
    // The click is only queued here; it reaches the dialog when messages are drained below.
    Start(std::string("click ") + name + " 151\n");
    if (name == std::string("DIALOG_TRANSFERSTATUS")) {
      OpenTransferStatus(*ui, ds, flags);
      ShowTransferTexts(ds, "src", "sdate", "tgt", "tdate");
      EXPECT_EQ(ds.CurrentStatusDialog->Text(kIdSecondDate), "tdate");
    } else {
      OpenDeleteStatus(*ui, ds, flags);
      ShowDeleteTexts(ds, "path", "date");
      EXPECT_EQ(ds.CurrentStatusDialog->Text(kIdFirstDate), "date");
    }
    // Unowned: the main window stays usable while the dialog is open.
    EXPECT_TRUE(static_cast<HeadlessWindow*>(main.get())->Enabled());
    // Before the drain the Cancel has not run, because the progress dialogs react only while
    // messages are dispatched.
    EXPECT_EQ(flags.AbortPair, 0);
    ui->DrainMessages();
    EXPECT_EQ(flags.AbortPair, 1);
    EXPECT_EQ(flags.StopAll, 1);
    EXPECT_EQ(flags.QuitProgram, 1);
    // Cancel sets AbortPair, StopAll and QuitProgram but leaves StopSequence alone.
    EXPECT_EQ(flags.StopSequence, 0);
    ASSERT_TRUE(ds.CurrentStatusDialog);
    EXPECT_FALSE(ds.CurrentStatusDialog->Alive());
    // After its Cancel nobody can harm the dead dialog.
    ShowTransferTexts(ds, "a", "b", "c", "d");
    CloseStatusDialog(ds);
    EXPECT_EQ(Lines("closed ").size(), 1u);
  }
}

TEST_F(DialogsTest, OneProgressDialogAtATime) {
  Start("");
  OpenBackupStatus(*ui, ds);
  ASSERT_NE(ui->FindWindow("DIALOG_BACKUPSTATUS"), nullptr);
  EXPECT_FALSE(ui->FindWindow("DIALOG_BACKUPSTATUS")->HasControl(kIdCancelRun));
  OpenTransferStatus(*ui, ds, flags);
  // Opening a second progress dialog closes the first.
  EXPECT_EQ(ui->FindWindow("DIALOG_BACKUPSTATUS"), nullptr);
  EXPECT_NE(ui->FindWindow("DIALOG_TRANSFERSTATUS"), nullptr);
  CloseStatusDialog(ds);
  EXPECT_EQ(ui->FindWindow("DIALOG_TRANSFERSTATUS"), nullptr);
  // CloseStatusDialog ends the dialog without the Cancel command, so no flag is set.
  EXPECT_EQ(flags.AbortPair, 0);
  EXPECT_EQ(flags.QuitProgram, 0);
}

}  // namespace
}  // namespace tandrell
