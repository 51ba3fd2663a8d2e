#pragma once
#include <cstdint>
#include <string>

#include "dialogs/dialog_state.h"
#include "engine/file_list.h"

namespace tandrell {

// The byte totals of one comparison. Growth totals are negative where the newer copy is the
// smaller one. 64-bit: today's sizes overflow 32-bit sums.
struct ByteTotals {
  int64_t Dir2Growth = 0;       // pairs with Dir 1 newer: Dir 1 size - Dir 2 size
  int64_t Dir2BackupBytes = 0;  // pairs with Dir 1 newer: Dir 2 size (kept as backup)
  int64_t Dir1Growth = 0;       // pairs with Dir 2 newer: Dir 2 size - Dir 1 size
  int64_t Dir1BackupBytes = 0;  // pairs with Dir 2 newer: Dir 1 size
  int64_t Dir1OnlyBytes = 0;    // Dir 1 files without partner
  int64_t Dir2OnlyBytes = 0;    // Dir 2 files without partner
};

// The state of the update engine. One instance lives for the whole program; every run
// overwrites it. Not copyable (it holds the operator dialogs' state).
struct EngineState {
  FileList Dir1List;
  FileList Dir2List;
  ByteTotals totals;
  int16_t NothingToDo = 1;

  int64_t Dir1Need = 0;  // bytes needed on the drive of Dir 1
  int64_t Dir2Need = 0;
  int64_t Dir1Free = 0;  // free bytes there; -1 when the drive is not valid
  int64_t Dir2Free = 0;

  // Full paths of the file being handled on each side (both carry the same file name); the scan
  // uses them for its search patterns first.
  std::string Dir1File;
  std::string Dir2File;

  // The date texts shown in the dialogs, at most 50 characters each ("3/7/93  2:05:08 PM").
  std::string Dir1DateText;
  std::string Dir2DateText;

  DialogState dialogs;
};

}  // namespace tandrell
