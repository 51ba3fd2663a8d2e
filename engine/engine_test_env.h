#pragma once
// What the engine's tests share: two drives on temporary folders (C: and D:) under the real
// POSIX file system with fault injection, the headless windowing backend with a main window,
// and a fresh program state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "platform/fault_injection.h"
#include "platform/headless/headless_ui.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile.h"
#include "platform/services.h"
#include "resources/dialog_templates.h"
#include "settings/settings.h"
#include "tests/support/harness_runner.h"
#include "tests/support/temp_dir.h"

namespace tandrell::testing {

class NoPrograms : public ProgramRunner {
 public:
  int Start(std::string_view, ShowState) override { return 2; }
  int InstanceCount(int) override { return 0; }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    tmp.MakeDir("c/one");
    tmp.MakeDir("d/two");
    tmp.MakeDir("settings");
    DriveTable table;
    table.roots['c'] = tmp / "c";
    table.roots['d'] = tmp / "d";
    posix = MakePosixFileSystem(table);
    fs = std::make_unique<FaultyFileSystem>(*posix);
    profile = MakePosixProfile(tmp / "settings");
    state = std::make_unique<SharedState>();
    engine = std::make_unique<EngineState>();
    state->Dir1Path = "c:\\one";
    state->Dir2Path = "d:\\two";
    // Unconfirmed, without backups, TwynOnly: each test switches on what it needs.
    state->settings.ConfirmEveryFile = 0;
    state->settings.CreateBackup = 0;
  }

  // Starts the user interface with `script` as the user's actions and shows the main window.
  void StartUi(std::string_view script) {
    ui = std::make_unique<HeadlessUi>(script);
    main = ui->CreateMainWindow(*FindDialogTemplate("DIALOG_TANDRELSEP"), mainHandler,
                                ShowState::Normal);
    sv = std::make_unique<Services>(Services{*fs, *profile, *ui, programs});
  }

  // Host-relative paths of the two directories' files.
  static std::string D1(std::string_view name) { return "c/one/" + std::string(name); }
  static std::string D2(std::string_view name) { return "d/two/" + std::string(name); }

  // Writes a file with a stamp of 1 June 1994 plus `minutes`.
  void File(const std::string& rel, std::string_view content, int minutes) {
    tmp.Write(rel, content);
    tmp.SetMTime(rel, LocalTime(1994, 6, 1, 10, 0, 0) + minutes * 60);
  }

  // The transcript lines that start with `prefix`.
  std::vector<std::string> Lines(std::string_view prefix) const {
    return testing::LinesStartingWith(ui->Transcript(), prefix);
  }

  // The names of the windows shown, in order (the main window excluded).
  std::vector<std::string> WindowsShown() const {
    std::vector<std::string> out;
    for (const std::string& line : Lines("window ")) {
      std::string name = line.substr(7, line.find(' ', 7) - 7);
      if (name != "DIALOG_TANDRELSEP") out.push_back(name);
    }
    return out;
  }

  TempDir tmp;
  std::unique_ptr<PosixFileSystem> posix;
  std::unique_ptr<FaultyFileSystem> fs;
  std::unique_ptr<ProfileService> profile;
  NoPrograms programs;
  std::unique_ptr<HeadlessUi> ui;
  WindowHandler mainHandler;
  std::shared_ptr<Window> main;
  std::unique_ptr<Services> sv;
  std::unique_ptr<SharedState> state;
  std::unique_ptr<EngineState> engine;
};

}  // namespace tandrell::testing
