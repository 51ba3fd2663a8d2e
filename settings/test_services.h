#pragma once
// Platform doubles for the tests of this folder: a Ui that records message boxes and answers
// them from a queue, and services that the code under test must not call.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/ui.h"

namespace tandrell::testing {

struct RecordedBox {
  Window* owner = nullptr;
  std::string text;
  std::string caption;
  MbIcon icon = MbIcon::Exclamation;
  MbButtons buttons = MbButtons::Ok;

  friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const RecordedBox& b) {
  static const char* const kIcons[] = {"Exclamation", "Information", "Stop", "Question"};
  static const char* const kButtons[] = {"Ok", "YesNo", "YesNoCancel"};
  return os << "{owner " << b.owner << ", \"" << b.text << "\", \"" << b.caption << "\", "
            << kIcons[static_cast<int>(b.icon)] << ", " << kButtons[static_cast<int>(b.buttons)]
            << "}";
}

// Records every message box and answers it with the next queued answer (Ok for an Ok box when
// the queue is empty; a question without a queued answer fails the test and gets Cancel).
class RecordingUi : public Ui {
 public:
  std::vector<RecordedBox> boxes;
  std::deque<MbResult> answers;
  // When set, every box is also logged here as "box <text>", to check its moment against
  // other events.
  std::vector<std::string>* events = nullptr;

  MbResult MessageBox(Window* owner, std::string_view text, std::string_view caption, MbIcon icon,
                      MbButtons buttons) override {
    boxes.push_back({owner, std::string(text), std::string(caption), icon, buttons});
    if (events) events->push_back("box " + std::string(text));
    if (!answers.empty()) {
      MbResult r = answers.front();
      answers.pop_front();
      return r;
    }
    if (buttons == MbButtons::Ok) return MbResult::Ok;
    ADD_FAILURE() << "no answer queued for " << boxes.back();
    return MbResult::Cancel;
  }

  int RunModal(const DialogTemplate&, Window*, WindowHandler&) override {
    ADD_FAILURE() << "unexpected dialog";
    return kDialogFailed;
  }
  std::shared_ptr<Window> OpenModeless(const DialogTemplate&, WindowHandler&) override {
    ADD_FAILURE() << "unexpected modeless window";
    return nullptr;
  }
  std::shared_ptr<Window> CreateMainWindow(const DialogTemplate&, WindowHandler&,
                                           ShowState) override {
    ADD_FAILURE() << "unexpected main window";
    return nullptr;
  }
  void RunMessageLoop() override { ADD_FAILURE() << "unexpected message loop"; }
  bool DrainMessages() override { return false; }
  bool DrainMessagesWhileBusy() override { return false; }
  void SetWaitCursor(bool) override {}
  void ShowHelp(std::string_view, Window*) override { ADD_FAILURE() << "unexpected help"; }
  Window* ActiveWindow() override { return nullptr; }
};

// A file system for code that must not touch one: every call fails the test.
class UnusedFileSystem : public FileSystem {
 public:
  int FindFirst(std::string_view, uint8_t, DirSearch&, DirEntry&) override { return Fail(1); }
  bool OpenReadWrite(std::string_view, DosStamp*) override { return Fail(false); }
  bool GetStamp(std::string_view, DosStamp&) override { return Fail(false); }
  bool CreateOrTruncate(std::string_view) override { return Fail(false); }
  bool Erase(std::string_view) override { return Fail(false); }
  bool Rename(std::string_view, std::string_view) override { return Fail(false); }
  bool MakeDirectory(std::string_view) override { return Fail(false); }
  bool ChangeDirectory(std::string_view) override { return Fail(false); }
  bool SelectDrive(char) override { return Fail(false); }
  std::string CurrentDirectory() override { return Fail(std::string()); }
  std::vector<char> Drives() override { return Fail(std::vector<char>()); }
  int64_t FreeSpace(std::string_view) override { return Fail(int64_t{-1}); }
  int64_t CopyWithStamp(std::string_view, std::string_view, const CopyOptions&) override {
    return Fail(int64_t{-1});
  }
  bool FlushWrites() override { return Fail(false); }

 private:
  template <typename T>
  static T Fail(T value) {
    ADD_FAILURE() << "unexpected file system call";
    return value;
  }
};

class UnusedProgramRunner : public ProgramRunner {
 public:
  int Start(std::string_view, ShowState) override {
    ADD_FAILURE() << "unexpected program start";
    return 2;
  }
  int InstanceCount(int) override { return 0; }
};

}  // namespace tandrell::testing
