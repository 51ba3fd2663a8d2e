#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "support/run_flags.h"

namespace tandrell {

// The option record, mirroring the option keys of [TANDRELL]. Flags hold 1 (set), 0 (clear) or
// 2 (the key was missing from the file). The initial values are the defaults.
struct Settings {
  int16_t TwynOnly = 1;
  int16_t Add1To2 = 0;
  int16_t AddBothWays = 0;
  int16_t CleanUp = 0;
  int16_t ConfirmEveryFile = 1;
  int16_t CreateBackup = 1;
  int16_t CreateNewDir = 0;
  int16_t SelectSeparate = 1;
  int16_t UseDir1 = 0;
  int16_t UseDir1And = 0;
  int16_t UseSubOnly = 0;
  int16_t UseBatchFile = 0;
  int16_t Incl = 0;
  int16_t Excl = 1;
  std::string ExtString;  // at most 40 characters
};

// The extension table built from ExtString by ParseExtensionList.
struct ExtensionTable {
  int16_t ExtCount = 0;                  // 0..10; 0 lets every file through
  std::array<std::string, 10> ExtEntries;
};

// The state record of the Options dialog, in the order of its controls.
struct OptionsState {
  int16_t SelectSeparate = 1;    // 134
  int16_t UseDir1 = 0;           // 135
  int16_t UseDir1And = 0;        // 136
  int16_t UseSubOnly = 0;        // 137
  int16_t UseBatchFile = 0;      // 138
  int16_t TwynOnly = 1;          // 130
  int16_t Add1To2 = 0;           // 131
  int16_t AddBothWays = 0;       // 132
  int16_t CleanUp = 0;           // 133
  int16_t ConfirmEveryFile = 1;  // 140
  int16_t CreateBackup = 1;      // 141
  int16_t CreateNewDir = 0;      // 142
  int16_t SaveAsDefault = 0;     // 143 "Save As Default Settings"
};

// A flag of Settings and the flag of OptionsState that mirrors it.
struct MirroredFlag {
  int16_t Settings::*setting;
  int16_t OptionsState::*option;
};

// The twelve flags the Options dialog mirrors, in the order of its state record. The first
// kSelectionModeCount are the directory selection modes.
inline constexpr MirroredFlag kMirroredFlags[] = {
    {&Settings::SelectSeparate, &OptionsState::SelectSeparate},
    {&Settings::UseDir1, &OptionsState::UseDir1},
    {&Settings::UseDir1And, &OptionsState::UseDir1And},
    {&Settings::UseSubOnly, &OptionsState::UseSubOnly},
    {&Settings::UseBatchFile, &OptionsState::UseBatchFile},
    {&Settings::TwynOnly, &OptionsState::TwynOnly},
    {&Settings::Add1To2, &OptionsState::Add1To2},
    {&Settings::AddBothWays, &OptionsState::AddBothWays},
    {&Settings::CleanUp, &OptionsState::CleanUp},
    {&Settings::ConfirmEveryFile, &OptionsState::ConfirmEveryFile},
    {&Settings::CreateBackup, &OptionsState::CreateBackup},
    {&Settings::CreateNewDir, &OptionsState::CreateNewDir},
};
inline constexpr size_t kSelectionModeCount = 5;

// The state record of the Include/Exclude dialog.
struct IncludeState {
  int16_t Incl = 0;     // 145
  int16_t Excl = 1;     // 146
  std::string ExtList;  // 147, at most 40 characters
};

// The records that live for the whole run of the program and survive the restart loop.
struct SharedState {
  Settings settings;
  ExtensionTable ext;
  std::string Dir1Path;  // at most 79 characters
  std::string Dir2Path;  // at most 79 characters
  OptionsState options;
  IncludeState include;
  RunFlags flags;
};

// The fixed field widths of the program's texts.
inline constexpr size_t kMaxPath = 79;
inline constexpr size_t kMaxExtString = 40;

}  // namespace tandrell
