#pragma once
#include <cstdint>
#include <string>

namespace tandrell {

// What the main window keeps across its rebuilds: it outlives one window.
struct MainWindowState {
  char Dir2Drive = 'c';      // the drive Dir 2 follows Dir 1 onto in the Dir 1 layout
  std::string CurrentBatch;  // "Batch" + number, at most 7 characters; written as LastBatch
  int16_t BatchCount = 0;    // batch sections found at set-up
  int16_t PairCount = 0;     // entries in the pair list of the batch layout
};

// The three layouts of the main window.
enum class MainLayout { Separate, Dir1, Batch };

}  // namespace tandrell
