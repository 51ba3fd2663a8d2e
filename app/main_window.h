#pragma once
#include <string>

#include "app/main_window_state.h"
#include "app/program.h"
#include "platform/services.h"
#include "resources/control_ids.h"

namespace tandrell {

struct ProgramState;

// DlgDirList attribute words.
inline constexpr uint16_t kListDirsAndDrives = 0xC010;
inline constexpr uint16_t kListDrivesOnly = 0xC000;

// The caption of the main window.
inline constexpr const char* kProgramTitle = "Tandrell 3.0";

// The main window: its set-up, its lists and navigation, its commands and its close-time save.
// One object lives for one pass of the restart loop.
class MainWindow : public WindowHandler {
 public:
  MainWindow(Services& services, ProgramState& state, const ProgramFiles& files, MainLayout layout);

  MainLayout layout() const { return layout_; }

  void SetUp(Window& window) override;
  void Command(Window& window, int id, Notify what) override;
  void Destroying(Window& window) override;

  // Follows the chosen entry of `listId` (a subdirectory, the parent or a drive) and refills the
  // list and `fieldId`.
  void EnterListEntry(Window& window, int listId, int fieldId);
  // Lists the usable pairs of the current batch in the pair list.
  void ListBatchPairs(Window& window);
  // The batch box reported that the user chose another batch.
  void ChooseBatch(Window& window);
  // Writes Dir 1 and Dir 2 (or the current batch) to the settings file.
  void SavePathsAtClose(Window& window);

 private:
  void SetUpDirectoryLists(Window& window);
  void SetUpBatches(Window& window);
  void Close(Window& window);
  void RunTwyn(Window& window);

  Services& sv_;
  ProgramState& st_;
  const ProgramFiles& files_;
  MainLayout layout_;
  std::string WorkingPath;
  // A Twyn is in progress. It drains the message queue after every file, so the window's
  // commands run inside it: Twyn, Options and Edit are held back, and Done or a frame close is
  // deferred until the Twyn returns, so that the window never goes away under it.
  bool twynRunning_ = false;
  bool closeDeferred_ = false;
};

// Makes `path` the current directory as the main window does: an empty path succeeds without
// change; "x:" selects drive X; otherwise the drive is selected first, then the directory.
bool MakePathCurrent(FileSystem& fs, const std::string& path);

// The layout for the directory selection mode, first test that holds: SelectSeparate, then
// UseDir1/UseDir1And/UseSubOnly, then UseBatchFile. When no mode flag is 1 the separate layout
// is used, so that the Options dialog stays within reach to pick a mode.
MainLayout ChooseMainLayout(const struct Settings& settings);
const char* LayoutTemplateName(MainLayout layout);

}  // namespace tandrell
