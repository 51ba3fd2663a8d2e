/*
 * Drives HeadlessUi through short scripts and checks which commands the test handlers receive, how
 * windows become enabled, disabled and destroyed, what the transcript records, and the errors
 * raised when the script does not fit or runs out. MainFixture builds a main window with the
 * caption "Tandrell" from a chosen layout, and most tests run its message loop. Handlers here are
 * TestHandlers, whose recorded commands and destroy counts are read after each run.
 */
#include "platform/headless/headless_ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/test_handler.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tandrell {
namespace {

using testing::TestHandler;

// The template must exist: the found pointer is dereferenced without a check.
const DialogTemplate& Tmpl(const char* name) { return *FindDialogTemplate(name); }

// A main window whose Done/Cancel end it, as the program's does.
struct MainFixture {
  HeadlessUi ui;
  TestHandler main;
  std::shared_ptr<Window> window;

  // The caption is set in SetUp, before the window is shown, so the window line carries it.
  explicit MainFixture(std::string_view script, const char* layout = "DIALOG_TANDRELSEP")
      : ui(script) {
    main.onSetUp = [](Window& w) { w.SetCaption("Tandrell"); };
    window = ui.CreateMainWindow(Tmpl(layout), main, ShowState::Normal);
  }
};

std::string What(const std::exception& e) { return e.what(); }

TEST(HeadlessUiTest, ActionsReachTheMainWindowHandler) {
  // "key enter" arrives as command 111, the layout's default button; "type" gives no command, so
  // four commands are recorded for five actions.
  MainFixture f(
      "click 110\n"
      "key enter\n"
      "type 108 c:\\work\n"
      "dblclick 105 [sub]\n"
      "click 1\n");
  f.main.onSetUp = nullptr;
  // Adding the entry writes a list line; the double click later picks it by its text.
  f.window->ListAdd(kIdDir1List, "[sub]");
  std::string typed;
  int selected = -2;
  f.main.onCommand = [&](Window& w, int id, Notify what) {
    if (what == Notify::DoubleClicked) {
      typed = w.Text(kIdDir1Field);
      selected = w.ListSelection(id);
    }
    return false;
  };
  f.ui.RunMessageLoop();
  using P = std::pair<int, Notify>;
  EXPECT_EQ(f.main.commands, (std::vector<P>{{110, Notify::Clicked},
                                             {111, Notify::Clicked},
                                             {105, Notify::DoubleClicked},
                                             {1, Notify::Clicked}}));
  EXPECT_EQ(typed, "c:\\work");
  // The entry picked by the double click is the first and only one, index 0.
  EXPECT_EQ(selected, 0);
  EXPECT_FALSE(f.window->Alive());
  EXPECT_EQ(f.main.destroyed, 1);
  EXPECT_EQ(f.ui.RemainingActions(), 0u);
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_TANDRELSEP \"Tandrell\"\n"
            "list DIALOG_TANDRELSEP 105 \"[sub]\"\n"
            "closed DIALOG_TANDRELSEP 1\n");
}

TEST(HeadlessUiTest, EscapeAndFrameCloseGiveCancel) {
  // Escape and a frame close both reach the handler as a Cancel click.
  for (const char* script : {"key escape", "close"}) {
    SCOPED_TRACE(script);
    MainFixture f(script);
    f.ui.RunMessageLoop();
    ASSERT_EQ(f.main.commands.size(), 1u);
    EXPECT_EQ(f.main.commands[0], std::make_pair(kIdCancel, Notify::Clicked));
    EXPECT_FALSE(f.window->Alive());
  }
}

TEST(HeadlessUiTest, ChooseReportsSelChangeWithTheEntryShown) {
  // "choose 112 2" selects the second entry, which ListSelection reports as index 1.
  MainFixture f("choose 112 2\nclick 1", "DIALOG_TANDRELBAT");
  f.window->ListAdd(kIdBatchBox, "Work");
  f.window->ListAdd(kIdBatchBox, "Batch2");
  std::string shown;
  int index = -1;
  f.main.onCommand = [&](Window& w, int id, Notify what) {
    if (id == 112 && what == Notify::SelChange) {
      shown = w.Text(kIdBatchBox);
      index = w.ListSelection(kIdBatchBox);
    }
    return false;
  };
  f.ui.RunMessageLoop();
  EXPECT_EQ(shown, "Batch2");
  EXPECT_EQ(index, 1);
}

// The Options dialog run modally from the main window: its actions reach it, the main window
// is disabled meanwhile and enabled again afterwards.
TEST(HeadlessUiTest, ModalDialogTakesInputAndDisablesItsOwner) {
  // Script: 110 opens Options from the main window, the two clicks change its check boxes, Enter
  // ends it with 1, and the final click ends the main window.
  MainFixture f(
      "click 110\n"
      "click 136\n"
      "click 140\n"
      "key enter\n"
      "click 1\n");
  TestHandler options;
  bool mainEnabledInside = true;
  std::string activeInside;
  options.onSetUp = [&](Window& w) {
    w.SetChecked(kIdSelectSeparate, true);
    w.SetChecked(kIdConfirmEveryFile, true);
  };
  int result = 0;
  bool checks[3] = {};
  // Read as the dialog is destroyed, after the script's clicks have changed the states set in
  // SetUp.
  options.onDestroying = [&](Window& w) {
    checks[0] = w.Checked(kIdSelectSeparate);
    checks[1] = w.Checked(kIdUseDir1And);
    checks[2] = w.Checked(kIdConfirmEveryFile);
  };
  f.main.onCommand = [&](Window& w, int id, Notify) {
    if (id != 110) return false;
    // Runs during the modal run, so it observes the main window disabled and Options active.
    options.onCommand = [&](Window&, int, Notify) {
      mainEnabledInside = f.ui.MainWindow()->Enabled();
      activeInside = f.ui.ActiveWindow()->Template().name;
      return false;
    };
    result = f.ui.RunModal(Tmpl("DIALOG_OPTIONS"), &w, options);
    EXPECT_TRUE(f.ui.MainWindow()->Enabled());
    EXPECT_EQ(f.ui.ActiveWindow(), &w);
    return true;
  };
  f.ui.RunMessageLoop();
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_EQ(activeInside, "DIALOG_OPTIONS");
  EXPECT_FALSE(checks[0]);
  EXPECT_TRUE(checks[1]);
  EXPECT_FALSE(checks[2]);
  EXPECT_EQ(f.ui.Transcript(),
            "window DIALOG_TANDRELSEP \"Tandrell\"\n"
            "window DIALOG_OPTIONS \"Options\"\n"
            "closed DIALOG_OPTIONS 1\n"
            "closed DIALOG_TANDRELSEP 1\n");
}

// Custom buttons end a confirmation dialog with their id; Escape gives 2.
TEST(HeadlessUiTest, ModalResults) {
  struct Row {
    const char* script;
    int result;
  };
  // A targeted click at the running dialog reaches it like an untargeted one.
  const Row rows[] = {{"key enter", 1}, {"key escape", 2}, {"click 153", 153},
                      {"click DIALOG_TRANSFERCONF 154", 154}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.script);
    HeadlessUi ui(r.script);
    TestHandler h;
    h.onCommand = [](Window& w, int id, Notify) {
      if (id > 150) w.End(id);
      return id > 150;
    };
    EXPECT_EQ(ui.RunModal(Tmpl("DIALOG_TRANSFERCONF"), nullptr, h), r.result);
    EXPECT_EQ(h.destroyed, 1);
    EXPECT_EQ(ui.FindWindow("DIALOG_TRANSFERCONF"), nullptr);
  }
}

TEST(HeadlessUiTest, ActionsAtTheDisabledMainWindowAreMismatches) {
  for (const char* action : {"click DIALOG_TANDRELSEP 111", "close"}) {
    SCOPED_TRACE(action);
    MainFixture f(std::string("click 110\n") + action + "\n");
    TestHandler options;
    f.main.onCommand = [&](Window& w, int id, Notify) {
      if (id == kIdOptions) f.ui.RunModal(Tmpl("DIALOG_OPTIONS"), &w, options);
      return id == 110;
    };
    try {
      f.ui.RunMessageLoop();
      FAIL() << "no mismatch";
    } catch (const ScriptMismatch& e) {
      EXPECT_NE(What(e).find("line 2"), std::string::npos) << What(e);
      EXPECT_NE(What(e).find("disabled"), std::string::npos) << What(e);
    }
    // The main window got nothing but the click that opened the dialog.
    EXPECT_EQ(f.main.commands.size(), 1u);
    // The abandoned dialog leaves the main window usable.
    EXPECT_EQ(f.ui.FindWindow("DIALOG_OPTIONS"), nullptr);
    EXPECT_TRUE(f.ui.MainWindow()->Enabled());
  }
}

// Each script fails before any command reaches the main window handler.
TEST(HeadlessUiTest, ActionsThatDoNotFitTheScreen) {
  const char* scripts[] = {
      "answer ok",                    // no message box
      "click 500",                    // no such control
      "click 108",                    // not a button
      "dblclick 105 [nothere]",       // no such entry
      "choose 105 1",                 // not a combo box
      "type 105 x",                   // not a field
      "click DIALOG_TRANSFERSTATUS 151",  // no such window while a loop waits
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    MainFixture f(script);
    EXPECT_THROW(f.ui.RunMessageLoop(), ScriptMismatch);
    EXPECT_TRUE(f.main.commands.empty());
  }
}

TEST(HeadlessUiTest, MessageBoxLinesAndAnswers) {
  std::ostringstream out;
  // Escape in a yesnocancel box gives cancel, and Enter in a yesno box gives yes, the first
  // button.
  HeadlessUi ui("answer no\nanswer cancel\nkey escape\nkey enter\nanswer ok\n", out);
  TestHandler main;
  // Without a SetUp caption the window line shows an empty caption; the minimized state is kept.
  auto w = ui.CreateMainWindow(Tmpl("DIALOG_TANDRELDIR1"), main, ShowState::Minimized);
  EXPECT_EQ(ui.MessageBox(w.get(), "Create \"C:\\NEW\"?\r\nReally?", "Create Directory",
                          MbIcon::Question, MbButtons::YesNo),
            MbResult::No);
  EXPECT_EQ(ui.MessageBox(nullptr, "Go on?", "Error", MbIcon::Exclamation,
                          MbButtons::YesNoCancel),
            MbResult::Cancel);
  EXPECT_EQ(ui.MessageBox(nullptr, "t", "c", MbIcon::Stop, MbButtons::YesNoCancel),
            MbResult::Cancel);
  EXPECT_EQ(ui.MessageBox(nullptr, "t", "c", MbIcon::Information, MbButtons::YesNo),
            MbResult::Yes);
  EXPECT_EQ(ui.MessageBox(w.get(), "t", "c", MbIcon::Information, MbButtons::Ok), MbResult::Ok);
  EXPECT_TRUE(ui.MainWindow()->Enabled());
  EXPECT_EQ(ui.MainWindow()->Shown(), ShowState::Minimized);
  EXPECT_EQ(ui.Transcript(), "");  // it went to the stream
  EXPECT_EQ(out.str(),
            "window DIALOG_TANDRELDIR1 \"\"\n"
            "message owner=main icon=question buttons=yesno caption=\"Create Directory\" "
            "text=\"Create \\\"C:\\\\NEW\\\"?\\r\\nReally?\"\n"
            "-> no\n"
            "message owner=none icon=exclamation buttons=yesnocancel caption=\"Error\" "
            "text=\"Go on?\"\n"
            "-> cancel\n"
            "message owner=none icon=stop buttons=yesnocancel caption=\"c\" text=\"t\"\n"
            "-> cancel\n"
            "message owner=none icon=information buttons=yesno caption=\"c\" text=\"t\"\n"
            "-> yes\n"
            "message owner=main icon=information buttons=ok caption=\"c\" text=\"t\"\n"
            "-> ok\n");
}

// Each row is rejected, and the frame is popped even though MessageBox threw.
TEST(HeadlessUiTest, MessageBoxRefusesAnswersItHasNoButtonFor) {
  struct Row {
    MbButtons buttons;
    const char* script;
  };
  const Row rows[] = {{MbButtons::Ok, "answer yes"},     {MbButtons::Ok, "answer cancel"},
                      {MbButtons::YesNo, "answer ok"},   {MbButtons::YesNo, "answer cancel"},
                      {MbButtons::YesNo, "key escape"},  {MbButtons::YesNoCancel, "answer ok"},
                      {MbButtons::Ok, "click 1"},        {MbButtons::Ok, "type 108 x"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.script);
    HeadlessUi ui(r.script);
    EXPECT_THROW(ui.MessageBox(nullptr, "t", "c", MbIcon::Question, r.buttons), ScriptMismatch);
    EXPECT_FALSE(ui.MessageBoxOpen());
  }
}

// The main window is disabled under a box it owns, not under one that has no owner.
TEST(HeadlessUiTest, MessageBoxDisablesOnlyItsOwner) {
  // The box owned by the main window disables it, so the targeted click is a mismatch and the
  // window stays alive.
  MainFixture owned("click DIALOG_TANDRELSEP 1\nanswer ok\n");
  EXPECT_THROW(owned.ui.MessageBox(owned.window.get(), "t", "c", MbIcon::Stop, MbButtons::Ok),
               ScriptMismatch);
  EXPECT_TRUE(owned.window->Alive());

  // The unowned box leaves the main window enabled: the click ends it while the box waits, and the
  // quit it set is still pending after the answer.
  MainFixture unowned("click DIALOG_TANDRELSEP 1\nanswer ok\n");
  EXPECT_EQ(unowned.ui.MessageBox(nullptr, "t", "c", MbIcon::Stop, MbButtons::Ok), MbResult::Ok);
  EXPECT_FALSE(unowned.window->Alive());
  EXPECT_TRUE(unowned.ui.DrainMessages());
}

// A progress dialog reacts only when messages are dispatched: a drain delivers the targeted
// click once the dialog exists, and nothing else.
TEST(HeadlessUiTest, DrainDeliversTargetedClicks) {
  // The click waits because its window does not exist yet, and the drain stops there without
  // taking the answer.
  HeadlessUi ui("click DIALOG_TRANSFERSTATUS 151\nanswer ok\n");
  EXPECT_FALSE(ui.DrainMessages());  // the window does not exist yet: the click waits
  EXPECT_EQ(ui.RemainingActions(), 2u);

  TestHandler status;
  int cancels = 0;
  status.onCommand = [&](Window& w, int id, Notify) {
    ++cancels;
    w.End(id);
    return true;
  };
  auto w = ui.OpenModeless(Tmpl("DIALOG_TRANSFERSTATUS"), status);
  w->SetText(kIdFirstPath, "C:\\A.TXT");
  // The dialog now exists, so the click is delivered; the next action, an answer, halts the drain.
  EXPECT_FALSE(ui.DrainMessages());
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(w->Alive());
  // The answer is left for the message box; a drain does not take it.
  EXPECT_FALSE(ui.DrainMessages());
  EXPECT_EQ(ui.RemainingActions(), 1u);
  EXPECT_EQ(ui.MessageBox(nullptr, "t", "c", MbIcon::Stop, MbButtons::Ok), MbResult::Ok);
  EXPECT_EQ(ui.Transcript(),
            "window DIALOG_TRANSFERSTATUS \"Twyn Status\"\n"
            "text DIALOG_TRANSFERSTATUS 161 \"C:\\\\A.TXT\"\n"
            "closed DIALOG_TRANSFERSTATUS 151\n"
            "message owner=none icon=stop buttons=ok caption=\"c\" text=\"t\"\n"
            "-> ok\n");
}

// A message box keeps the unowned progress dialog usable: the click reaches it while the box
// waits for its answer.
TEST(HeadlessUiTest, TargetedClickDuringAMessageBox) {
  // The progress dialog has no owner, so it stays enabled while the box owned by the main window
  // is open.
  MainFixture f("click DIALOG_DELETESTATUS 151\nanswer ok\n");
  TestHandler status;
  status.onCommand = [](Window& w, int, Notify) {
    w.End(kIdCancelRun);
    return true;
  };
  auto dlg = f.ui.OpenModeless(Tmpl("DIALOG_DELETESTATUS"), status);
  EXPECT_EQ(f.ui.MessageBox(f.window.get(), "Cannot", "Error", MbIcon::Exclamation,
                            MbButtons::Ok),
            MbResult::Ok);
  EXPECT_FALSE(dlg->Alive());
  EXPECT_TRUE(f.window->Alive());
}

// Done clicked while a long command drains the queue: the drain reports the end of the loop,
// and the message loop then returns at once.
TEST(HeadlessUiTest, MainWindowDestroyedInsideADrain) {
  // Command 111 drains three times; the first drain delivers the Done click and ends the main
  // window, and every drain reports the pending quit until the loop clears it.
  MainFixture f("click 111\nclick DIALOG_TANDRELSEP 1\n");
  std::vector<bool> drains;
  f.main.onCommand = [&](Window&, int id, Notify) {
    if (id != 111) return false;
    for (int i = 0; i < 3; ++i) drains.push_back(f.ui.DrainMessages());
    return true;
  };
  f.ui.RunMessageLoop();
  EXPECT_EQ(drains, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(f.window->Alive());
  EXPECT_EQ(f.ui.MainWindow(), nullptr);
  // The loop consumed the request.
  EXPECT_FALSE(f.ui.DrainMessages());
}

TEST(HeadlessUiTest, ScriptExhaustionSaysWhatWaits) {
  {
    MainFixture f("");
    try {
      f.ui.RunMessageLoop();
      FAIL();
    } catch (const ScriptExhausted& e) {
      EXPECT_EQ(What(e), "main window DIALOG_TANDRELSEP \"Tandrell\" waits for input");
    }
  }
  {
    // The progress dialog, not described above, is listed under "also open".
    HeadlessUi ui("");
    TestHandler h;
    auto progress = ui.OpenModeless(Tmpl("DIALOG_BACKUPSTATUS"), h);
    try {
      ui.MessageBox(nullptr, "Disk full", "Error", MbIcon::Exclamation, MbButtons::Ok);
      FAIL();
    } catch (const ScriptExhausted& e) {
      EXPECT_EQ(What(e),
                "message box caption=\"Error\" text=\"Disk full\" buttons=ok waits for an answer; "
                "also open: DIALOG_BACKUPSTATUS");
    }
  }
  {
    HeadlessUi ui("");
    TestHandler h;
    try {
      ui.RunModal(Tmpl("DIALOG_DONE"), nullptr, h);
      FAIL();
    } catch (const ScriptExhausted& e) {
      EXPECT_EQ(What(e), "dialog DIALOG_DONE \"Done\" waits for input");
    }
    // Even though the run threw, the dialog leaves no live window behind.
    EXPECT_EQ(ui.FindWindow("DIALOG_DONE"), nullptr);
  }
}

TEST(HeadlessUiTest, AppendedScriptContinuesTheLineNumbers) {
  HeadlessUi ui("answer ok\n# two\n");
  ui.AppendScript("answer yes");
  EXPECT_EQ(ui.MessageBox(nullptr, "t", "c", MbIcon::Stop, MbButtons::Ok), MbResult::Ok);
  try {
    ui.MessageBox(nullptr, "t", "c", MbIcon::Stop, MbButtons::Ok);
    FAIL();
  } catch (const ScriptMismatch& e) {
    EXPECT_EQ(What(e).rfind("line 3 (answer yes): ", 0), 0u) << What(e);
  }
}

TEST(HeadlessUiTest, DialogsEndedAtSetUpAndFailedDialogs) {
  HeadlessUi ui("");
  TestHandler h;
  // Ending in SetUp makes RunModal return 9 and leaves a modeless window dead and unshown; neither
  // writes a window line.
  h.onSetUp = [](Window& w) { w.End(9); };
  EXPECT_EQ(ui.RunModal(Tmpl("DIALOG_DONE"), nullptr, h), 9);
  auto m = ui.OpenModeless(Tmpl("DIALOG_BACKUPSTATUS"), h);
  EXPECT_FALSE(m->Alive());
  EXPECT_EQ(ui.Transcript(), "closed DIALOG_DONE 9\nclosed DIALOG_BACKUPSTATUS 9\n");

  ui.FailDialog("DIALOG_DELETECONF");
  TestHandler untouched;
  // A failed dialog never reaches its handler, so nothing is built or destroyed.
  EXPECT_EQ(ui.RunModal(Tmpl("DIALOG_DELETECONF"), nullptr, untouched), kDialogFailed);
  EXPECT_EQ(untouched.destroyed, 0);
}

TEST(HeadlessUiTest, HelpAndWaitCursorLeaveNoTranscriptLine) {
  MainFixture f("");
  // Two waits and one release leave a net depth of 1.
  f.ui.SetWaitCursor(true);
  f.ui.SetWaitCursor(true);
  f.ui.SetWaitCursor(false);
  EXPECT_EQ(f.ui.WaitCursorDepth(), 1);
  f.ui.ShowHelp("/usr/share/tandrell/TANDRL30.HLP", f.ui.ActiveWindow());
  ASSERT_EQ(f.ui.HelpRequests().size(), 1u);
  EXPECT_EQ(f.ui.HelpRequests()[0].hostPath, "/usr/share/tandrell/TANDRL30.HLP");
  EXPECT_EQ(f.ui.HelpRequests()[0].owner, "DIALOG_TANDRELSEP");
  EXPECT_EQ(f.ui.Transcript(), "window DIALOG_TANDRELSEP \"Tandrell\"\n");
}

}  // namespace
}  // namespace tandrell
